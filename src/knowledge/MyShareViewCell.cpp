/*
 * Lays out a list row of four labels, which the list's data source fills and each resize places
 * anew from the content width.
 */
#include "knowledge/MyShareViewCell.h"

#include "widgets/tables/CellParts.h"

#include <QLabel>
#include <QResizeEvent>

MyShareViewCell::MyShareViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent) {
    QWidget* c = contentView();
    label1 = CellParts::label(c, 17, QColor(34, 34, 34), true);
    label2 = CellParts::label(c, 14, QColor(102, 102, 102));
    label3 = CellParts::label(c, 14, QColor(102, 102, 102));
    label4 = CellParts::label(c, 14, QColor(51, 51, 51));
    setSelectionStyle(SelectionStyle::None);
}

void MyShareViewCell::resizeEvent(QResizeEvent* event) {
    TableViewCell::resizeEvent(event);
    const int w = contentView()->width();
    label1->setGeometry(14, 8, w - 28, 26);
    label2->setGeometry(14, 38, (w - 28) / 2, 22);
    // The second line is split in halves: a content width of 580 gives 276 each, at x 14 and 290.
    label3->setGeometry(14 + (w - 28) / 2, 38, (w - 28) / 2, 22);
    label4->setGeometry(14, 64, w - 28, 26);
}
