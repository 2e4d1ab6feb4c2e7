#pragma once

#include <QColor>
#include <QLabel>
#include <QPushButton>

// Building blocks of the cell layouts: the outlets are plain labels, image
// views (labels showing a picture scaled to fit) and flat buttons.
namespace CellParts {

QLabel* label(QWidget* parent, int pixelSize, const QColor& colour = QColor(51, 51, 51), bool bold = false);
QLabel* imageView(QWidget* parent);
// A flat button under a half of a two-record row. Unarmed it draws nothing; armed
// for a record it draws the half's card (a light band with a thin frame) and a
// darker card while pressed.
QPushButton* overlayButton(QWidget* parent);
void setArmed(QPushButton* button, bool armed);
// Sets a label to wrap by word with no line limit.
void wrapByWord(QLabel* label);

} // namespace CellParts
