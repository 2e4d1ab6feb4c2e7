/*
 * Places dialogs in a parent view, either sliding in from the right or rising over the map, and
 * reports right swipes on a view. Callers ask isMapMode and then pick the presenting function
 * themselves; neither function checks the mode. The motion itself is left to the platform's dialog
 * functions.
 */
#include "grids/GridFraming.h"

#include "core/CardOpener.h"
#include "core/SettingsKeys.h"
#include "grids/GridGeometry.h"
#include "platform/DialogPresentation.h"
#include "platform/SettingsStore.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace {

// Watches presses on a view's background for a drag to the right.
class SwipeWatcher : public QObject {
public:
    // The view is the parent, so the watcher and the function it holds live exactly as long as the
    // view does.
    SwipeWatcher(QWidget* view, std::function<void()> swiped) : QObject(view), done(std::move(swiped)) {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* view = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::MouseButtonPress) {
            start = static_cast<QMouseEvent*>(event)->position().toPoint();
            armed = true;
        } else if (event->type() == QEvent::MouseButtonRelease && armed) {
            armed = false;
            const QPoint moved = static_cast<QMouseEvent*>(event)->position().toPoint() - start;
            // The drag must be clearly sideways. On a view 300 points wide, 120 to the right
            // counts if it strays less than 60 up or down. A drag to the left gives a negative x
            // and never passes.
            if (moved.x() > view->width() / 3 && qAbs(moved.y()) < moved.x() / 2) {
                done();
            }
        }
        // The event is not consumed, so the view still handles its own presses and releases.
        return false;
    }

private:
    std::function<void()> done;
    QPoint start;
    bool armed = false;
};

} // namespace

namespace GridFraming {

void onRightSwipe(QWidget* view, std::function<void()> swiped) {
    new SwipeWatcher(view, std::move(swiped));
}

bool isMapMode() {
    return CardOpener::openedFromMap();
}

void presentPlain(QWidget* view, QWidget* parent, int x, double seconds) {
    view->setParent(parent);
    view->setGeometry(1024, 0, view->width(), view->height());
    // Needed even for a view that was visible before, because setParent() hides a widget.
    view->show();
    view->raise();
    showDialogView(view, QRect(QPoint(0, 0), view->size()), x, 0, seconds);
}

void presentOnMap(QWidget* view, QWidget* parent, double seconds, QWidget* cancelButton,
                  const QRect& cancelFrame, double scaleX) {
    // An omitted frame is an invalid QRect, which leaves the button where it is.
    if (cancelButton && cancelFrame.isValid()) {
        cancelButton->setGeometry(cancelFrame);
    }
    presentOverMap(view, parent, seconds, scaleX);
}

void fitBackgroundToMap(QWidget* background) {
    if (background) {
        background->setGeometry(-14, 0, 683, 698);
    }
}

QRect mapCancelFrame(bool wholeBuildingRoomWall) {
    return QRect(wholeBuildingRoomWall ? 895 : 595, 5, 55, 33);
}

} // namespace GridFraming
