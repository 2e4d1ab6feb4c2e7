#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The pieces the screens and forms of the work orders, the sales and the
// knowledge base are built from: a white page with a title band across its top,
// and plain buttons and captions at the frames a screen gives them.
namespace FormParts {

constexpr int kTitleHeight = 44; // points

QLabel* buildPage(QWidget* screen, int width, int height, const QString& title);
QPushButton* button(QWidget* parent, const QString& text, int x, int y, int width, int height);
QLabel* caption(QWidget* parent, const QString& text, int x, int y, int width, int height);

} // namespace FormParts
