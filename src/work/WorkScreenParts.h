#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The frame every work-order screen shares: a white page with a title band
// across its top and a close button at its left end.
namespace WorkScreenParts {

constexpr int kTitleHeight = 44; // points

QLabel* buildPage(QWidget* screen, int width, int height, const QString& title);
QPushButton* closeButton(QWidget* screen, const QString& text = QStringLiteral("关闭"));
QPushButton* button(QWidget* parent, const QString& text, int x, int y, int width, int height);
QLabel* caption(QWidget* parent, const QString& text, int x, int y, int width, int height);

// A screen of the panel beside the work-order home (or the search screen)
// closes: the view tagged `backTag` among its siblings slides back to (285, -1),
// 300 points wide and as high as the screen, and the screen slides out to the
// right, where it stays until its opener takes it off.
void slideOut(QWidget* screen, int backTag);
// The same, bringing back `back` itself.
void slideOut(QWidget* screen, QWidget* back);

} // namespace WorkScreenParts
