#include "managerhome/ZQProdFeeController.h"

#include "core/StringUtil.h"

#include <QLabel>

namespace {
constexpr int kTextRecords = 5;
} // namespace

ZQProdFeeController::ZQProdFeeController(QWidget* parent)
    : ZQSummaryPage(QStringLiteral("DevelopCollect"), QStringLiteral("%1--发展情况"), parent) {}

// The counts are shown exactly as the server sent them, fraction and all.
void ZQProdFeeController::reloadNTView() {
    placeColumnChart(columnsOf(QStringLiteral("allCustExpTarget"), QStringLiteral("zqExpTarget"), true));
    if (jsonArray().isEmpty()) {
        return;
    }
    const QString unit = QStringLiteral("个");
    allCustLabel->setText(
        figuresText(kTextRecords, QStringLiteral("allCustExpTarget"), unit, StringUtil::text));
    zqCustLabel->setText(figuresText(kTextRecords, QStringLiteral("zqExpTarget"), unit, StringUtil::text));
}
