/*
 * Builds the sample chart anew whenever the widget is shown or the interface turns, keeping one
 * chart at a time. A later show event brings the short landscape figures back after a turn, and a
 * chart pointer taken earlier dangles once the next chart is built.
 */
#include "widgets/charts/ViewController.h"

#include "widgets/charts/NTChartView1.h"

namespace {

const QSize kLandscape(1024, 748);
const QSize kPortrait(768, 1004);

} // namespace

ViewController::ViewController(QWidget* parent) : QWidget(parent) {}

void ViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    viewDidAppear();
}

void ViewController::viewDidAppear() {
    // The application runs in landscape only.
    showChart(false, Qt::LandscapeOrientation);
}

void ViewController::willAnimateRotationToInterfaceOrientation(Qt::ScreenOrientation orientation, double) {
    showChart(true, orientation);
}

void ViewController::showChart(bool rotated, Qt::ScreenOrientation orientation) {
    const bool portrait =
        orientation == Qt::PortraitOrientation || orientation == Qt::InvertedPortraitOrientation;
    auto* chart = new NTChartView1(QRect(QPoint(0, 0), portrait ? kPortrait : kLandscape), this);
    if (rotated) {
        // The turn itself selects these eight months, whichever way it goes; orientation only sets
        // the size. The other branch holds the last five of them.
        chart->setGroupData(
            {{78, 82, 90.2, 94.1, 92.5, 93.9, 95.2, 93.5}, {38, 42, 50.2, 54.1, 52.5, 53.9, 55.2, 53.5}});
        chart->setXAxisLabel(
            {"12年3月", "12年4月", "12年5月", "12年6月", "12年7月", "12年8月", "12年9月", "12年10月"});
    } else {
        chart->setGroupData({{94.1, 92.5, 93.9, 95.2, 93.5}, {54.1, 52.5, 53.9, 55.2, 53.5}});
        chart->setXAxisLabel({"12年6月", "12年7月", "12年8月", "12年9月", "12年10月"});
    }
    chart->setGroupTitle({"实际收入", "预算收入"});
    chart->setChartTitle({"XX本地网——收入", ""});
    chart->setYAxisLabel({"0万元", "60000万元", "120000万元", "180000万元", "240000万元", "300000万元", ""});

    // The new chart replaces the one shown before instead of piling up over it.
    delete m_chart;
    // Deleting null on the first call does nothing. The explicit show is needed because Qt does
    // not show a child added to an already visible parent.
    m_chart = chart;
    chart->show();
}
