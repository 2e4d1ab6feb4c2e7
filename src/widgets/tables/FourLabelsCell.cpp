/*
 * Builds one icon and four text labels inside the content view, then places them by hand at each
 * resize, since no layout object does it.
 */
#include "widgets/tables/FourLabelsCell.h"

#include "widgets/tables/CellParts.h"

#include <QResizeEvent>

FourLabelsCell::FourLabelsCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent) {
    QWidget* c = contentView();
    timeLabel = CellParts::label(c, 12, QColor(136, 136, 136));
    nameLabel = CellParts::label(c, 15, QColor(34, 34, 34), true);
    linkLabel = CellParts::label(c, 13, QColor(102, 102, 102));
    workLabel = CellParts::label(c, 13, QColor(102, 102, 102));
    imageUrl = CellParts::imageView(c);
}

void FourLabelsCell::resizeEvent(QResizeEvent* event) {
    TableViewCell::resizeEvent(event);
    const int w = contentView()->width();
    const int h = contentView()->height();
    imageUrl->setGeometry(10, (h - 40) / 2, 40, 40);
    // Quarter rows in whole points: the top line takes two, the others one each. At height 66 a
    // row is 16, and the last label gets 66 - 48 = 18, so the remainder is not lost.
    const int row = h / 4;
    nameLabel->setGeometry(60, 0, w - 170, row * 2);
    timeLabel->setGeometry(w - 106, 0, 100, row * 2);
    timeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    linkLabel->setGeometry(60, row * 2, w - 66, row);
    workLabel->setGeometry(60, row * 3, w - 66, h - row * 3);
}
