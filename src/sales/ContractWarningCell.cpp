/*
 * Places a contract's labels and buttons at fixed positions, fills the labels from a JSON record
 * by key and hands button presses to the delegate. The constructor creates the widgets once, and
 * fill then rewrites their texts whenever the cell takes another record. The cell keeps no record:
 * the delegate receives the pressed button and nothing else.
 */
#include "sales/ContractWarningCell.h"

#include "core/StringUtil.h"
#include "sales/SalesScreens.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kLineHeight = 30; // points
constexpr int kTop = 5;         // points
constexpr int kLeft = 10;       // points
constexpr int kTextWidth = 480; // points, left of the buttons
constexpr int kButtonX = 510;   // points
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 40;

// A caption and its value on line `line`, from x over `width` points.
QLabel* field(QWidget* parent, const QString& caption, int line, int x, int width) {
    return SalesScreens::captionedValue(parent, caption,
                                        QRect(x, kTop + line * kLineHeight, width, kLineHeight));
}

QPushButton* button(QWidget* parent, const QString& title, const QString& name, int index) {
    auto* b = new QPushButton(title, parent);
    b->setObjectName(name);
    // The step is the button height plus a gap of 10, so indexes 0, 1 and 2 start at 5, 55 and
    // 105, and the last button ends at 145.
    b->setGeometry(kButtonX, kTop + index * (kButtonHeight + 10), kButtonWidth, kButtonHeight);
    return b;
}

} // namespace

ContractWarningCell::ContractWarningCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent) {
    QWidget* c = contentView();
    constexpr int half = kTextWidth / 2;
    // Thirds are 160 points wide, so the columns start at 10, 170 and 330 and end at 490, 20
    // points short of the buttons.
    constexpr int third = kTextWidth / 3;
    labelID = field(c, QStringLiteral("合同编码："), 0, kLeft, half);
    label5 = field(c, QStringLiteral("生效时间："), 0, kLeft + half, half);
    label1 = field(c, QStringLiteral("合同名称："), 1, kLeft, kTextWidth);
    label2 = field(c, QStringLiteral("客户名称："), 2, kLeft, kTextWidth);
    label3 = field(c, QStringLiteral("甲方名称："), 3, kLeft, half);
    label4 = field(c, QStringLiteral("甲方签订人："), 3, kLeft + half, half);
    label6 = field(c, QStringLiteral("操作标志："), 4, kLeft, third);
    label7 = field(c, QStringLiteral("状态："), 4, kLeft + third, third);
    label8 = field(c, QStringLiteral("经办人："), 4, kLeft + 2 * third, third);
    modify = button(c, QStringLiteral("修改"), QStringLiteral("modify"), 0);
    dele = button(c, QStringLiteral("删除"), QStringLiteral("dele"), 1);
    handle = button(c, QStringLiteral("处理"), QStringLiteral("handle"), 2);
    // Connected here and not in fill, because filling a reused cell again would add connections
    // and send one press several times.
    connect(modify, &QPushButton::clicked, this, &ContractWarningCell::clickA);
    connect(dele, &QPushButton::clicked, this, &ContractWarningCell::clickB);
    connect(handle, &QPushButton::clicked, this, &ContractWarningCell::clickC);
}

void ContractWarningCell::fill(const QJsonObject& record) {
    // Each key must match the caption its label got in the constructor. The label numbers don't
    // follow the screen order: label5, the effective date, sits on the first line beside labelID.
    const std::pair<QLabel*, const char*> fields[] = {
        {labelID, "contractId"}, {label1, "contractName"},  {label2, "custName"},
        {label3, "firstName"},   {label4, "firstSigner"},   {label5, "effectDate"},
        {label6, "state"},       {label7, "contractState"}, {label8, "operaterName"},
    };
    for (const auto& [label, key] : fields) {
        // Every label is set even when its key is missing, so a reused cell shows nothing left
        // from its previous record.
        label->setText(StringUtil::text(record.value(QLatin1StringView(key))));
    }
}

void ContractWarningCell::clickA() {
    // With no delegate to call, the press does nothing.
    if (ContractWarningCellDelegate* target = Delegate.get()) {
        target->clickOnButtonA(modify);
    }
}

void ContractWarningCell::clickB() {
    if (ContractWarningCellDelegate* target = Delegate.get()) {
        target->clickOnButtonB(dele);
    }
}

void ContractWarningCell::clickC() {
    if (ContractWarningCellDelegate* target = Delegate.get()) {
        target->clickOnButtonC(handle);
    }
}
