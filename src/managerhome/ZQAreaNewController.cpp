#include "managerhome/ZQAreaNewController.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "dashboards/operator/DashboardSegment.h"
#include "dashboards/operator/StatisticsDashboard.h"
#include "managerhome/AreaScreenParts.h"
#include "platform/CalendarPopup.h"
#include "platform/Popover.h"
#include "platform/ViewDidLoad.h"
#include "widgets/charts/NTChartView.h"
#include "widgets/tables/CustomTableView.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

using namespace AreaScreenParts;

namespace {

const QRect kIncomeFrame(10, 45, 440, 310);   // points
const QRect kRightUpFrame(460, 45, 487, 310); // points
const QRect kDownFrame(10, 362, 937, 333);    // points
const QRect kSegmentFrame(185, 12, 120, 47);  // points before its 0.6 scale
constexpr double kSegmentScale = 0.6;
const QRect kChartFrame(0, 60, 430, 250); // points before the 0.9 scale
constexpr int kNameLongest = 7;           // characters the choice button shows whole
constexpr int kNameKept = 6;
constexpr int kPickerDays = 30; // the picker reaches this many days back
const QString kDayFormat = QStringLiteral("yyyyMMdd");

const QList<QLatin1StringView> kFigureKeys{
    QLatin1StringView("yearTarget"), QLatin1StringView("yearAccumulative"),
    QLatin1StringView("completionRate"), QLatin1StringView("expectedTarget"),
    QLatin1StringView("expectedTargetDeviRate")};
constexpr int kDeviation = 4; // the deviation's place among the five figures

} // namespace

// Every figure request sends an empty sumAreaId; the day forms carry the day as `date`.
Request ZQAreaNewController::request(Panel panel, bool day, const QString& latnId, const QString& areaId,
                                     const QString& dateDay, const QString& year) {
    const QLatin1StringView servlet("FourLevelsService");
    switch (panel) {
    case Chart: {
        Request chart(servlet, day ? QStringLiteral("sType=ios&QType=QBusDayChartsDetail&sumAreaId=")
                                   : QStringLiteral("sType=ios&QType=QBusMonthChartsDetail&sumAreaId="));
        chart.arg(QLatin1StringView("latnId"), latnId);
        if (day) {
            chart.arg(QLatin1StringView("date"), dateDay);
        }
        return chart.arg(QLatin1StringView("areaId"), areaId);
    }
    case Figures: {
        Request figures(servlet, day ? QStringLiteral("sType=ios&QType=QBusDayDetail&sumAreaId=")
                                     : QStringLiteral("sType=ios&QType=QBusMonthDetail&sumAreaId="));
        figures.arg(QLatin1StringView("latnId"), latnId)
            .arg(QLatin1StringView("top"), 1)
            .arg(QLatin1StringView("back"), 1)
            .arg(QLatin1StringView("drill"), QString())
            .arg(QLatin1StringView("source"), 1);
        if (day) {
            figures.arg(QLatin1StringView("date"), dateDay);
        }
        return figures.arg(QLatin1StringView("areaId"), areaId);
    }
    case Table:
        break;
    }
    Request table(servlet, day ? QStringLiteral("sType=ios&QType=QBusDayInfoDetail&sumAreaId=")
                               : QStringLiteral("sType=ios&QType=QBusMonthInfoDetail&sumAreaId="));
    table.arg(QLatin1StringView("latnId"), latnId).arg(QLatin1StringView("areaId"), areaId);
    return day ? table.arg(QLatin1StringView("date"), dateDay) : table.arg(QLatin1StringView("year"), year);
}

Request ZQAreaNewController::areasRequest(const QString& userAreaId, const QString& latnId,
                                          const QString& areaId) {
    return Request(QLatin1StringView("JSONData"), QStringLiteral("sType=ios&queryType=QAreaBPad"))
        .arg(QLatin1StringView("userAreaId"), userAreaId)
        .arg(QLatin1StringView("latnId"), latnId)
        .arg(QLatin1StringView("areaId"), areaId);
}

// The server lists the four groups' records in this order: group 1 first, group 4 second.
const QList<int>& ZQAreaNewController::groupRecords() {
    static const QList<int> records{0, 2, 3, 1};
    return records;
}

QString ZQAreaNewController::dayTitle(const QDate& day) {
    return day.toString(QStringLiteral("yyyy年MM月dd日"));
}

ZQAreaNewController::ZQAreaNewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void ZQAreaNewController::buildLayout() {
    dressScreen(this, QSize(kWidth, kHeight));
    auto* back = makeButton(this, QStringLiteral("返回"), QRect(10, 7, 60, 30), QStringLiteral("back"));
    connect(back, &QPushButton::clicked, this, &ZQAreaNewController::btnToBack);
    areaName = makeNameLabel(this, QRect(90, 7, 330, 30));
    choiceBtn = makeButton(this, QString(), QRect(430, 7, 150, 30), QStringLiteral("choiceBtn"));
    connect(choiceBtn, &QPushButton::clicked, this, &ZQAreaNewController::btnToPop);
    dataBtn = makeButton(this, QString(), QRect(600, 7, 170, 30), QStringLiteral("dataBtn"));
    connect(dataBtn, &QPushButton::clicked, this, &ZQAreaNewController::datepickershow);

    incomeView = makePanel(this, kIncomeFrame);
    auto* chartTitle = new QLabel(QStringLiteral("业务发展"), incomeView);
    chartTitle->setGeometry(15, 15, 150, 25);
    segment = new DashboardSegment({QStringLiteral("月报"), QStringLiteral("日报")},
                                   StatisticsDashboard::scaledAboutCentre(kSegmentFrame, kSegmentScale),
                                   incomeView);
    connect(segment, &DashboardSegment::valueChanged, this, &ZQAreaNewController::Selectbutton);

    rightUpView = makePanel(this, kRightUpFrame);
    const QStringList captions{QStringLiteral("年度目标"), QStringLiteral("累计完成"),
                               QStringLiteral("完成率"), QStringLiteral("时序目标"),
                               QStringLiteral("时序偏离")};
    for (int row = 0; row < captions.size(); ++row) {
        makeCaption(rightUpView, captions.at(row), QRect(15, 40 + 52 * row, 80, 30));
    }
    for (int group = 0; group < 4; ++group) {
        QList<QLabel*> labels;
        for (int row = 0; row < captions.size(); ++row) {
            labels.append(makeValue(rightUpView, QRect(100 + 95 * group, 40 + 52 * row, 90, 30)));
        }
        groups.append(labels);
    }
    downView = makePanel(this, kDownFrame);
}

void ZQAreaNewController::viewDidLoad() {
    const QDate yesterday = QDate::currentDate().addDays(-1);
    dateDay = yesterday.toString(kDayFormat);
    dataBtn->setText(QStringLiteral("  %1").arg(dayTitle(yesterday)));
    segmentTag = 0;
    segment->setSelectedSegmentIndex(0);
    User user;
    user.userInfo(User::storedReply());
    latnId = user.latnId;
    userAreaId = user.areaID;
    if (!isMouth) {
        segment->setSelectedSegmentIndex(1);
        segmentTag = 1;
        // A handed-over day that is no day leaves the report on yesterday.
        const QDate handed = QDate::fromString(dateString, kDayFormat);
        if (handed.isValid()) {
            dateDay = dateString;
            dataBtn->setText(QStringLiteral("  %1").arg(dayTitle(handed)));
        }
    }
    loadAll();
}

// Loaders ---------------------------------------------------------------------

void ZQAreaNewController::loadAll() {
    const bool day = segmentTag == 1;
    const QString year = QString::number(QDate::currentDate().year());
    const Request chart = request(Chart, day, latnId, areaId, dateDay, year);
    const Request areas = areasRequest(userAreaId, latnId, areaId);
    loadPanel(
        incomeView,
        [chart, areas] {
            ApplicationGlobal helper;
            LeftReply reply;
            reply.chart = helper.getInfo(chart);
            reply.areas = helper.getInfo(areas);
            return reply;
        },
        [this](const LeftReply& reply) { reloadLeft(reply); });

    const Request figures = request(Figures, day, latnId, areaId, dateDay, year);
    loadPanel(
        rightUpView, [figures] { return ApplicationGlobal().getInfo(figures); },
        [this](const QJsonValue& reply) { reloadRight(reply); });

    const Request table = request(Table, day, latnId, areaId, dateDay, year);
    if (day) {
        qCDebug(lcRequest) << "::::" << table.url();
    }
    loadPanel(
        downView,
        [table, day] {
            ApplicationGlobal helper;
            TableReply reply;
            reply.records = helper.getInfo(table);
            // The month table ends on the statistics month, read with its rows off the GUI thread.
            if (!day) {
                reply.cycle = helper.getStat();
            }
            return reply;
        },
        [this, day](const TableReply& reply) { reloadDown(reply, day); });
}

// Hand-overs ----------------------------------------------------------------------

void ZQAreaNewController::reloadLeft(const LeftReply& reply) {
    areaNameArray = recordsOf(reply.areas);
    const QJsonObject area = recordOfArea(areaNameArray, areaId);
    if (!area.isEmpty()) {
        showName(StringUtil::text(area.value(QLatin1StringView("areaName"))));
    }
    QList<QJsonObject> records;
    for (const QJsonValue& value : recordsOf(reply.chart)) {
        records.append(value.toObject());
    }
    ChartData series = StatisticsDashboard::columnData(
        records, {QLatin1StringView("yearAccumulative"), QLatin1StringView("expectedTarget")},
        QLatin1StringView("flagName"));
    series.isNeedShowData = false;
    StatisticsDashboard::placeColumnChart(incomeView, v, kChartFrame, series);
    if (!failed(incomeView, reply.chart)) {
        failed(incomeView, reply.areas);
    }
}

// A group without a record of its own (a reply of fewer than four, or none) reads "0".
void ZQAreaNewController::reloadRight(const QJsonValue& reply) {
    const QJsonArray records = recordsOf(reply);
    for (int group = 0; group < groups.size(); ++group) {
        const int index = groupRecords().at(group);
        const QList<QLabel*>& labels = groups.at(group);
        if (index >= records.size()) {
            for (QLabel* label : labels) {
                label->setText(QStringLiteral("0"));
            }
            continue;
        }
        const QJsonObject record = records.at(index).toObject();
        for (int figure = 0; figure < kFigureKeys.size(); ++figure) {
            const QJsonValue value = record.value(kFigureKeys.at(figure));
            const bool normalised = figure == 2 || figure == kDeviation;
            labels.at(figure)->setText(normalised ? StringUtil::toNotNilString(value)
                                                  : StringUtil::text(value));
        }
        showDeviation(labels.at(kDeviation), record.value(kFigureKeys.at(kDeviation)));
    }
    failed(rightUpView, reply);
}

void ZQAreaNewController::reloadDown(const TableReply& reply, bool day) {
    if (day) {
        placeTable(downView, customView, dayColumns(), int(dayColumns().size()), recordsOf(reply.records));
    } else {
        const int month = tableMonth(reply.cycle, QDate::currentDate());
        placeTable(downView, customView, monthColumns(), kClassColumns + month, recordsOf(reply.records));
    }
    failed(downView, reply.records);
}

// Actions -------------------------------------------------------------------------

void ZQAreaNewController::showName(const QString& name) {
    areaName->setText(QStringLiteral("%1 - 发展").arg(name));
    choiceBtn->setText(choiceTitle(cutName(name, kNameLongest, kNameKept)));
}

void ZQAreaNewController::removeChartAndTable() {
    StatisticsDashboard::clear(v);
    StatisticsDashboard::clear(customView);
}

void ZQAreaNewController::Selectbutton(int index) {
    if (index != 0 && index != 1) {
        return;
    }
    segmentTag = index;
    removeChartAndTable();
    loadAll();
}

void ZQAreaNewController::datepickershow() {
    if (segmentTag == 0) {
        return;
    }
    const QDate today = QDate::currentDate();
    auto* picker = new CalendarPopup;
    picker->setDateRange(today.addDays(-kPickerDays), today.addDays(-1));
    picker->setConfirmation(true);
    connect(picker, &CalendarPopup::confirmed, this,
            [this](const DatePeriod& period) { btnToOk(period.endDate); });
    picker->presentFromWidget(dataBtn);
    datePickerView = picker;
}

void ZQAreaNewController::btnToOk(const QDate& day) {
    dataBtn->setText(QStringLiteral("  %1").arg(dayTitle(day)));
    dateDay = day.toString(kDayFormat);
    removeChartAndTable();
    loadAll();
}

void ZQAreaNewController::btnToPop() {
    popover = showAreaList(choiceBtn, areaNameArray, [screen = QPointer(this)](const QJsonObject& record) {
        if (screen) {
            screen->pickArea(record);
        }
    });
}

void ZQAreaNewController::pickArea(const QJsonObject& record) {
    showName(StringUtil::text(record.value(QLatin1StringView("areaName"))));
    areaId = StringUtil::text(record.value(QLatin1StringView("areaId")));
    removeChartAndTable();
    loadAll();
}

void ZQAreaNewController::btnToBack() {
    if (ZQAreaNewControllerDelegate* host = delegate.get()) {
        host->btnToZQAreaNewBack();
    }
}
