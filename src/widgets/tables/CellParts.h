#pragma once

#include <QColor>
#include <QLabel>
#include <QPushButton>

// Building blocks of the cell layouts: the outlets are plain labels, image
// views (labels showing a picture scaled to fit) and flat buttons.
namespace CellParts {

QLabel* label(QWidget* parent, int pixelSize, const QColor& colour = QColor(51, 51, 51), bool bold = false);
QLabel* imageView(QWidget* parent);
// A flat button laid over a half of a two-record row; it draws only its pressed look.
QPushButton* overlayButton(QWidget* parent);
// Sets a label to wrap by word with no line limit.
void wrapByWord(QLabel* label);

} // namespace CellParts
