#include "managerhome/ZQProdNewController.h"

#include <QLabel>
#include <QLocale>

namespace {
constexpr int kTextRecords = 5;
} // namespace

ZQProdNewController::ZQProdNewController(QWidget* parent)
    : ZQSummaryPage(QStringLiteral("IncomesCollect"), QStringLiteral("%1--收入情况"), parent) {}

// Grouped in the locale's way, without a fraction. The figure is read 64 bits
// wide: amounts above 2147483647 元 are shown as they are.
QString ZQProdNewController::changeformat(const QJsonValue& value) {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(integerValue(value));
}

void ZQProdNewController::reloadNTView() {
    placeColumnChart(columnsOf(QStringLiteral("allCustExpTarget"), QStringLiteral("zqExpTarget"), true));
    if (jsonArray().isEmpty()) {
        return;
    }
    const QString unit = QStringLiteral("元");
    allCustLabel->setText(figuresText(kTextRecords, QStringLiteral("allCustExpTarget"), unit, changeformat));
    zqCustLabel->setText(figuresText(kTextRecords, QStringLiteral("zqExpTarget"), unit, changeformat));
}
