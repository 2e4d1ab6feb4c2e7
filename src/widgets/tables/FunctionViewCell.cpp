/*
 * Places a title beside a 32-point icon, both set again at each resize.
 */
#include "widgets/tables/FunctionViewCell.h"

#include "widgets/tables/CellParts.h"

#include <QResizeEvent>

FunctionViewCell::FunctionViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent) {
    QWidget* c = contentView();
    labelName = CellParts::label(c, 16, QColor(34, 34, 34));
    imageUrl = CellParts::imageView(c);
}

void FunctionViewCell::resizeEvent(QResizeEvent* event) {
    TableViewCell::resizeEvent(event);
    const int w = contentView()->width();
    const int h = contentView()->height();
    imageUrl->setGeometry(12, (h - 32) / 2, 32, 32);
    // Starts 10 points after the icon's right edge (12 + 32 = 44) and leaves 6 free at the right.
    labelName->setGeometry(54, 0, w - 60, h);
}
