/*
 * Supplies the four charts of a dashboard whose panels and period come from the base class: the
 * constructor hands over the layout and the request names, and build turns each set of records
 * into a chart. Records are numbered from 0 and panels from 1. Releasing the mouse on the
 * additions panel, once its chart has been built, opens a further screen for the same period.
 */
#include "dashboards/operator/SecretaryDevelopingViewController.h"

#include "dashboards/operator/DevelopingChannelScreen.h"

#include <QEvent>

using namespace StatisticsDashboard;

namespace {

const QRect kGrowthFrame(0, 60, 530, 250);  // points, in its panel, before the 0.9 scale
const QRect kRateFrame(0, 60, 280, 250);    // points
const QRect kChannelFrame(0, 60, 430, 250); // points
const QString kHighlight = QStringLiteral("Corvex落地出帐净增");

} // namespace

SecretaryDevelopingViewController::SecretaryDevelopingViewController(QWidget* parent)
    : DevelopingDashboard(
          {Developing::Corvex,
           "  ",
           {{10, 40, 550, 300}, {570, 40, 377, 300}, {10, 345, 463, 300}, {484, 345, 463, 300}},
           {QStringLiteral("出帐净增"), QStringLiteral("净增率"), QStringLiteral("渠道新增"),
            QStringLiteral("渠道拆机")},
           {{"mobileLandChargingGrowth", "month"},
            {"mobileMoreOrLessRate", "month"},
            {"mobileLandAdd", "date"},
            {"mobileLandTearDown", "date"}},
           {0, 0, 0, 0}},
          parent) {
    leftDownView()->installEventFilter(this);
}

DevelopingChildViewController* SecretaryDevelopingViewController::developingChild() const {
    return qobject_cast<DevelopingChildViewController*>(child.data());
}

void SecretaryDevelopingViewController::build(int number, const QList<QJsonObject>& records) {
    switch (number) {
    case 0:
        placeColumnChart(panel(1), charts[0], kGrowthFrame, Developing::growthChart(records, kHighlight));
        break;
    case 1:
        placeColumnChart(panel(2), charts[1], kRateFrame, Developing::rateChart(records));
        break;
    default: {
        ChartData figures = columnData(records, {QLatin1StringView("num"), QLatin1StringView("perDateNum")},
                                       QLatin1StringView("chennelType"));
        figures.isNeedShowFloatData = true;
        placeColumnChart(panel(number + 1), charts[number], kChannelFrame, figures);
        // Set by number 2 alone, whose panel(3) is the one the event filter watches. clearPanels
        // does not reset it, so a tap still opens the screen while new figures load.
        additionsBuilt = additionsBuilt || number == 2;
        break;
    }
    }
}

void SecretaryDevelopingViewController::clearPanels() {
    for (QPointer<NTChartView>& chart : charts) {
        clear(chart);
    }
}

bool SecretaryDevelopingViewController::eventFilter(QObject* watched, QEvent* event) {
    // Returning true ends the event here; a release before the first additions chart passes on to
    // the base class.
    if (watched == leftDownView() && event->type() == QEvent::MouseButtonRelease && additionsBuilt) {
        JumpToChildView();
        return true;
    }
    return DevelopingDashboard::eventFilter(watched, event);
}

void SecretaryDevelopingViewController::JumpToChildView() {
    auto* opened = new DevelopingChildViewController(this);
    opened->setIsChoice(periodHandOver());
    // At most one child is kept: the former one is deleted before the pointer moves on. On the
    // first opening the pointer is null and the delete does nothing.
    delete child.data();
    child = opened;
    slideOver(opened);
}
