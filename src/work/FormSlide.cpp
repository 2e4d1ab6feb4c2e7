/*
 * Animates a form's position with at most one move in charge: a new move stops the running one and
 * starts from the place the form has reached.
 */
#include "work/FormSlide.h"

#include "platform/Pause.h"

#include <QPropertyAnimation>
#include <QWidget>

FormSlide::FormSlide(QWidget* form) : view(form) {}

QPoint FormSlide::target() const {
    if (running) {
        return running->endValue().toPoint();
    }
    return view ? view->pos() : QPoint();
}

void FormSlide::stop() {
    if (running) {
        running->stop();
    }
}

void FormSlide::moveBy(int dy, double seconds, QEasingCurve curve) {
    // With a rest at y 0 and a move to -100 drawn at -40, moveBy(100) aims at 0, not at 60.
    moveTo(target() + QPoint(0, dy), seconds, curve);
}

void FormSlide::moveTo(const QPoint& to, double seconds, QEasingCurve curve) {
    if (!view) {
        return;
    }
    if (running) {
        running->stop();
    }
    const int duration = Pause::ms(seconds);
    // A zero duration places the form at once, without an animation.
    if (duration <= 0) {
        view->move(to);
        return;
    }
    auto* anim = new QPropertyAnimation(view, "pos", view);
    anim->setObjectName(QStringLiteral("anim"));
    anim->setDuration(duration);
    anim->setEasingCurve(curve);
    // Starting from the drawn position avoids a jump.
    anim->setStartValue(view->pos());
    anim->setEndValue(to);
    running = anim;
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}
