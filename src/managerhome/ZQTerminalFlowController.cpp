/*
 * Fills the page from the first reply record with a pie and two lines of totals. The constructor
 * hands the base class the query type and title; once the reply is in, reloadNTView() reads three
 * figures and builds both the pie and the texts from them, so the two agree.
 */
#include "managerhome/ZQTerminalFlowController.h"

#include <QLabel>
#include <QVariantMap>

namespace {
const QRect kPieFrame(15, 70, 400, 300);

// value sizes the slice and showValue is the figure it shows; for an all-zero record they differ,
// 1 against 0.
QVariantMap slice(const QString& title, qint64 value, qint64 showValue) {
    return QVariantMap{{QStringLiteral("title"), title},
                       {QStringLiteral("value"), value},
                       {QStringLiteral("showValue"), showValue}};
}
} // namespace

ZQTerminalFlowController::ZQTerminalFlowController(QWidget* parent)
    : ZQSummaryPage(QStringLiteral("FluxCollect"), QStringLiteral("%1--流量情况"), parent) {}

// The traffic of the first record: other customers (a), government and
// enterprise customers on smartphones (d) and on other phones (g). With all
// three at 0 the pie still shows three equal slices, each saying 0.
void ZQTerminalFlowController::reloadNTView() {
    const QJsonObject record = jsonArray().at(0).toObject();
    const qint64 a = integerValue(record.value(QLatin1StringView("allCustFlux")));
    const qint64 d = integerValue(record.value(QLatin1StringView("zqSmartpFlux")));
    const qint64 g = integerValue(record.value(QLatin1StringView("zqNotSmartpFlux")));
    const bool any = a != 0 || d != 0 || g != 0;
    const QVariantList slices{slice(QStringLiteral("其他"), any ? a : 1, a),
                              slice(QStringLiteral("智能机"), any ? d : 1, d),
                              slice(QStringLiteral("非智能机"), any ? g : 1, g)};

    // The QPointer turns null on delete, and deleting null on the first reply does nothing. The
    // old pie goes first because both would take the same frame.
    delete detailViewController;
    auto* pie = new PieChartViewController(this);
    pie->setGeometry(kPieFrame);
    pie->initwithheightWidthDictionary(kPieFrame.height(), kPieFrame.width(),
                                       QVariantMap{{QStringLiteral("data"), slices}});
    pie->setAutoFillBackground(false);
    pie->show();
    detailViewController = pie;

    // With a = 70, d = 20 and g = 10, zq is 30 and the full total 100.
    const qint64 zq = saturatedSum(d, g);
    allCustLabel->setText(QStringLiteral("全客户群流量：%1M；政企客户流量：%2M；其他客户流量：%3M")
                              .arg(saturatedSum(a, zq))
                              .arg(zq)
                              .arg(a));
    zqCustLabel->setText(QStringLiteral("政企客户流量：%1M；政企智能机流量：%2M；政企非智能机流量：%3M")
                             .arg(zq)
                             .arg(d)
                             .arg(g));
}
