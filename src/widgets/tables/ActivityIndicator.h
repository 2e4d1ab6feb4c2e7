#pragma once

#include <QColor>
#include <QWidget>

// A small turning spinner of twelve spokes, grey by default; hidden while stopped.
class ActivityIndicator : public QWidget {
    Q_OBJECT
public:
    explicit ActivityIndicator(QWidget* parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return timerId != 0; }
    void setColor(const QColor& colour) { spokes = colour; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QColor spokes{128, 128, 128};
    int step = 0;
    int timerId = 0;
};
