/*
 * Turns server records into the four broadband panels and opens the by-channel screen from the
 * third one. The constructor hands the shared dashboard the frames, titles and request types in
 * panel order. Records then come in through build, one panel at a time, and clearPanels takes the
 * views away again. The installation records outlive their table, because the channel-type list is
 * made from them.
 */
#include "dashboards/operator/DevelopingBroadbandViewController.h"

#include "dashboards/operator/DevelopingChannelScreen.h"

#include <QPushButton>

using namespace StatisticsDashboard;

namespace {

const QRect kGrowthFrame(0, 60, 530, 250); // points, in its panel, before the 0.9 scale
const QRect kRateFrame(0, 60, 280, 250);   // points
const QRect kRatingFrame(0, 60, 430, 250); // points
const QString kHighlight = QStringLiteral("宽带落地出帐净增");
const QRect kTypeButtonFrame(300, 10, 140, 28); // points, in the installations panel

} // namespace

DevelopingBroadbandViewController::DevelopingBroadbandViewController(QWidget* parent)
    : DevelopingDashboard(
          {Developing::Broadband,
           "    ",
           {{10, 40, 550, 300}, {570, 40, 377, 300}, {10, 345, 463, 300}, {484, 345, 463, 300}},
           {QStringLiteral("出帐净增"), QStringLiteral("净增率"), QStringLiteral("渠道新装"),
            QStringLiteral("速率分布")},
           {{"bandChargingGrowth", "month"},
            {"bandMoreOrLessRate", "month"},
            {"bandGrowth", "month"},
            {"bandRateDistribute", ""}},
           {50, 50, 50, 0}},
          parent) {
    typeButton = new QPushButton(QStringLiteral("  渠道类型"), panel(3));
    typeButton->setGeometry(kTypeButtonFrame);
    connect(typeButton, &QPushButton::clicked, this, [this] { chiceChannelType(); });
}

// Null when no by-channel screen exists: the QPointer empties itself when the screen is deleted,
// and qobject_cast passes a null through.
DevelopingBroadbandChildViewController* DevelopingBroadbandViewController::developingBroadbandChild() const {
    return qobject_cast<DevelopingBroadbandChildViewController*>(child.data());
}

// The number counts from 0 but panel() from 1, so number 2 fills panel(3). Anything other than 0,
// 1 or 2 ends in the ratings branch.
void DevelopingBroadbandViewController::build(int number, const QList<QJsonObject>& records) {
    switch (number) {
    case 0:
        placeColumnChart(panel(1), growth, kGrowthFrame, Developing::growthChart(records, kHighlight));
        break;
    case 1:
        placeColumnChart(panel(2), rate, kRateFrame, Developing::rateChart(records));
        break;
    case 2:
        placeTable(panel(3), table,
                   {{QLatin1StringView("chennelTypeName"), QStringLiteral("渠道"), 0},
                    {QLatin1StringView("total"), QStringLiteral("新装"), 120},
                    {QLatin1StringView("mergeRate"), QStringLiteral("融合率"), 120},
                    {QLatin1StringView("last30DayPerDate"), QStringLiteral("前30天日均新装"), 120}},
                   1, records);
        // Kept for chiceChannelType. clearPanels leaves this list alone, so it changes only when a
        // new table is built.
        installations = records;
        break;
    default: {
        ChartData shares = Developing::ratingStacks(records);
        shares.chartYType = QStringLiteral("0~100");
        placeStackedChart(panel(4), ratings, kRatingFrame, shares);
        break;
    }
    }
}

void DevelopingBroadbandViewController::clearPanels() {
    clear(growth);
    clear(rate);
    clear(table);
    clear(ratings);
}

// The lambda creates the screen with this dashboard as its parent, so a screen still there is
// deleted along with the dashboard.
Popover* DevelopingBroadbandViewController::chiceChannelType() {
    return chooseChannelType(
        typeButton, installations, QLatin1StringView("chennelTypeName"), QLatin1StringView("chennelTypeId"),
        [this] { return new DevelopingBroadbandChildViewController(this); }, child);
}
