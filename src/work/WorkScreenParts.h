#pragma once

#include <QString>

class QPushButton;
class QWidget;

// What only the work-order screens share on top of their page (FormParts): the
// close button at the left end of the title band, and the slide back to the
// work-order home.
namespace WorkScreenParts {

QPushButton* closeButton(QWidget* screen, const QString& text = QStringLiteral("关闭"));

// A screen of the panel beside the work-order home (or the search screen)
// closes: the view tagged `backTag` among its siblings slides back to (285, -1),
// 300 points wide and as high as the screen, and the screen slides out to the
// right, where it stays until its opener takes it off.
void slideOut(QWidget* screen, int backTag);
// The same, bringing back `back` itself.
void slideOut(QWidget* screen, QWidget* back);

} // namespace WorkScreenParts
