#pragma once

#include <QWidget>

// The busy state of a screen: a black layer at 30 % over the whole screen with
// a large white spinner in its centre. It takes every touch while it is shown.
class BusyLayer : public QWidget {
    Q_OBJECT
public:
    // Lays the layer over `view` (one per view: a second call reuses it) and starts the spinner.
    static BusyLayer* showOver(QWidget* view);
    // Removes the layer from `view`, if it has one.
    static void hideOver(QWidget* view);
    // The layer currently over `view`, or nullptr.
    static BusyLayer* over(QWidget* view);

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    explicit BusyLayer(QWidget* view);

    int spinnerStep = 0;
    int timerId = 0;
};
