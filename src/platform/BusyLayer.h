#pragma once

#include <QWidget>

// The busy state of a screen: a black layer at 30 % over the whole screen with
// a large white spinner in its centre. It takes every touch while it is shown.
//
// With a text (a panel's progress overlay, "加载中...") the layer leaves the
// view undarkened and shows a dark rounded panel in its centre holding the
// spinner and, under it, the text.
class BusyLayer : public QWidget {
    Q_OBJECT
public:
    // Lays the layer over `view` (one per view: a second call reuses it) and starts the spinner.
    static BusyLayer* showOver(QWidget* view);
    // The same with the text of the progress overlay (on a layer already shown, it adds the text).
    static BusyLayer* showOver(QWidget* view, const QString& text);
    // Removes the layer from `view`, if it has one.
    static void hideOver(QWidget* view);
    // The layer currently over `view`, or nullptr.
    static BusyLayer* over(QWidget* view);

    // The font of the progress overlay's text on a view of the font `base`.
    static QFont labelFont(const QFont& base = QFont());

    QString text() const { return labelText; }
    // The rounded panel of a layer with a text, in the layer's coordinates.
    QRect panelRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    explicit BusyLayer(QWidget* view);

    QPoint spinnerCentre() const;

    QString labelText;
    int spinnerStep = 0;
    int timerId = 0;
};
