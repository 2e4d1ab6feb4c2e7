/*
 * Sets up the Orvid line on the shared dashboard: the constructor names three panels with their
 * requests, and build turns each panel's records into a chart or a table. The base class decides
 * when loads run and calls build and clearPanels.
 */
#include "dashboards/operator/DevelopingOrvidViewController.h"

using namespace StatisticsDashboard;

namespace {

const QRect kGrowthFrame(0, 60, 530, 220); // points, in its panel, before the 0.9 scale
const QRect kRateFrame(0, 60, 280, 220);   // points
const QString kHighlight = QStringLiteral("orvid落地出帐净增");

} // namespace

// The month request of the development by channel type says "mouth": the server knows it so.
DevelopingOrvidViewController::DevelopingOrvidViewController(QWidget* parent)
    : DevelopingDashboard(
          {Developing::Orvid,
           "    ",
           {{10, 40, 550, 300}, {570, 40, 377, 300}, {10, 345, 937, 300}},
           {QStringLiteral("出帐净增"), QStringLiteral("净增率"), QString()},
           {{"orvidChargingGrowth", "month"}, {"orvidMoreOrLessRate", "month"}, {"orvidGrowth", "mouth"}},
           {50, 50, 50, 50}},
          parent) {}

// number counts from 0 while panel() counts from 1. Three loads give the numbers 0 to 2, so
// default is the table of the third panel.
void DevelopingOrvidViewController::build(int number, const QList<QJsonObject>& records) {
    switch (number) {
    case 0:
        placeColumnChart(panel(1), growth, kGrowthFrame, Developing::growthChart(records, kHighlight));
        break;
    case 1:
        placeColumnChart(panel(2), rate, kRateFrame, Developing::rateChart(records));
        break;
    default:
        placeTable(panel(3), table,
                   {{QLatin1StringView("chennelType"), QStringLiteral("渠道类型"), 60},
                    {QLatin1StringView("total"), QStringLiteral("发展总量"), 120},
                    {QLatin1StringView("newBandAdd"), QStringLiteral("其中：新装宽带加装"), 120},
                    {QLatin1StringView("oldUserAdd"), QStringLiteral("其中：老用户加装"), 120}},
                   1, records, {}, {{15, 10}, 845, 260});
        break;
    }
}

void DevelopingOrvidViewController::clearPanels() {
    // Whatever build places has to be cleared here too, or the old period's figures would stay
    // until the next reply.
    clear(growth);
    clear(rate);
    clear(table);
}
