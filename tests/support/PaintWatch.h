#pragma once

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

// Calls back at each paint of a widget or of anything on it, while it lives:
// an opaque child (a stretched background) paints in its parent's place.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* watchedRoot, std::function<void()> callback)
        : root(watchedRoot), onPaint(std::move(callback)) {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (root && (widget == root || root->isAncestorOf(widget))) {
                onPaint();
            }
        }
        return false;
    }

private:
    QPointer<QWidget> root; // a widget gone meanwhile is watched no more
    std::function<void()> onPaint;
};
