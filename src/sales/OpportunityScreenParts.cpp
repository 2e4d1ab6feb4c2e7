/*
 * Moves a screen in and out over its opener by handing frames to showDialogView, while a separate
 * timer of the same length takes the closed screen off.
 */
#include "sales/OpportunityScreenParts.h"

#include "platform/DialogPresentation.h"
#include "platform/Pause.h"

#include <QPointer>
#include <QWidget>

namespace OpportunityScreenParts {

namespace {
constexpr int kOffScreenX = 1024; // points: just past the right edge of the stage
} // namespace

void slideIn(QWidget* child, QWidget* opener) {
    child->setParent(opener);
    child->setGeometry(kOffScreenX, 0, opener->width(), opener->height());
    child->show();
    child->raise();
    showDialogView(child, QRect(QPoint(0, 0), opener->size()), 0, 0, kSlideSeconds);
}

void closeAway(QWidget* screen) {
    showDialogView(screen, QRect(), kOffScreenX, 0, kSlideSeconds);
    // The guard turns null if the screen is destroyed during the pause, so the callback holds no
    // dangling pointer.
    QPointer<QWidget> guard(screen);
    Pause::later(screen, kSlideSeconds, [guard] { removeView(guard); });
}

} // namespace OpportunityScreenParts
