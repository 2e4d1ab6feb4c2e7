/*
 * Places an icon, a caption and a value in a cell: icon and caption have fixed widths, and the
 * value takes the rest of the content view.
 */
#include "widgets/tables/CustLabelsCell.h"

#include "widgets/tables/CellParts.h"

#include <QResizeEvent>

CustLabelsCell::CustLabelsCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent) {
    QWidget* c = contentView();
    titleLabel = CellParts::label(c, 14, QColor(102, 102, 102));
    nameLabel = CellParts::label(c, 14, QColor(34, 34, 34));
    Custimage = CellParts::imageView(c);
}

void CustLabelsCell::setSelected(bool on, bool animated) {
    TableViewCell::setSelected(on, animated);
    // A long name runs over as many lines as it needs.
    CellParts::wrapByWord(nameLabel);
}

void CustLabelsCell::resizeEvent(QResizeEvent* event) {
    TableViewCell::resizeEvent(event);
    const int w = contentView()->width();
    const int h = contentView()->height();
    Custimage->setGeometry(8, (h - 24) / 2, 24, 24);
    titleLabel->setGeometry(38, 0, 90, h);
    // Leaves 6 points free at the right: in a content view 330 wide the name runs from 132 to 324.
    nameLabel->setGeometry(132, 4, w - 138, h - 8);
}
