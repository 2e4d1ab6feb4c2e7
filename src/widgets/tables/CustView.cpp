#include "widgets/tables/CustView.h"

#include "widgets/tables/CellParts.h"

#include <QResizeEvent>

CustView::CustView(QWidget* parent) : QWidget(parent) {
    titleLabel = CellParts::label(this, 14, QColor(102, 102, 102));
    nameLabel = CellParts::label(this, 14, QColor(34, 34, 34));
    Custimage = CellParts::imageView(this);
    CellParts::wrapByWord(nameLabel);
    resize(330, 64);
}

void CustView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    Custimage->setGeometry(6, (h - 24) / 2, 24, 24);
    titleLabel->setGeometry(36, 0, 90, h);
    nameLabel->setGeometry(130, 4, w - 136, h - 8);
}
