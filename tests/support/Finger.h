#pragma once

#include <QPoint>
#include <QPointingDevice>
#include <QTest>
#include <QWidget>
#include <QWindow>

// One finger of a touch screen on a widget, as the screen sends it: the touch
// points go to the widget's window, so that the application's own routing
// (popovers, gestures, the widget under the finger) decides who gets them.
// Points are in the widget's coordinates.
namespace Finger {

inline QPointingDevice* touchScreen() {
    static QPointingDevice* const device = QTest::createTouchDevice();
    return device;
}

inline QPoint onWindow(QWidget* on, const QPoint& at) {
    return on->mapTo(on->window(), at);
}

inline void press(QWidget* on, const QPoint& at) {
    QTest::touchEvent(on->window()->windowHandle(), touchScreen()).press(0, onWindow(on, at));
}

inline void move(QWidget* on, const QPoint& to) {
    QTest::touchEvent(on->window()->windowHandle(), touchScreen()).move(0, onWindow(on, to));
}

inline void release(QWidget* on, const QPoint& at) {
    QTest::touchEvent(on->window()->windowHandle(), touchScreen()).release(0, onWindow(on, at));
}

inline void tap(QWidget* on, const QPoint& at) {
    press(on, at);
    release(on, at);
}

} // namespace Finger
