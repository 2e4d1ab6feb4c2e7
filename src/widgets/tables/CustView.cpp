#include "widgets/tables/CustView.h"

#include "widgets/tables/CellParts.h"

#include <QResizeEvent>

CustView::CustView(QWidget* parent) : QWidget(parent) {
    titleLabel = CellParts::label(this, 14, QColor(102, 102, 102));
    nameLabel = CellParts::label(this, 14, QColor(34, 34, 34));
    Custimage = CellParts::imageView(this);
    CellParts::wrapByWord(nameLabel);
    // A long caption ("是否规模企业行业客户") takes a second line rather than an ellipsis;
    // caption, value and icon share the row's middle line, however many lines each takes.
    titleLabel->setWordWrap(true);
    nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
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
