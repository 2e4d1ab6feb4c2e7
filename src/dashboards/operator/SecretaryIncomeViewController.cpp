/*
 * Shows income figures for one month: a structure table, a ranking chart in a scroller and two
 * charts of this year against last. The first show reads the user and asks for the statistics
 * month; the four panels are loaded once that arrives. Each request is made from statMonth, so it
 * is set before the loads. The year/month switch reloads the structure alone, the two ranking
 * switches reload the ranking, and a picked month reloads all four panels.
 */
#include "dashboards/operator/SecretaryIncomeViewController.h"

#include "dashboards/operator/DashboardSegment.h"
#include "dashboards/operator/StatisticsDashboard.h"
#include "platform/ScrollView.h"
#include "platform/ViewDidLoad.h"

#include <QLabel>
#include <QPushButton>

using namespace StatisticsDashboard;

namespace {

const QSize kScreen(957, 648);                       // points
const QRect kPanelFrames[] = {{10, 40, 500, 290},    // points: structure
                              {520, 40, 427, 600},   // ranking
                              {10, 345, 250, 295},   // first change
                              {265, 345, 250, 295}}; // second change
const QRect kPeriodFrame(220, -2, 200, 47);          // points, before the 0.6 scale
// Halving about the centre keeps this switch inside its panel despite the negative x: with its
// centre at 65 and a width of 100 it spans 15 to 115. kMeasureFrame becomes 130 to 230, so the two
// stay apart although the unscaled frames overlap.
const QRect kPeerFrame(-35, 5, 200, 47);             // points, before the 0.5 scale
const QRect kMeasureFrame(80, 5, 200, 47);           // points, before the 0.5 scale
const QRect kDateButtonFrame(388, 8, 200, 28);       // points, right of the period switch (260 to 380)
const TableFrame kStructureFrame{{10, 10}, 480, 260};
const QRect kRankScrollFrame(0, 50, 340, 500); // points
const QRect kRankChartFrame(0, -90, 320, 500); // points
constexpr int kRankRowHeight = 90;             // points per bar once the bars outgrow the chart
constexpr int kRankRowsInFrame = 6;
const QRect kChangeFrame(0, 40, 220, 220); // points
constexpr int kMonthReach = 360;           // days back the month picker offers

} // namespace

SecretaryIncomeViewController::SecretaryIncomeViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void SecretaryIncomeViewController::buildLayout() {
    resize(kScreen);
    setAutoFillBackground(true);
    const QString titles[] = {QStringLiteral("收入结构"), QString(), QStringLiteral("本年与去年收入（一）"),
                              QStringLiteral("本年与去年收入（二）")};
    for (int i = 0; i < 4; ++i) {
        auto* view = new QWidget(this);
        view->setGeometry(kPanelFrames[i]);
        if (!titles[i].isEmpty() && i >= 2) {
            auto* caption = new QLabel(titles[i], view);
            caption->setGeometry(10, 5, 230, 24);
        }
        panels[i] = view;
    }
    periodControl = new DashboardSegment({QStringLiteral("年"), QStringLiteral("月")},
                                         scaledAboutCentre(kPeriodFrame, 0.6), this);
    // Chosen before the signal is connected, so the initial selection cannot start a load ahead of
    // viewDidLoad.
    periodControl->setSelectedSegmentIndex(1);
    connect(periodControl, &DashboardSegment::valueChanged, this,
            &SecretaryIncomeViewController::Selectbutton);
    dateButton = new QPushButton(this);
    dateButton->setGeometry(kDateButtonFrame);
    dateButton->setStyleSheet(QStringLiteral("text-align: left; color: rgb(0,90,160);"));
    connect(dateButton, &QPushButton::clicked, this, [this] { datepickershow(); });

    peerControl = new DashboardSegment({QStringLiteral("同分局"), QStringLiteral("同档")},
                                       scaledAboutCentre(kPeerFrame, 0.5), panels[1]);
    measureControl = new DashboardSegment({QStringLiteral("完成率"), QStringLiteral("同比增幅")},
                                          scaledAboutCentre(kMeasureFrame, 0.5), panels[1]);
    for (DashboardSegment* control : {peerControl, measureControl}) {
        control->setSelectedSegmentIndex(0);
        connect(control, &DashboardSegment::valueChanged, this, [this] { Selectbutton1(); });
    }
}

void SecretaryIncomeViewController::viewDidLoad() {
    user.userInfo(User::storedReply());
    // The month comes through a callback, and the loads sit inside it because their requests take
    // statMonth. setMonth therefore has to come first there.
    loadStatMonth(this, [this](const QString& month) {
        setMonth(month, monthTitle(month));
        dataOnLoadStructure(QStringLiteral("month"));
        dataOnLoadD2();
        dataOnLoadChange(1);
        dataOnLoadChange(2);
    });
}

void SecretaryIncomeViewController::setMonth(const QString& month, const QString& title) {
    statMonth = month;
    dateButton->setText(title);
}

// ---- loaders and builders

void SecretaryIncomeViewController::dataOnLoadStructure(const QString& period) {
    loadPanel(panels[0],
              operatorRequest(QStringLiteral("incomeStruct"), user, statMonth)
                  .arg(QLatin1StringView("period"), period),
              [this](const QList<QJsonObject>& records) { reloadLeftUp(records); });
}

// rankType holds two choices in one digit: 1 and 2 are completion and growth within the branch, 3
// and 4 the same within the tier. The measure picks the request name and the peer group its type
// argument, so 4 asks for incomeGrownRateRank with type 2.
void SecretaryIncomeViewController::dataOnLoadD2() {
    // Completion rate or growth, among the same branch ("1") or the same tier ("2").
    const bool growth = rankType == QLatin1String("2") || rankType == QLatin1String("4");
    const bool sameTier = rankType == QLatin1String("3") || rankType == QLatin1String("4");
    const QString type =
        growth ? QStringLiteral("incomeGrownRateRank") : QStringLiteral("incomeFinishRateRank");
    loadPanel(panels[1],
              operatorRequest(type, user, statMonth)
                  .arg(QLatin1StringView("type"), sameTier ? QStringLiteral("2") : QStringLiteral("1")),
              [this](const QList<QJsonObject>& records) { reloadRightUp(records); });
}

// number is 1 or 2 and serves three ends: it is the request's type, panels[1 + number] is the
// panel and bars[number] the chart. bars[0] belongs to the ranking.
void SecretaryIncomeViewController::dataOnLoadChange(int number) {
    loadPanel(panels[1 + number],
              operatorRequest(QStringLiteral("incomeChange"), user, statMonth)
                  .arg(QLatin1StringView("type"), QString::number(number)),
              [this, number](const QList<QJsonObject>& records) { reloadChange(number, records); });
}

void SecretaryIncomeViewController::reloadLeftUp(const QList<QJsonObject>& records) {
    const QList<TableColumn> columns{
        {QLatin1StringView("incomeItem"), QStringLiteral("收入项"), 40},
        {QLatin1StringView("incomeItemDetail"), QStringLiteral("具体项目"), 0},
        {QLatin1StringView("money"), QStringLiteral("金额（万元）"), 120},
        {QLatin1StringView("growth"), QStringLiteral("同比增幅（%）"), 120},
        {QLatin1StringView("sequence"), QStringLiteral("时序（%）"), 120},
        {QLatin1StringView("seqDevi"), QStringLiteral("时序偏离率（%）"), 120},
    };
    placeTable(panels[0], table, columns, 2, records, {}, kStructureFrame);
}

void SecretaryIncomeViewController::reloadRightUp(const QList<QJsonObject>& records) {
    ChartData figures;
    figures.groupData = ChartGroups(1);
    for (int i = 0; i < records.size(); ++i) {
        figures.yAxisLabel.append(label(records.at(i), QLatin1StringView("subStation")));
        figures.groupData[0].append(chartValue(records.at(i), QLatin1StringView("rate")));
        // Rows of the user's own area are marked by index, so labels, values and row numbers must
        // all stay in record order.
        if (label(records.at(i), QLatin1StringView("areaId")) == user.areaID) {
            figures.showColorRow.append(QString::number(i));
        }
    }
    figures.Unit = QStringLiteral("%");
    // A new scroller for each reply starts without the former content size, so a long list's
    // height does not carry over to a short one. It needs an explicit show because a child added
    // to a visible parent stays hidden.
    delete rankScroll.data();
    rankScroll = new ScrollView(panels[1]);
    rankScroll->setGeometry(kRankScrollFrame);
    rankScroll->show();
    QRect frame = kRankChartFrame;
    // Six bars or fewer keep the 500-point chart. Seven give 90 * 7 = 630, more than the
    // scroller's 500, so the content size and the chart frame grow with the count.
    if (records.size() > kRankRowsInFrame) {
        const int height = kRankRowHeight * int(records.size());
        rankScroll->setContentSize(QSizeF(kRankScrollFrame.width(), height));
        frame = QRect(0, -90, kRankScrollFrame.width(), height);
    }
    TransverseChartView* chart = placeBarChart(rankScroll, bars[0], frame, figures);
    rankScroll->addContentSubview(chart, chart->geometry());
}

void SecretaryIncomeViewController::reloadChange(int number, const QList<QJsonObject>& records) {
    ChartData figures;
    figures.groupData = ChartGroups(1);
    // This year goes in before last year, matching the order of the two axis labels below.
    for (const QJsonObject& record : records) {
        figures.groupData[0].append(chartValue(record, QLatin1StringView("thisYear")));
        figures.groupData[0].append(chartValue(record, QLatin1StringView("lastYear")));
    }
    figures.yAxisLabel = {QStringLiteral("本年"), QStringLiteral("去年")};
    figures.Unit = QStringLiteral("万元");
    placeBarChart(panels[1 + number], bars[number], kChangeFrame, figures);
}

// ---- controls

void SecretaryIncomeViewController::Selectbutton(int index) {
    // The structure of the other period stays away while the statistics month is read.
    cancelPanel(panels[0]);
    clear(table);
    if (index == 1) {
        periodCode = QStringLiteral("1");
        // A picked month survives a turn to the year: after picking March 2024, then year, then
        // month again, 202403 returns without asking for the statistics month. An empty
        // monthDateString means none was picked.
        if (!monthDateString.isEmpty()) {
            setMonth(monthDate, QStringLiteral("  ") + monthDateString);
            dataOnLoadStructure(QStringLiteral("month"));
            return;
        }
    } else {
        periodCode = QStringLiteral("0");
    }
    const QString period = index == 1 ? QStringLiteral("month") : QStringLiteral("year");
    // period is captured by value, so the callback does not depend on this call's locals. The new
    // statMonth also applies to later ranking requests, though only the structure is reloaded
    // here.
    loadStatMonth(this, [this, period](const QString& month) {
        setMonth(month, monthTitle(month));
        dataOnLoadStructure(period);
    });
}

void SecretaryIncomeViewController::Selectbutton1() {
    const bool sameTier = peerControl->selectedSegmentIndex() == 1;
    const bool growth = measureControl->selectedSegmentIndex() == 1;
    // Growth adds 1 and the same tier adds 2 to a base of 1, giving the codes that dataOnLoadD2
    // reads: completion within the tier is 1 + 0 + 2 = 3.
    rankType = QString::number(1 + (growth ? 1 : 0) + (sameTier ? 2 : 0));
    delete rankScroll.data();
    dataOnLoadD2();
}

CalendarPopup* SecretaryIncomeViewController::datepickershow() {
    // periodCode follows the switch, 1 for month and 0 for year, so callers must expect null in
    // the year.
    if (periodCode != QLatin1String("1")) {
        return nullptr; // the year has no picker
    }
    const QDate today = QDate::currentDate();
    const QString month = monthDateString.isEmpty() ? statMonth : monthDate;
    const OperatorPeriod shown{QStringLiteral("2"), month, QString()};
    // This picker reaches today itself: the month under way can be chosen.
    return openDatePicker(dateButton, shown.pickerDate(today),
                          {PickerLimits::daysBack(kMonthReach, today).minimum, today},
                          [this](const QDate& picked) { btnToOk(picked); });
}

void SecretaryIncomeViewController::btnToOk(const QDate& picked) {
    // Only the year and month of the picked day count: 17 March 2024 becomes 202403 and 2024年03月.
    // Storing both also marks the month as picked for Selectbutton and datepickershow.
    monthDate = picked.toString(QStringLiteral("yyyyMM"));
    monthDateString = picked.toString(QStringLiteral("yyyy年MM月"));
    setMonth(monthDate, QStringLiteral("  ") + monthDateString);
    // The old figures are cleared before the loads, so none stay beside the new caption. rankType
    // is untouched, and the ranking returns under the switches' current choice.
    delete rankScroll.data();
    clear(bars[1]);
    clear(bars[2]);
    clear(table);
    dataOnLoadStructure(QStringLiteral("month"));
    dataOnLoadD2();
    dataOnLoadChange(1);
    dataOnLoadChange(2);
}
