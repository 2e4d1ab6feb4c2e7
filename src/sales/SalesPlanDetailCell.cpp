/*
 * Creates the five labels once, when the cell is made, and afterwards only replaces their text, so
 * one cell can serve many rows.
 */
#include "sales/SalesPlanDetailCell.h"

#include "core/StringUtil.h"
#include "sales/SalesScreens.h"
#include "widgets/tables/CellParts.h"

#include <QJsonObject>
#include <QLabel>

namespace {

constexpr int kLeft = 10;         // points
constexpr int kHalf = 295;        // points, the second column's start
constexpr int kLineHeight = 30;   // points
constexpr int kColumnWidth = 280; // points

// Row 1 covers y 35 to 65 and row 2 covers 65 to 95, which keeps both inside the 100-point cell.
QRect line(int x, int row) {
    return QRect(x, 5 + row * kLineHeight, kColumnWidth, kLineHeight);
}

} // namespace

SalesPlanDetailCell::SalesPlanDetailCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent) {
    QWidget* c = contentView();
    label1 = CellParts::label(c, 16, QColor(34, 34, 34), true);
    // The heading spans both columns: 295 + 280 - 10 = 565 points wide.
    label1->setGeometry(kLeft, 5, kHalf + kColumnWidth - kLeft, kLineHeight);
    label2 = SalesScreens::captionedValue(c, QStringLiteral("接入号："), line(kLeft, 1));
    label3 = SalesScreens::captionedValue(c, QStringLiteral("派单人："), line(kHalf, 1));
    label4 = SalesScreens::captionedValue(c, QStringLiteral("状态时间："), line(kLeft, 2));
    label5 = SalesScreens::captionedValue(c, QStringLiteral("销售状态："), line(kHalf, 2));
}

void SalesPlanDetailCell::fill(const QJsonObject& item) {
    const std::pair<QLabel*, const char*> fields[] = {
        {label1, "RELA_SERV_NAME"}, {label2, "RELA_ACC_NBR"}, {label3, "DISPATCH_MANAGER_ID"},
        {label4, "STATE_DATE"},     {label5, "SALES_STATE"},
    };
    // Every label is set on each call, even when its key is missing, so no text from a reused
    // cell's former row remains.
    for (const auto& [label, key] : fields) {
        label->setText(StringUtil::text(item.value(QLatin1StringView(key))));
    }
}
