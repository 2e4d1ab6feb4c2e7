/*
 * Shared building blocks and transitions for the sales screens. Entering is a single slide from
 * the right; leaving shrinks the screen into its top right corner and removes it after a pause,
 * either at once or after a further fading step. The pauses last as long as the animations they
 * follow, so both must keep using kSlideSeconds.
 */
#include "sales/SalesScreens.h"

#include "platform/DialogPresentation.h"
#include "platform/Pause.h"
#include "widgets/forms/FormParts.h"
#include "widgets/tables/CellParts.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>

namespace {

constexpr double kFadedOpacity = 0.3;
const QRect kClosedFrame(SalesScreens::kOffScreenX, 0, 0, 0);

void fade(QWidget* screen, double from, double to) {
    // The effect is reused by the second fade, since a widget holds one graphics effect and
    // installing another deletes the former.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(screen->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(screen);
        screen->setGraphicsEffect(effect);
    }
    effect->setOpacity(from);
    const int duration = Pause::ms(SalesScreens::kSlideSeconds);
    // Without a duration the end value is set directly and no animation is made.
    if (duration <= 0) {
        effect->setOpacity(to);
        return;
    }
    auto* animation = new QPropertyAnimation(effect, "opacity", screen);
    animation->setDuration(duration);
    animation->setStartValue(from);
    animation->setEndValue(to);
    // The animation frees itself when it ends, or goes with the screen, its parent, if that is
    // destroyed sooner.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

QLabel* SalesScreens::buildPage(QWidget* screen, int width, int height, const QString& title) {
    return FormParts::buildPage(screen, width, height, title);
}

QPushButton* SalesScreens::closeButton(QWidget* screen) {
    auto* button = new QPushButton(QStringLiteral("关闭"), screen);
    button->setObjectName(QStringLiteral("canelButton"));
    // The position depends on the screen's width, so the screen needs its size before this call;
    // at 654 points the button spans x 584 to 644.
    button->setGeometry(screen->width() - 70, 6, 60, 32);
    return button;
}

QLabel* SalesScreens::captionedValue(QWidget* parent, const QString& caption, const QRect& frame) {
    constexpr int fontSize = 14; // pixels
    QLabel* name = CellParts::label(parent, fontSize, QColor(102, 102, 102));
    name->setText(caption);
    const int captionWidth = name->fontMetrics().horizontalAdvance(caption) + 4;
    name->setGeometry(frame.x(), frame.y(), captionWidth, frame.height());
    QLabel* value = CellParts::label(parent, fontSize, QColor(34, 34, 34));
    // Only the left edge moves: in a 280-point frame, a caption measuring 70 takes 74 with its gap
    // and leaves 206 for the value.
    value->setGeometry(frame.adjusted(captionWidth, 0, 0, 0));
    return value;
}

void SalesScreens::slideIn(QWidget* child, QWidget* host) {
    child->setParent(host);
    child->setGeometry(kOffScreenX, 0, host->width(), host->height());
    // setParent hides a widget, so show() has to come after it; raise() then puts the child above
    // the host's other children.
    child->show();
    child->raise();
    showDialogView(child, QRect(QPoint(0, 0), host->size()), 0, 0, kSlideSeconds);
}

void SalesScreens::shrinkAway(QWidget* screen) {
    showDialogView(screen, kClosedFrame, kClosedFrame.x(), kClosedFrame.y(), kSlideSeconds);
    Pause::later(screen, kSlideSeconds, [screen] { removeView(screen); });
}

void SalesScreens::shrinkAndFadeAway(QWidget* screen) {
    showDialogView(screen, kClosedFrame, kClosedFrame.x(), kClosedFrame.y(), kSlideSeconds);
    fade(screen, 1.0, kFadedOpacity);
    // Removal comes two slide times after the call: the first pause covers the shrinking and the
    // fade to 0.3, the nested one the fade from 0.3 to 0.
    Pause::later(screen, kSlideSeconds, [screen] {
        // Shrunk to nothing already: the second step takes what is left of it away.
        fade(screen, kFadedOpacity, 0.0);
        Pause::later(screen, kSlideSeconds, [screen] { removeView(screen); });
    });
}
