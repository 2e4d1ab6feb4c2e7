#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The frame and the movements the contract and sales-plan screens share: a white
// page with a title band across its top and a close button at its right end, the
// slide of a child screen in from the right, and the closing of a screen, which
// shrinks it into the point (1024, 0) before it is taken away.
namespace SalesScreens {

constexpr int kTitleHeight = 44;      // points
constexpr double kSlideSeconds = 1.0; // a child screen sliding in, and each step of a closing
constexpr int kOffScreenX = 1024;     // points: where a screen comes from and goes to

QLabel* buildPage(QWidget* screen, int width, int height, const QString& title);
QPushButton* closeButton(QWidget* screen);
// A caption and the value label beside it in a row cell, together `width` points
// wide; answers the value label.
QLabel* captionedValue(QWidget* parent, const QString& caption, const QRect& frame);

// Lays `child` at (1024, 0) with `host`'s size on top of `host` and slides it to (0, 0).
void slideIn(QWidget* child, QWidget* host);

// Closes in one step: the screen shrinks into (1024, 0) and is removed.
void shrinkAway(QWidget* screen);
// Closes in two steps: the screen shrinks into (1024, 0) while it fades to 30 %,
// then it fades out, and only then is it removed.
void shrinkAndFadeAway(QWidget* screen);

} // namespace SalesScreens
