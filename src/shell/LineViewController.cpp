/*
 * Loads the graph reply on each show event and turns its records into one list of month labels and
 * four value lists of the same length. These go to a new LineChartView that fills the widget; the
 * chart held before is deleted first, and a resize only gives the current chart new bounds.
 */
#include "shell/LineViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/LoadRoad.h"
#include "shell/LineChartView.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QJsonObject>

namespace {

const QSize kLandscape(1024, 748); // points

} // namespace

LineViewController::LineViewController(QWidget* parent) : QWidget(parent) {
    resize(kLandscape);
    setAutoFillBackground(true);
}

void LineViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    viewDidAppear();
}

void LineViewController::viewDidAppear() {
    User user;
    user.userInfo(User::storedReply());
    const Request request =
        Request(QLatin1StringView("JSONHomePage"), QStringLiteral("QType=QGraphData&sType=ios"))
            .arg(QLatin1StringView("managerId"), user.managerID)
            .arg(QLatin1StringView("latnId"), user.latnId);
    LoadRoad::start(
        this, QStringLiteral("graph"), [request] { return ApplicationGlobal().getInfo(request); },
        [this](const QJsonValue& reply) { showChart(reply); }, LoadRoad::Shield::BusyLayer);
}

// Each appearance draws a new chart; it takes the place of the one shown before.
void LineViewController::showChart(const QJsonValue& reply) {
    // The code goes on after the message: an undefined reply converts to an empty array, so the
    // old chart gives way to one without points.
    if (reply.isUndefined()) {
        MessageStrip::flash(this, PagingState::failureText());
    }
    jsonArray = reply.toArray();
    QStringList months;
    ChartGroups series(4);
    // The order matters: key s fills series s, which takes colour s and legend title s below.
    const char* keys[] = {"fourKey", "fiveKey", "sixKey", "sevenKey"};
    for (const QJsonValue& value : std::as_const(jsonArray)) {
        const QJsonObject record = value.toObject();
        months.append(StringUtil::toNotNilString(record.value(QLatin1String("secondKey"))));
        for (int s = 0; s < 4; ++s) {
            series[s].append(StringUtil::toZeroString(record.value(QLatin1String(keys[s]))).toDouble());
        }
    }
    delete lineChart;
    lineChart = new LineChartView(QRect(QPoint(0, 0), size()), this);
    lineChart->setColorsData({Qt::green, Qt::black, Qt::red, Qt::blue});
    lineChart->setGroupData(series);
    lineChart->setGroupTitle(
        {QStringLiteral("协销"), QStringLiteral("发展"), QStringLiteral("拆机"), QStringLiteral("净增")});
    lineChart->setXAxisLabel(months);
    lineChart->setChartTitle({QString(), QString()});
    lineChart->setYAxisLabel({QStringLiteral("-10"), QStringLiteral("-5"), QStringLiteral("0"),
                              QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15"), QString()});
    lineChart->show();
    // As the newest child the chart would cover its siblings; lowering it keeps them visible.
    lineChart->lower();
}

void LineViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A resize can come before the first reply, when there is no chart yet.
    if (lineChart) {
        lineChart->setGeometry(rect());
    }
}
