#include "sales/OpportunitiesToFollowUpCell.h"

#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kLineHeight = 24;   // points
constexpr int kCaptionWidth = 70; // points

// A caption and its value on one line; answers the value's label.
QLabel* valueLine(QWidget* parent, const QString& caption, int x, int y, int width) {
    auto* title = new QLabel(caption, parent);
    title->setGeometry(x, y, kCaptionWidth, kLineHeight);
    title->setStyleSheet(QStringLiteral("color: #666666; font-size: 14px;"));
    auto* value = new QLabel(parent);
    value->setGeometry(x + kCaptionWidth, y, width - kCaptionWidth, kLineHeight);
    value->setStyleSheet(QStringLiteral("color: #222222; font-size: 14px;"));
    return value;
}
} // namespace

OpportunitiesToFollowUpCell::OpportunitiesToFollowUpCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent) {
    buildLayout();
}

void OpportunitiesToFollowUpCell::buildLayout() {
    resize(kWidth, kHeight);
    QWidget* c = contentView();
    labelID = valueLine(c, QStringLiteral("商机编号"), 10, 6, 250);
    label1 = new QLabel(c);
    label1->setGeometry(10, 32, 480, kLineHeight);
    label1->setStyleSheet(QStringLiteral("color: #1c5fa8; font-size: 16px; font-weight: bold;"));
    label3 = valueLine(c, QStringLiteral("所属行业"), 10, 58, 240);
    label4 = valueLine(c, QStringLiteral("所属区域"), 250, 58, 240);
    label5 = valueLine(c, QStringLiteral("ICT"), 10, 82, 240);
    label6 = valueLine(c, QStringLiteral("下一处理人"), 250, 82, 240);
    label7 = valueLine(c, QStringLiteral("创建人"), 10, 106, 240);
    label8 = valueLine(c, QStringLiteral("创建时间"), 250, 106, 240);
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
    if (auto* target = Delegate.get()) {
        target->clickOnButtonA(modify);
    }
}

void OpportunitiesToFollowUpCell::clickB() {
    if (auto* target = Delegate.get()) {
        target->clickOnButtonB(dele);
    }
}
