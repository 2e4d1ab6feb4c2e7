/*
 * Lays out one opportunity row at fixed positions and passes the clicks of its two buttons on to a
 * delegate. The cell keeps no record: its owner writes the public labels, and a click hands over
 * the button itself, from which the receiver has to work out the row.
 */
#include "sales/OpportunitiesToFollowUpCell.h"

#include "sales/SalesScreens.h"

#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kLineHeight = 24; // points
} // namespace

OpportunitiesToFollowUpCell::OpportunitiesToFollowUpCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent) {
    buildLayout();
}

void OpportunitiesToFollowUpCell::buildLayout() {
    resize(kWidth, kHeight);
    QWidget* c = contentView();
    labelID = SalesScreens::captionedValue(c, QStringLiteral("商机编号"), QRect(10, 6, 250, kLineHeight));
    label1 = new QLabel(c);
    label1->setGeometry(10, 32, 480, kLineHeight);
    label1->setStyleSheet(QStringLiteral("color: #1c5fa8; font-size: 16px; font-weight: bold;"));
    // Two columns, 10 to 250 and 250 to 490, leave the right side to the buttons at 510. The last
    // line, at 106, ends at 130, the full height of the cell.
    label3 = SalesScreens::captionedValue(c, QStringLiteral("所属行业"), QRect(10, 58, 240, kLineHeight));
    label4 = SalesScreens::captionedValue(c, QStringLiteral("所属区域"), QRect(250, 58, 240, kLineHeight));
    label5 = SalesScreens::captionedValue(c, QStringLiteral("ICT"), QRect(10, 82, 240, kLineHeight));
    label6 = SalesScreens::captionedValue(c, QStringLiteral("下一处理人"), QRect(250, 82, 240, kLineHeight));
    label7 = SalesScreens::captionedValue(c, QStringLiteral("创建人"), QRect(10, 106, 240, kLineHeight));
    label8 = SalesScreens::captionedValue(c, QStringLiteral("创建时间"), QRect(250, 106, 240, kLineHeight));
    modify = new QPushButton(QStringLiteral("修改"), c);
    modify->setObjectName(QStringLiteral("modify"));
    modify->setGeometry(510, 24, 80, 34);
    dele = new QPushButton(QStringLiteral("删除"), c);
    dele->setObjectName(QStringLiteral("dele"));
    dele->setGeometry(510, 72, 80, 34);
    connect(modify, &QPushButton::clicked, this, &OpportunitiesToFollowUpCell::clickA);
    connect(dele, &QPushButton::clicked, this, &OpportunitiesToFollowUpCell::clickB);
}

void OpportunitiesToFollowUpCell::clickA() {
    // Without a living delegate the click does nothing.
    if (auto* target = Delegate.get()) {
        target->clickOnButtonA(modify);
    }
}

void OpportunitiesToFollowUpCell::clickB() {
    if (auto* target = Delegate.get()) {
        target->clickOnButtonB(dele);
    }
}
