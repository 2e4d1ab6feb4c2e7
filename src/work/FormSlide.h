#pragma once

#include <QEasingCurve>
#include <QPoint>
#include <QPointer>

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
