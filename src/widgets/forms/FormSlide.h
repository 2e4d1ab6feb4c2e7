#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRectF>

class QPropertyAnimation;
class QWidget;

// Moves a form out of the keyboard's way and back. Every move counts from where
// the running move is heading, not from where the form is drawn halfway, so
// that leaving a field before its move ends still brings the form back to its
// place. The durations follow the pause scale (zero in tests).
class FormSlide {
public:
    explicit FormSlide(QWidget* form);

    // Moves the form by `dy` points down (up when negative).
    void moveBy(int dy, double seconds, QEasingCurve curve = QEasingCurve::Linear);
    // Moves the form to `target`.
    void moveTo(const QPoint& target, double seconds, QEasingCurve curve = QEasingCurve::Linear);
    // Where the form rests once the running move ends.
    QPoint target() const;
    // Stops the running move where it is, so that another animation can take the form.
    void stop();

private:
    QPointer<QWidget> view;
    QPointer<QPropertyAnimation> running;
};

// Keeps the field being edited above the on-screen keyboard: the form rises by
// as much as the keyboard (QInputMethod::keyboardRectangle) would cover of the
// field, which is nothing where there is no on-screen keyboard, and comes back
// when the editing ends. A press that ends the editing (a tap on a button of the
// form) is let finish before the form comes back, so the button stays under the
// pointer and the tap does what the button says.
class KeyboardLift : public QObject {
public:
    KeyboardLift(QWidget* form, FormSlide& slide, double seconds);

    // Editing began in `field`; nullptr: it ended.
    void follow(QWidget* field);
    // Forgets the lift without moving: the form is about to be moved elsewhere.
    void drop();
    // Points the form is lifted by once the running move ends.
    int lifted() const { return applied; }

    // Tests stand in for the on-screen keyboard (window coordinates); an empty
    // rectangle restores the platform's.
    static void setKeyboardForTests(const QRectF& keyboard);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int wanted() const;
    void settle();

    QPointer<QWidget> form;
    FormSlide& slide;
    double seconds;
    QPointer<QWidget> field;
    int applied = 0;
    bool waitingForRelease = false;
};
