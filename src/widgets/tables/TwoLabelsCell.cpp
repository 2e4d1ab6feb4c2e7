/*
 * Lays out a grey caption in a fixed column and a darker value that takes the rest of the row's
 * width.
 */
#include "widgets/tables/TwoLabelsCell.h"

#include "widgets/tables/CellParts.h"

#include <QResizeEvent>

#include <algorithm>

TwoLabelsCell::TwoLabelsCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent) {
    QWidget* c = contentView();
    titleLabel = CellParts::label(c, 15, QColor(102, 102, 102));
    nameLabel = CellParts::label(c, 15, QColor(34, 34, 34));
}

void TwoLabelsCell::resizeEvent(QResizeEvent* event) {
    TableViewCell::resizeEvent(event);
    const int w = contentView()->width();
    const int h = contentView()->height();
    // In a row taller than 46 points the caption keeps to the top 46.
    titleLabel->setGeometry(10, 0, 110, std::min(h, 46));
    nameLabel->setGeometry(124, 0, w - 130, h);
}
