#include "managerhome/ZQProdLoseController.h"

#include "core/StringUtil.h"

#include <QLabel>

namespace {
const QRect kAllCustFrame(15, 345, 420, 28);
const QRect kAllCorvexFrame(15, 373, 420, 28);
const QRect kZqCustFrame(15, 410, 420, 28);
const QRect kZqCorvexFrame(15, 438, 420, 28);

// "name：count个" of one record as the server sent it.
QString countText(const QJsonObject& record, const QString& key) {
    return QStringLiteral("%1：%2个")
        .arg(StringUtil::text(record.value(QLatin1StringView("typeName"))),
             StringUtil::text(record.value(key)));
}
} // namespace

ZQProdLoseController::ZQProdLoseController(QWidget* parent)
    : ZQSummaryPage(QStringLiteral("OffWebCollect"), QStringLiteral("%1--离网情况"), parent) {
    allCustLabel->setGeometry(kAllCustFrame);
    zqCustLabel->setGeometry(kZqCustFrame);
    allcorvexLabel = new QLabel(this);
    allcorvexLabel->setGeometry(kAllCorvexFrame);
    allcorvexLabel->setFont(allCustLabel->font());
    allcorvexLabel->setStyleSheet(allCustLabel->styleSheet());
    zqcorvexLabel = new QLabel(this);
    zqcorvexLabel->setGeometry(kZqCorvexFrame);
    zqcorvexLabel->setFont(allCustLabel->font());
    zqcorvexLabel->setStyleSheet(allCustLabel->styleSheet());
}

// The two categories stand apart: an empty column (no figures, no name) goes
// before each of the first two records.
void ZQProdLoseController::reloadNTView() {
    Columns columns = columnsOf(QStringLiteral("allCustOffWeb"), QStringLiteral("zqCustOffWeb"), false);
    if (!columns.labels.isEmpty()) {
        for (const int at : {0, 2}) {
            columns.groups[0].insert(at, 0.0);
            columns.groups[1].insert(at, 0.0);
            columns.labels.insert(at, QString());
        }
    }
    placeColumnChart(columns);
    // Only the records there are: one record fills the first line of each pair.
    const QJsonArray records = jsonArray();
    if (!records.isEmpty()) {
        allCustLabel->setText(countText(records.at(0).toObject(), QStringLiteral("allCustOffWeb")));
        zqCustLabel->setText(countText(records.at(0).toObject(), QStringLiteral("zqCustOffWeb")));
    }
    if (records.size() > 1) {
        allcorvexLabel->setText(countText(records.at(1).toObject(), QStringLiteral("allCustOffWeb")));
        zqcorvexLabel->setText(countText(records.at(1).toObject(), QStringLiteral("zqCustOffWeb")));
    }
}
