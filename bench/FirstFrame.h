#pragma once

// Notes the first paint of a window or of anything on it.

#include <QApplication>
#include <QEvent>
#include <QWidget>

class FirstFrame : public QObject {
public:
    explicit FirstFrame(QWidget* watchedWindow) : window(watchedWindow) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && (widget == window || window->isAncestorOf(widget))) {
            seen = true;
        }
        return false;
    }
    bool seen = false;

private:
    QWidget* window;
};
