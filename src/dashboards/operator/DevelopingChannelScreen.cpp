/*
 * Runs the three by-channel screens from one base class, which owns the period, the channel type
 * and the channel table, while each subclass supplies its layout as traits and its own charts. A
 * request is built from the current period, type and pick, so these must be set before a load
 * starts. A new period or type empties the charts and reloads the table; a row picked there then
 * sets the channel and loads the charts. Emptying a panel also cancels its load, which keeps late
 * replies from filling it. Broadband adds teardown tables that follow the period but ignore the
 * type and the pick.
 */
#include "dashboards/operator/DevelopingChannelScreen.h"

#include "dashboards/operator/DashboardSegment.h"
#include "platform/DialogPresentation.h"
#include "platform/Pause.h"
#include "platform/Popover.h"
#include "platform/ViewDidLoad.h"

#include <QLabel>
#include <QPushButton>

#include <limits>

using namespace StatisticsDashboard;

namespace {

constexpr double kSegmentScale = 0.6;
const QRect kDateButtonFrame(330, 24, 200, 28); // points
const QRect kTypeButtonFrame(560, 24, 130, 28); // points
const QRect kLineButtonFrame(700, 24, 110, 28); // points
const QRect kBackButtonFrame(857, 22, 90, 30);  // points
const QString kOpeningBlanks = QStringLiteral("    ");
const QString kBlanks = QStringLiteral("  ");
constexpr double kSlideSeconds = 0.5;
constexpr int kOffScreen = 1024; // points

QPushButton* titleButton(QWidget* parent, const QRect& frame) {
    auto* button = new QPushButton(parent);
    button->setGeometry(frame);
    button->setStyleSheet(QStringLiteral("text-align: left; color: rgb(0,90,160);"));
    return button;
}

// A channel's figures by item, as the by-channel charts show them.
ChartData itemChart(const QList<QJsonObject>& records) {
    return Developing::growthChart(records, QString());
}

} // namespace

// The layout is built at once, so subclass constructors can already use panel(n) and add controls.
// Loading waits for the first show: by then the opener has called the setters, and the virtual
// loaders reach the subclass, which they would not do from this constructor.
DevelopingChannelScreen::DevelopingChannelScreen(const Traits& shape, QWidget* parent)
    : QWidget(parent), traits(shape) {
    buildLayout();
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void DevelopingChannelScreen::buildLayout() {
    resize(kScreenWidth, kScreenHeight);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(236, 240, 244));
    setPalette(background);
    for (int i = 0; i < traits.panelFrames.size(); ++i) {
        auto* panel = new QWidget(this);
        panel->setGeometry(traits.panelFrames.at(i));
        panel->setAutoFillBackground(true);
        QPalette white = panel->palette();
        white.setColor(QPalette::Window, Qt::white);
        panel->setPalette(white);
        // value(i) gives an empty string past the end of the titles, so a missing title simply
        // means no caption.
        if (!traits.panelTitles.value(i).isEmpty()) { // a table covers its panel from the corner
            auto* caption = new QLabel(traits.panelTitles.value(i), panel);
            caption->setGeometry(12, 10, 300, 24);
            caption->setStyleSheet(
                QStringLiteral("color: rgb(60,60,60); font-size: 15px; font-weight: bold;"));
        }
        panels.append(panel);
    }
    periodControl = new DashboardSegment({QStringLiteral("月"), QStringLiteral("日")},
                                         scaledAboutCentre(traits.segmentFrame, kSegmentScale), this);
    // Set before the signal is connected, and through the setter that does not report, so building
    // the layout starts no load.
    periodControl->setSelectedSegmentIndex(0);
    connect(periodControl, &DashboardSegment::valueChanged, this, &DevelopingChannelScreen::Selectbutton);
    dateButton = titleButton(this, kDateButtonFrame);
    connect(dateButton, &QPushButton::clicked, this, [this] { datepickershow(); });
    typeButton = titleButton(this, kTypeButtonFrame);
    // The lambda drops the bool that clicked carries; showPop's own parameter is a widget, and
    // without one the list opens at the type button.
    connect(typeButton, &QPushButton::clicked, this, [this] { showPop(); });
    back = new QPushButton(QStringLiteral("返回"), this);
    back->setGeometry(kBackButtonFrame);
    connect(back, &QPushButton::clicked, this, &DevelopingChannelScreen::canelToParent);
}

// The user and the period come first because the requests below read both. Without a usable
// hand-over the screen opens on the current month. No chart is loaded here, as no channel is
// picked yet.
void DevelopingChannelScreen::viewDidLoad() {
    user.userInfo(User::storedReply());
    DevelopingPeriod opened;
    if (!opened.takeHandOver(handOver)) {
        opened.setMonth(QDate::currentDate());
    }
    setPeriod(opened, kOpeningBlanks);
    // Only shows which period was handed over. Calling select() instead would report the change,
    // and Selectbutton would then replace the period and load everything a second time.
    periodControl->setSelectedSegmentIndex(current.isDay() ? 1 : 0);
    typeButton->setText(kBlanks + typeTitle);
    loadTable();
    loadPeriodPanels();
}

// Stores the period and retitles the date button but loads nothing; callers start the loads
// afterwards.
void DevelopingChannelScreen::setPeriod(const DevelopingPeriod& period, const QString& blanks) {
    current = period;
    dateButton->setText(blanks + period.title);
}

// Reads the period, type and pick at the moment of the call, so a request already built does not
// follow later changes. withChannel is for the charts and needs a pick made before.
Request DevelopingChannelScreen::channelRequest(const char* type, bool withChannel) const {
    Request request = operatorRequest(QString::fromLatin1(type), user, current.dateDay)
                          .arg(QLatin1StringView("channelTypeId"), typeId);
    if (withChannel) {
        request.arg(QLatin1StringView("channelId"), picked);
    }
    return request;
}

// ---- the table and the pick

void DevelopingChannelScreen::loadTable() {
    Request request = channelRequest(traits.tableType, false);
    // Looks at the first character, so the trait may be an empty string but never a null pointer.
    // The mobile screen sends period=month here, the other two send no period argument.
    if (*traits.tablePeriod) {
        request.arg(QLatin1StringView("period"), QString::fromLatin1(traits.tablePeriod));
    }
    loadPanel(panels.at(0), request, [this](const QList<QJsonObject>& records) {
        CustomTableView* built =
            placeTable(panels.at(0), table, traits.columns, 1, records, {}, traits.tableFrame);
        built->setIsCanClick(true);
        // The table has a separate delegate setter for each kind of screen, so the trait decides
        // which one gets this object. It is done after every placeTable, together with making the
        // rows clickable.
        switch (traits.receiver) {
        case Traits::Receiver::Mobile:
            built->setDevelopingChildViewControllerdelegate(this);
            break;
        case Traits::Receiver::Smartphone:
            built->setDevelopingSmartphoneChildViewControllerdelegate(this);
            break;
        case Traits::Receiver::Broadband:
            built->setDevelopingBroadbandChildViewControllerdelegate(this);
            break;
        }
        // Replaced together with the table, so that a tapped row is looked up in the records it
        // was drawn from.
        shownRecords = records;
    });
}

// The records go along with the table; until the next reply, viewAWillSendIdToViewB finds no row
// to accept.
void DevelopingChannelScreen::clearTable() {
    cancelPanel(panels.at(0));
    clear(table);
    shownRecords.clear();
}

// Row 1 shows record 0; a pick only counts for a row of the table shown.
void DevelopingChannelScreen::viewAWillSendIdToViewB(int rowIndex) {
    // Emptied before the row is checked, so a tap outside the records also removes the charts.
    // With three records, rows 1 to 3 are accepted and row 3 reads record 2, while rows 0 and 4
    // stop at the check.
    clearCharts();
    if (rowIndex < 1 || rowIndex > shownRecords.size()) {
        return;
    }
    // The key differs by screen: "channelId" for mobile and smartphones, "chennelId" for
    // broadband. A record without an id still overwrites the previous pick, but loads no charts.
    picked = label(shownRecords.at(rowIndex - 1), traits.channelIdKey);
    if (!picked.isEmpty()) {
        loadCharts();
    }
}

// ---- the period and the type

void DevelopingChannelScreen::reloadPeriod() {
    // All three groups are emptied before anything is requested, so no figures of the old period
    // stay beside the new ones. The pick itself is kept, but nothing reloads its charts until a
    // row is tapped again.
    clearCharts();
    clearTable();
    clearPeriodPanels();
    loadTable();
    loadPeriodPanels();
}

// Index 0 is the month and 1 the day; any other index leaves the period and the panels untouched.
// The change is made on a copy, which setPeriod then stores along with its title.
void DevelopingChannelScreen::Selectbutton(int index) {
    const QDate today = QDate::currentDate();
    DevelopingPeriod next = current;
    if (index == 0) {
        next.selectMonth(today);
    } else if (index == 1) {
        next.selectDay(today);
    } else {
        return;
    }
    setPeriod(next, kBlanks);
    reloadPeriod();
}

// The picker's start date and limits both come from the current period and the same reading of
// today. A chosen date goes on to btnToOk.
CalendarPopup* DevelopingChannelScreen::datepickershow() {
    const QDate today = QDate::currentDate();
    return openDatePicker(dateButton, current.pickerDate(today), current.pickerLimits(today),
                          [this](const QDate& date) { btnToOk(date); });
}

void DevelopingChannelScreen::btnToOk(const QDate& date) {
    DevelopingPeriod next = current;
    next.pick(date);
    setPeriod(next, kBlanks);
    reloadPeriod();
}

// The list starts at the first name, so a row of the popover is also the index into typeNames and
// typeIds. mid() stops at the end of the list, so broadband's maximum int simply offers every
// type.
Popover* DevelopingChannelScreen::showPop(QWidget* sender) {
    return openListPopover(sender ? sender : typeButton, typeNames.mid(0, traits.maxTypes),
                           [this](int row) { pickChannelType(row); });
}

void DevelopingChannelScreen::pickChannelType(int row) {
    // Names and ids arrive through separate setters and may differ in length, so the row is
    // checked against both as well as the maximum. With six names and ids and a maximum of 4, row
    // 3 passes and row 4 is refused.
    if (row < 0 || row >= traits.maxTypes || row >= typeNames.size() || row >= typeIds.size()) {
        return;
    }
    // The period panels are left as they are, since they do not depend on the type.
    clearCharts();
    clearTable();
    typeButton->setText(kBlanks + typeNames.at(row));
    // Must be set before loadTable, whose request reads it.
    typeId = typeIds.at(row);
    loadTable();
}

void DevelopingChannelScreen::canelToParent() {
    showDialogView(this, rect(), kOffScreen, 0, kSlideSeconds);
    // Removal waits as long as the slide lasts; removing the screen earlier would cut the movement
    // short.
    Pause::later(this, kSlideSeconds, [this] { removeView(this); });
}

// ---- the mobile line

DevelopingChildViewController::DevelopingChildViewController(QWidget* parent)
    : DevelopingChannelScreen(
          {QRect(150, 20, 200, 47),
           {{10, 70, 600, 400}, {620, 70, 327, 400}},
           {QString(), QStringLiteral("分项发展")},
           "channelMobileGrowth",
           "month",
           QLatin1StringView("channelId"),
           {{QLatin1StringView("channelName"), QStringLiteral("渠道"), 150},
            {QLatin1StringView("grownth"), QStringLiteral("发展数"), 100},
            {QLatin1StringView("perDateGrownth"), QStringLiteral("日均发展数"), 100},
            {QLatin1StringView("landGrownth"), QStringLiteral("落地发展数"), 100},
            {QLatin1StringView("perDateLandGrownth"), QStringLiteral("日均落地发展数"), 100},
            {QLatin1StringView("tearDown"), QStringLiteral("拆机数"), 100},
            {QLatin1StringView("perDateTearDown"), QStringLiteral("日均拆机数"), 100}},
           {{10, 10}, 580, 380},
           4,
           Traits::Receiver::Mobile},
          parent) {
    // The mobile line's channel types are fixed; the screen opens on the first.
    setChannelTypeArray({QStringLiteral("直销渠道"), QStringLiteral("实体渠道"), QStringLiteral("社会渠道"),
                         QStringLiteral("其他渠道")});
    // Matched to the names by position: row 2 of the list is the third name and sends id "3". The
    // type id and title set below must likewise stay a pair, as they serve the first load before
    // anything is chosen.
    setChannelTypeIdArray(
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    setChannelTypeId(QStringLiteral("1"));
    setChannelTypeTitle(QStringLiteral("直销渠道"));
    lineButton = titleButton(this, kLineButtonFrame);
    lineButton->setText(kBlanks + QStringLiteral("Corvex"));
    // Opens the same channel-type list as the type button, only anchored here. A choice retitles
    // the type button, not this one.
    connect(lineButton, &QPushButton::clicked, this, [this] { showPop(lineButton); });
}

// Skips the slide and the wait of canelToParent.
void DevelopingChildViewController::removeselfview() {
    removeView(this);
}

// The chart begins 60 points down its panel, which leaves room for the caption that ends at 34.
void DevelopingChildViewController::loadCharts() {
    loadPanel(panel(2), channelRequest("mobileCoefficient", true), [this](const QList<QJsonObject>& records) {
        ChartData figures = itemChart(records);
        figures.isNeedShowFloatData = true;
        placeColumnChart(panel(2), chart, QRect(0, 60, 280, 230), figures);
    });
}

// An emptied chart panel drops its load under way too: the chart of an earlier period, type or
// pick never lands under the table of the new one.
void DevelopingChildViewController::clearCharts() {
    cancelPanel(panel(2));
    clear(chart);
}

// ---- smartphones

DevelopingSmartphoneChildViewController::DevelopingSmartphoneChildViewController(QWidget* parent)
    : DevelopingChannelScreen(
          {QRect(120, 6, 200, 47),
           {{10, 60, 937, 210}, {10, 280, 320, 360}, {340, 280, 607, 360}},
           {QString(), QStringLiteral("新入网用户占比"), QStringLiteral("价位分布")},
           "smartphoneChannelOutband",
           "",
           QLatin1StringView("channelId"),
           {{QLatin1StringView("channelName"), QStringLiteral("渠道"), 150},
            {QLatin1StringView("total"), QStringLiteral("智能机出库数"), 120},
            {QLatin1StringView("newUser"), QStringLiteral("其中：新入网用户"), 120},
            {QLatin1StringView("newUserRate"), QStringLiteral("新入网用户占比"), 120},
            {QLatin1StringView("noneSmartOldUser"), QStringLiteral("其中：非智老用户"), 120},
            {QLatin1StringView("smartOldUser"), QStringLiteral("其中：智能机老用户"), 120}},
           {{10, 10}, 860, 190},
           4,
           Traits::Receiver::Smartphone},
          parent) {}

// The two panels load independently, each with its own request, so either chart can appear first.
// The rates are drawn on a 0~100 axis.
void DevelopingSmartphoneChildViewController::loadCharts() {
    loadPanel(panel(2), channelRequest("smartphoneNewUserRateCompare", true),
              [this](const QList<QJsonObject>& records) {
                  ChartData figures = itemChart(records);
                  figures.isNeedShowFloatData = true;
                  figures.chartYType = QStringLiteral("0~100");
                  placeColumnChart(panel(2), rateChart, QRect(0, 60, 280, 250), figures);
              });
    loadPanel(panel(3), channelRequest("smartphoneChannelPriceDistribute", true),
              [this](const QList<QJsonObject>& records) {
                  placeStackedChart(panel(3), priceChart, QRect(0, 60, 530, 250),
                                    Developing::ratingStacks(records));
              });
}

// Both loads are cancelled as well as both charts removed, since a pick starts the two together.
void DevelopingSmartphoneChildViewController::clearCharts() {
    cancelPanel(panel(2));
    cancelPanel(panel(3));
    clear(rateChart);
    clear(priceChart);
}

// ---- broadband

namespace {

// Built on the first call and then shared by both teardown tables, which differ only in their
// records.
const QList<TableColumn>& tearDownColumns() {
    static const QList<TableColumn> columns{
        {QLatin1StringView("gridName"), QStringLiteral("网格"), 120},
        {QLatin1StringView("total"), QStringLiteral("宽带总数"), 80},
        {QLatin1StringView("tearDownNum"), QStringLiteral("拆机数"), 80},
        {QLatin1StringView("tearDownRate"), QStringLiteral("拆机率"), 80},
    };
    return columns;
}

} // namespace

DevelopingBroadbandChildViewController::DevelopingBroadbandChildViewController(QWidget* parent)
    : DevelopingChannelScreen(
          {QRect(150, 20, 200, 47),
           {{10, 70, 500, 200}, {520, 70, 427, 260}, {10, 340, 463, 300}, {484, 340, 463, 300}},
           {QString(), QStringLiteral("融合率对比"), QString(), QString()},
           "bandChannelGrowth",
           "",
           QLatin1StringView("chennelId"),
           {{QLatin1StringView("chennelName"), QStringLiteral("渠道"), 120},
            {QLatin1StringView("total"), QStringLiteral("新装"), 60},
            {QLatin1StringView("mergeRate"), QStringLiteral("融合率"), 60},
            {QLatin1StringView("last30DayPerDate"), QStringLiteral("前30天日均新装"), 120}},
           {{10, 10}, 480, 180},
           std::numeric_limits<int>::max(),
           Traits::Receiver::Broadband},
          parent) {
    // Lies in the gap between the channel table's panel, which ends at 270, and the teardown panel
    // starting at 340. Its first item matches the initial tearDown value "1"; the two must agree,
    // because setting the index here reports nothing.
    orderControl = new DashboardSegment({QStringLiteral("拆机数"), QStringLiteral("拆机率")},
                                        scaledAboutCentre(QRect(20, 290, 200, 47), kSegmentScale), this);
    orderControl->setSelectedSegmentIndex(0);
    connect(orderControl, &DashboardSegment::valueChanged, this,
            &DevelopingBroadbandChildViewController::Selectbutton1);
}

// Only the merge-rate chart depends on the pick; the teardown tables are loaded by
// loadPeriodPanels instead.
void DevelopingBroadbandChildViewController::loadCharts() {
    loadPanel(panel(2), channelRequest("bandChannelMergeRateCompare", true),
              [this](const QList<QJsonObject>& records) {
                  ChartData figures = itemChart(records);
                  figures.isNeedShowData = false;
                  placeColumnChart(panel(2), mergeChart, QRect(0, 60, 300, 180), figures);
              });
}

void DevelopingBroadbandChildViewController::clearCharts() {
    cancelPanel(panel(2));
    clear(mergeChart);
}

void DevelopingBroadbandChildViewController::loadPeriodPanels() {
    loadTearDowns(0);
    loadTearDowns(1);
}

// Also runs when the order changes, so a reply in the old order cannot land in a table of the new
// one.
void DevelopingBroadbandChildViewController::clearPeriodPanels() {
    cancelPanel(panel(3));
    cancelPanel(panel(4));
    clear(tearDowns[0]);
    clear(tearDowns[1]);
}

// The teardowns count by month whatever the period: the month of a day.
void DevelopingBroadbandChildViewController::loadTearDowns(int which) {
    // Uses operatorRequest rather than channelRequest because no type or channel is sent. For
    // which = 0 the period is "3month" and the table goes to panel 3 and tearDowns[0]; for 1 it is
    // "month", panel 4 and tearDowns[1]. A tearDown of "1" asks for seq=num, any other value for
    // seq=rate.
    const Request request =
        operatorRequest(QStringLiteral("bandChannelTearDownSeq"), user, period().month(QDate::currentDate()))
            .arg(QLatin1StringView("period"), which == 0 ? QStringLiteral("3month") : QStringLiteral("month"))
            .arg(QLatin1StringView("seq"),
                 tearDown == QLatin1String("1") ? QStringLiteral("num") : QStringLiteral("rate"));
    QWidget* shownIn = panel(3 + which);
    loadPanel(shownIn, request, [this, shownIn, which](const QList<QJsonObject>& records) {
        placeTable(shownIn, tearDowns[which], tearDownColumns(), 1, records, {}, {{10, 10}, 400, 200});
    });
}

// The order is applied by the server, so a change means new requests for both tables. tearDown is
// set before they start because loadTearDowns reads it; the channel table and the merge chart stay
// as they are.
void DevelopingBroadbandChildViewController::Selectbutton1(int index) {
    if (index != 0 && index != 1) {
        return;
    }
    tearDown = index == 0 ? QStringLiteral("1") : QStringLiteral("2");
    clearPeriodPanels();
    loadPeriodPanels();
}
