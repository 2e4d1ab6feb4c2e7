#include "managerhome/DrawBarGraph.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "dashboards/operator/DashboardSegment.h"
#include "dashboards/operator/StatisticsDashboard.h"
#include "managerhome/AreaScreenParts.h"
#include "platform/BusyLayer.h"
#include "platform/LoadRoad.h"
#include "platform/ScrollView.h"
#include "platform/ViewDidLoad.h"
#include "widgets/charts/SingleNTChartView.h"
#include "widgets/charts/lineChartView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QtMath>

namespace {

const QString kLoadKind = QStringLiteral("detail");
const QString kLoading = QStringLiteral("加载中...");
const QRect kSegmentFrame(0, 0, 200, 30); // points before its 0.6 scale
constexpr double kSegmentScale = 0.6;
const QPoint kSegmentOrigin(15, 14);
const QRect kColumnChartFrame(0, 50, 490, 250); // points before the 0.9 scale
constexpr double kChartScale = 0.9;             // both charts, about their frame's centre
constexpr int kLineHeight = 240;                // points
// Under the chart, room for its area names, turned up to the right: seven or eight characters
// reach some 25 points below the chart's frame (before the chart's scale).
constexpr int kLineTextRoom = 30; // points
const QRect kLineAreaFrame(10, 35, 470, kLineHeight + kLineTextRoom);
constexpr int kPointSpacing = 30; // points per record of the line chart
constexpr int kLineMargin = 50;   // points
const QColor kActualLine(165, 199, 89);
const QColor kExpectedLine(228, 204, 134);
const QColor kMonthColumn(0, 135, 55);
const QStringList kCodes{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                         QStringLiteral("5")};

QLabel* legendText(QWidget* parent, const QRect& frame) {
    auto* label = new QLabel(parent);
    label->setGeometry(frame);
    AreaScreenParts::dressText(label, QColor(0x33, 0x33, 0x33), 12);
    return label;
}

// Its colour set directly, as the legend's texts are (see AreaScreenParts::dressText).
QLabel* swatch(QWidget* parent, const QRect& frame, const QColor& colour) {
    auto* label = new QLabel(parent);
    label->setGeometry(frame);
    label->setAutoFillBackground(true);
    QPalette colours = label->palette();
    colours.setColor(QPalette::Window, colour);
    label->setPalette(colours);
    return label;
}

// One series per key, in record order, and the label of each record; no values printed.
ChartData seriesOf(const QJsonArray& records, QLatin1StringView first, QLatin1StringView second,
                   QLatin1StringView label) {
    QList<QJsonObject> objects;
    for (const QJsonValue& value : records) {
        objects.append(value.toObject());
    }
    ChartData series = StatisticsDashboard::columnData(objects, {first, second}, label);
    series.isNeedShowData = false;
    return series;
}

} // namespace

int DrawBarGraph::indicatorIndex(const QString& value) {
    bool number = false;
    const int code = value.toInt(&number);
    return number && code >= 1 && code <= int(kCodes.size()) ? code - 1 : 0;
}

DrawBarGraph::Legends DrawBarGraph::legendsOf(int index) {
    if (index == 0) {
        return {QStringLiteral("实际收入(万元)"), QStringLiteral("预算收入(万元)"),
                QStringLiteral("当月收入(万元)")};
    }
    return {QStringLiteral("当年到达(个)"), QStringLiteral("预算发展(个)"), QStringLiteral("当月到达(个)")};
}

// The month and the day forms name their parameters in different orders; the server reads them as sent.
Request DrawBarGraph::request(int segmentIndex, bool isMouth, const QString& areaId, const QString& cType,
                              const QString& latnId, const QString& dateString) {
    const int iType = segmentIndex + 1;
    Request request(QLatin1StringView("FourLevelsService"), QStringLiteral("sType=ios&QType=QDetail"));
    request.arg(QLatin1StringView("areaId"), areaId);
    if (isMouth) {
        return request.arg(QLatin1StringView("cType"), cType)
            .arg(QLatin1StringView("iType"), iType)
            .arg(QLatin1StringView("latnId"), latnId)
            .arg(QLatin1StringView("period"), QStringLiteral("month"));
    }
    return request.arg(QLatin1StringView("latnId"), latnId)
        .arg(QLatin1StringView("cType"), cType)
        .arg(QLatin1StringView("iType"), iType)
        .arg(QLatin1StringView("statCycle"), dateString)
        .arg(QLatin1StringView("period"), QStringLiteral("date"));
}

int DrawBarGraph::lineWidth(int records) {
    const int width = kPointSpacing * records + kLineMargin;
    return width > kLineAreaWidth ? width : kLineAreaWidth;
}

DrawBarGraph::DrawBarGraph(QWidget* parent) : QWidget(parent) {
    buildLayout();
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void DrawBarGraph::buildLayout() {
    resize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, Qt::white);
    setPalette(ground);
    segment =
        new DashboardSegment({QStringLiteral("整体情况"), QStringLiteral("横向比较")},
                             StatisticsDashboard::scaledAboutCentre(kSegmentFrame, kSegmentScale), this);
    segment->move(kSegmentOrigin);
    typeLabel = legendText(this, QRect(150, 12, 120, 20));
    image1 = swatch(this, QRect(290, 16, 12, 12), kActualLine);
    realLabel = legendText(this, QRect(305, 12, 100, 20));
    tubiao1 = swatch(this, QRect(410, 16, 12, 12), kExpectedLine);
    budgetLabel = legendText(this, QRect(425, 12, 100, 20));
    image2 = swatch(this, QRect(410, 16, 12, 12), kMonthColumn);
    realLabel2 = legendText(this, QRect(425, 12, 100, 20));
    connect(segment, &DashboardSegment::valueChanged, this, &DrawBarGraph::Selectbutton);
}

void DrawBarGraph::viewDidLoad() {
    User user;
    user.userInfo(User::storedReply());
    latnId = user.latnId;
    const int index = indicatorIndex(value);
    cType = kCodes.at(index);
    const Legends legends = legendsOf(index);
    realLabel->setText(legends.real);
    budgetLabel->setText(legends.budget);
    realLabel2->setText(legends.real2);
    dataOnLoad(0);
}

// Both segments load under one kind: the reply of a segment left meanwhile never lands.
void DrawBarGraph::dataOnLoad(int segmentIndex) {
    const Request send = request(segmentIndex, isMouth, areaId, cType, latnId, dateString);
    LoadRoad::start(
        this, kLoadKind, [send] { return ApplicationGlobal().getInfo(send); },
        [this, segmentIndex](const QJsonValue& reply) {
            if (segmentIndex == 0) {
                segment->setSelectedSegmentIndex(0);
                reloadNTView(reply);
            } else {
                reloadLineView(reply);
            }
            AreaScreenParts::failed(this, reply);
        },
        LoadRoad::Shield::BusyLayer);
    BusyLayer::showOver(this, kLoading);
}

void DrawBarGraph::Selectbutton(int index) {
    if (index != 0 && index != 1) {
        return;
    }
    removeCharts();
    dataOnLoad(index);
}

void DrawBarGraph::removeCharts() {
    delete columnArea.data();
    delete lineArea.data();
}

void DrawBarGraph::showLegends(bool comparison) {
    image1->setVisible(comparison);
    tubiao1->setVisible(comparison);
    budgetLabel->setVisible(comparison);
    realLabel->setVisible(comparison);
    image2->setVisible(!comparison);
    realLabel2->setVisible(!comparison);
}

void DrawBarGraph::reloadNTView(const QJsonValue& reply) {
    showLegends(false);
    removeCharts();
    const ChartData series = seriesOf(AreaScreenParts::recordsOf(reply), QLatin1StringView("budgetRevenue"),
                                      QLatin1StringView("realIncomes"), QLatin1StringView("dateInfo"));
    // The chart shows where its frame shrinks to at 0.9. Its columns share 0.8 of its width and every
    // period adds a gap of 5 points and needs room for its label, so a month of days would run past
    // its edge or into one another: the chart is then made as wide as they need and scrolls sideways
    // in that place.
    columnArea = new ScrollView(this);
    columnArea->setGeometry(StatisticsDashboard::scaledFrame(kColumnChartFrame));
    const QRect chartFrame(0, 0, SingleNTChartView::fittingWidth(series, columnArea->width(), kChartScale),
                           columnArea->height());
    columnArea->setContentSize(chartFrame.size());
    v = new SingleNTChartView;
    v->setTransformScale(kChartScale);
    v->setData(series);
    v->setAttribute(Qt::WA_TranslucentBackground);
    columnArea->addContentSubview(v, chartFrame);
    if (chartFrame.width() > columnArea->width()) {
        // It opens on the latest periods, the ones that matter, and keeps its value axis in view:
        // the same chart's left edge stands over the scrolling one, on the panel's white, and lets
        // a drag through to the columns under it.
        columnArea->setContentOffset(QPointF(chartFrame.width() - columnArea->width(), 0));
        columnAxis = new SingleNTChartView(
            QRect(0, 0, qCeil(SingleNTChartView::kAxisWidth * kChartScale), columnArea->height()),
            columnArea);
        columnAxis->setTransformScale(kChartScale);
        columnAxis->setData(series);
        columnAxis->setLayoutWidth(chartFrame.width());
        columnAxis->setAutoFillBackground(true);
        columnAxis->setPalette(palette());
        columnAxis->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    columnArea->show();
}

void DrawBarGraph::reloadLineView(const QJsonValue& reply) {
    showLegends(true);
    removeCharts();
    const QJsonArray records = AreaScreenParts::recordsOf(reply);
    ChartData series = seriesOf(records, QLatin1StringView("monthlyIncome"),
                                QLatin1StringView("expectedTarget"), QLatin1StringView("areaName"));
    series.px = kLineAreaWidth;
    series.colorArray = {kActualLine, kExpectedLine};
    const int width = lineWidth(int(records.size()));
    lineArea = new ScrollView(this);
    lineArea->setGeometry(kLineAreaFrame);
    lineArea->setContentSize(QSizeF(width, kLineHeight + kLineTextRoom));
    // The chart shrinks about the centre of its frame, its points and names with it, so that the
    // last area's point and name lie inside the content as the first one's do.
    lv = new lineChartView;
    lv->setTransformScale(kChartScale);
    lv->setData(series);
    lv->setTextRoomBelow(kLineTextRoom);
    lv->setAttribute(Qt::WA_TranslucentBackground);
    lineArea->addContentSubview(lv, StatisticsDashboard::scaledFrame(QRect(0, 0, width, kLineHeight))
                                        .adjusted(0, 0, 0, qRound(kLineTextRoom * kChartScale)));
    lineArea->show();
}
