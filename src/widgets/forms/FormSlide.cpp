/*
 * Slides a form and keeps the field being edited clear of the on-screen keyboard. follow(), or a
 * change of the keyboard's rectangle while a field is set, leads to settle(), which gets the
 * needed lift from wanted() and passes the slide only the difference from the lift already
 * applied. The slide is held by reference and so must outlive the lift.
 */
#include "widgets/forms/FormSlide.h"

#include "platform/Pause.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>
#include <QtMath>

namespace {
constexpr int kKeyboardMargin = 10; // points between a lifted field and the keyboard
QRectF keyboardForTests;

QRectF keyboard() {
    if (!keyboardForTests.isEmpty()) {
        return keyboardForTests;
    }
    const QInputMethod* input = QGuiApplication::inputMethod();
    // A hidden keyboard gives an empty rectangle, which wanted() turns into no lift.
    return input && input->isVisible() ? input->keyboardRectangle() : QRectF();
}
} // namespace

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
    moveTo(target() + QPoint(0, dy), seconds, curve);
}

void FormSlide::moveTo(const QPoint& to, double seconds, QEasingCurve curve) {
    if (!view) {
        return;
    }
    // Two animations writing the same position would fight over the form, so the old one ends
    // first.
    if (running) {
        running->stop();
    }
    const int duration = Pause::ms(seconds);
    if (duration <= 0) {
        view->move(to);
        return;
    }
    auto* anim = new QPropertyAnimation(view, "pos", view);
    anim->setObjectName(QStringLiteral("anim"));
    anim->setDuration(duration);
    anim->setEasingCurve(curve);
    anim->setStartValue(view->pos());
    anim->setEndValue(to);
    running = anim;
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

KeyboardLift::KeyboardLift(QWidget* liftedForm, FormSlide& formSlide, double moveSeconds)
    : QObject(liftedForm), form(liftedForm), slide(formSlide), seconds(moveSeconds) {
    // The keyboard shows after the field took the focus, and may change its height.
    connect(QGuiApplication::inputMethod(), &QInputMethod::keyboardRectangleChanged, this, [this] {
        if (field) {
            settle();
        }
    });
}

void KeyboardLift::follow(QWidget* edited) {
    // With nullptr, wanted() gives 0 and settle() brings the form down by the whole applied lift.
    field = edited;
    settle();
}

void KeyboardLift::drop() {
    field = nullptr;
    applied = 0;
}

// How far the field's bottom, with the form at rest, reaches into the keyboard.
int KeyboardLift::wanted() const {
    const QRectF covering = keyboard();
    if (!form || !field || covering.isEmpty()) {
        return 0;
    }
    // Adding the lift back gives the resting place, so the result is the same at rest, lifted or
    // halfway. With a resting y of 0, a field bottom at 500 and the keyboard's top at 400, the
    // lift is 500 + 10 - 400 = 110, and stays 110 once the form is at -110.
    const int rest = slide.target().y() + applied;
    const int bottom = field->mapTo(field->window(), QPoint(0, field->height())).y() - form->y() + rest;
    return qMax(0, bottom + kKeyboardMargin - qFloor(covering.top()));
}

void KeyboardLift::settle() {
    const int target = wanted();
    if (target < applied && QGuiApplication::mouseButtons() != Qt::NoButton) {
        // Coming down now would pull the pressed button away from under the pointer.
        if (!waitingForRelease) {
            waitingForRelease = true;
            qApp->installEventFilter(this);
        }
        return;
    }
    if (target != applied) {
        slide.moveBy(applied - target, seconds);
        // Set at once rather than when the move ends, to match the slide's target(), which also
        // looks ahead.
        applied = target;
    }
}

bool KeyboardLift::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (waitingForRelease &&
        (type == QEvent::MouseButtonRelease || type == QEvent::TouchEnd || type == QEvent::TouchCancel)) {
        waitingForRelease = false;
        qApp->removeEventFilter(this);
        // After the release has reached its button.
        QTimer::singleShot(0, this, [this] { settle(); });
    }
    return QObject::eventFilter(watched, event);
}

void KeyboardLift::setKeyboardForTests(const QRectF& covering) {
    keyboardForTests = covering;
}
