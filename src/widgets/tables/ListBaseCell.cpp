#include "widgets/tables/ListBaseCell.h"

#include "widgets/tables/CellParts.h"

#include <QResizeEvent>

ListBaseCell::ListBaseCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent) {
    QWidget* c = contentView();
    nameLabel = CellParts::label(c, 16, QColor(34, 34, 34), true);
    adressLabel = CellParts::label(c, 13, QColor(102, 102, 102));
    linkManLabel = CellParts::label(c, 13, QColor(102, 102, 102));
    imageUrl = CellParts::imageView(c);
}

void ListBaseCell::setSelected(bool on, bool animated) {
    TableViewCell::setSelected(on, animated);
    // A long name runs over as many lines as it needs.
    CellParts::wrapByWord(nameLabel);
}

void ListBaseCell::resizeEvent(QResizeEvent* event) {
    TableViewCell::resizeEvent(event);
    const int w = contentView()->width();
    const int h = contentView()->height();
    imageUrl->setGeometry(10, (h - 40) / 2, 40, 40);
    nameLabel->setGeometry(60, 4, w - 66, h / 2 - 4);
    adressLabel->setGeometry(60, h / 2, w - 66, (h / 2) / 2);
    linkManLabel->setGeometry(60, h / 2 + h / 4, w - 66, h / 4);
}
