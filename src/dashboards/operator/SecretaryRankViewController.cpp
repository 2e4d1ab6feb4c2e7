/*
 * Shows three ranking tables for one statistics month, each filled by its own request. The first
 * show reads the stored user and obtains the month, and only then loads the tables, because every
 * request carries both. After that, a change reloads only what depends on it: the peer control the
 * first table, a picked month the first and third. One zero-based panel index ties together the
 * frames, the table specs, the panel widgets and the tables, so those lists must keep the same
 * order.
 */
#include "dashboards/operator/SecretaryRankViewController.h"

#include "dashboards/operator/DashboardSegment.h"
#include "dashboards/operator/StatisticsDashboard.h"
#include "platform/DialogPresentation.h"
#include "platform/Pause.h"
#include "platform/Popover.h"
#include "platform/ViewDidLoad.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace StatisticsDashboard;

namespace {

// The parent screen is 698 points high and places its pages 50 points down, which leaves 698 - 50
// = 648 for this one.
const QSize kScreen(957, 648);                       // points
// Indexed by panel, in the order of panelSpecs(). The lower right panel ends at 365 + 280 = 645,
// just inside the 648-point height.
const QRect kPanelFrames[] = {{10, 80, 550, 400},    // points: total ranking
                              {570, 80, 300, 280},   // ranking change
                              {570, 365, 300, 280}}; // score comparison
const QRect kSegmentFrame(130, 38, 200, 47);         // points, before the 0.6 scale
const QRect kDateButtonFrame(300, 45, 200, 30);      // points
const QRect kChannelButtonFrame(520, 45, 100, 30);   // points
const QRect kBackButtonFrame(857, 45, 90, 30);       // points
const QSize kChannelListSize(150, 170);              // points
constexpr int kChannelRowHeight = 32;                // points
constexpr int kMonthReach = 360;                     // days back the picker offers
constexpr double kBackSeconds = 0.5;
// Lies beyond the 957-point width, so a page moved to this x has left the screen completely.
constexpr int kOffScreen = 1024; // points

// The type goes into the request as the name of the ranking. The frame is relative to the panel,
// not the screen: 530 by 380 at (10, 10) leaves a 10-point margin on every side of the 550 by 400
// panel.
struct PanelSpec {
    const char* type;
    TableFrame frame;
    QList<TableColumn> columns;
};

// Built on the first call and shared afterwards, so the returned reference stays valid. The keys
// of the columns must match the field names in the reply's records.
const QList<PanelSpec>& panelSpecs() {
    static const QList<PanelSpec> specs{
        {"totalRanking",
         {{10, 10}, 530, 380},
         {{QLatin1StringView("subStation"), QStringLiteral("支局"), 60},
          {QLatin1StringView("inCome"), QStringLiteral("收入"), 60},
          {QLatin1StringView("mobile"), QStringLiteral("Corvex"), 60},
          {QLatin1StringView("smartPhone"), QStringLiteral("智能机"), 60},
          {QLatin1StringView("band"), QStringLiteral("宽带"), 60},
          {QLatin1StringView("orvid"), QStringLiteral("Orvid"), 60},
          {QLatin1StringView("totalScore"), QStringLiteral("总分"), 60},
          {QLatin1StringView("localRanking"), QStringLiteral("本市排名"), 60},
          {QLatin1StringView("totalProvinceRanking"), QStringLiteral("全省排名"), 60}}},
        {"rankingChanging",
         {{10, 10}, 280, 260},
         {{QLatin1StringView("month"), QStringLiteral("月度"), 0},
          {QLatin1StringView("localRankChange"), QStringLiteral("本市排名"), 60},
          {QLatin1StringView("provinceRankChange"), QStringLiteral("全省排名"), 60}}},
        {"compareScore",
         {{10, 10}, 280, 260},
         {{QLatin1StringView("compareItem"), QStringLiteral("产品"), 60},
          {QLatin1StringView("mobile"), QStringLiteral("Corvex"), 50},
          {QLatin1StringView("smartPhone"), QStringLiteral("智能机"), 50},
          {QLatin1StringView("band"), QStringLiteral("宽带"), 50},
          {QLatin1StringView("orvid"), QStringLiteral("Orvid"), 50}}},
    };
    return specs;
}

} // namespace

SecretaryRankViewController::SecretaryRankViewController(QWidget* parent) : QWidget(parent) {
    // The widgets must exist before the first show, since viewDidLoad writes the date button's
    // title and loads into the panels.
    buildLayout();
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void SecretaryRankViewController::buildLayout() {
    resize(kScreen);
    setAutoFillBackground(true);
    for (int i = 0; i < 3; ++i) {
        panels[i] = new QWidget(this);
        panels[i]->setGeometry(kPanelFrames[i]);
    }
    peerControl = new DashboardSegment({QStringLiteral("同分局"), QStringLiteral("同档")},
                                       scaledAboutCentre(kSegmentFrame, 0.6), this);
    // Set before the connection is made, so the initial choice cannot reach Selectbutton and start
    // a load while the month is still empty.
    peerControl->setSelectedSegmentIndex(0);
    connect(peerControl, &DashboardSegment::valueChanged, this, &SecretaryRankViewController::Selectbutton);

    dateButton = new QPushButton(this);
    dateButton->setGeometry(kDateButtonFrame);
    dateButton->setStyleSheet(QStringLiteral("text-align: left; padding-left: 20px; color: rgb(0,90,160);"));
    connect(dateButton, &QPushButton::clicked, this, [this] { datepickershow(); });
    channelTypes = new QPushButton(QStringLiteral("渠道类型"), this);
    channelTypes->setGeometry(kChannelButtonFrame);
    connect(channelTypes, &QPushButton::clicked, this, [this] { showPop(); });
    back = new QPushButton(QStringLiteral("返回"), this);
    back->setGeometry(kBackButtonFrame);
    connect(back, &QPushButton::clicked, this, &SecretaryRankViewController::canelToParent);
}

void SecretaryRankViewController::viewDidLoad() {
    // Must precede the loads: each request is built from the user, and reload compares areaID with
    // the records to find the own rows.
    user.userInfo(User::storedReply());
    // The loads wait inside the callback because dataOnLoad reads statMonth, which is empty until
    // setMonth has run.
    loadStatMonth(this, [this](const QString& month) {
        setMonth(month);
        for (int panel = 0; panel < 3; ++panel) {
            dataOnLoad(panel);
        }
    });
}

void SecretaryRankViewController::setMonth(const QString& month) {
    statMonth = month;
    dateButton->setText(monthTitle(month).trimmed());
}

// Counts panels from 0, whereas the public panel() and customView() count from 1: panel 0 here is
// customView(1).
void SecretaryRankViewController::dataOnLoad(int panel) {
    Request request = operatorRequest(QString::fromLatin1(panelSpecs().at(panel).type), user, statMonth);
    // Only the total ranking is asked for by peer group. The control's index is shifted by one:
    // segment 0 sends "1", segment 1 sends "2".
    if (panel == 0) {
        request.arg(QLatin1StringView("type"), QString::number(peerControl->selectedSegmentIndex() + 1));
    }
    loadPanel(panels[panel], request,
              [this, panel](const QList<QJsonObject>& records) { reload(panel, records); });
}

void SecretaryRankViewController::reload(int panel, const QList<QJsonObject>& records) {
    // The own branch's rows of the total ranking; row 0 is the header.
    QStringList highlight;
    // Every matching record is marked, not just the first. Matches at records 0 and 4 give "1" and
    // "5"; with no match the list stays empty.
    if (panel == 0) {
        for (int i = 0; i < records.size(); ++i) {
            if (label(records.at(i), QLatin1StringView("areaId")) == user.areaID) {
                highlight.append(QString::number(i + 1));
            }
        }
    }
    const PanelSpec& spec = panelSpecs().at(panel);
    placeTable(panels[panel], tables[panel], spec.columns, 1, records, highlight, spec.frame);
}

// The index is ignored because dataOnLoad reads the selection from the control itself. The old
// table goes first, so rows of the previous peer group do not stand under the new choice while the
// reply is awaited.
void SecretaryRankViewController::Selectbutton(int) {
    clear(tables[0]);
    dataOnLoad(0);
}

CalendarPopup* SecretaryRankViewController::datepickershow() {
    const QDate today = QDate::currentDate();
    const OperatorPeriod shown{QStringLiteral("2"), statMonth, QString()};
    // Only the lower limit comes from daysBack; the upper one is today, so no future month can be
    // picked.
    return openDatePicker(dateButton, shown.pickerDate(today),
                          {PickerLimits::daysBack(kMonthReach, today).minimum, today},
                          [this](const QDate& picked) { btnToOk(picked); });
}

void SecretaryRankViewController::btnToOk(const QDate& picked) {
    // Only year and month are kept: any day of March 2024 gives "202403". This must come before
    // the loads below, which read the new statMonth.
    setMonth(picked.toString(QStringLiteral("yyyyMM")));
    // The ranking change does not depend on the month: it keeps its table.
    clear(tables[0]);
    clear(tables[2]);
    dataOnLoad(0);
    dataOnLoad(2);
}

Popover* SecretaryRankViewController::showPop() {
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const QStringList types{QStringLiteral("直销渠道"), QStringLiteral("实体渠道"),
                            QStringLiteral("社会渠道"), QStringLiteral("其他渠道 ")};
    for (int row = 0; row < types.size(); ++row) {
        auto* item = new QPushButton(types.at(row), list);
        item->setFixedHeight(kChannelRowHeight);
        item->setFlat(true);
        item->setStyleSheet(QStringLiteral("text-align: left; padding-left: 10px; font-size: 12px;"));
        // The row is captured by value, as the loop variable is gone by the time the button is
        // clicked.
        connect(item, &QPushButton::clicked, this, [this, row] { pickChannelType(row); });
        rows->addWidget(item);
    }
    // Four rows of 32 points fill 128 of the list's 170; the stretch takes the other 42 and keeps
    // the rows together at the top.
    rows->addStretch();
    popover = new Popover(list);
    popover->setContentSize(kChannelListSize);
    popover->presentFromWidget(channelTypes, Popover::ArrowOnTop);
    return popover;
}

// The channel type is not a parameter of any ranking: a pick only empties the panels, and
// the loads still under way go with them so that no table comes back.
void SecretaryRankViewController::pickChannelType(int) {
    // The pointer is null if the list was never opened or has been destroyed, so a call without an
    // open list still empties the panels.
    if (popover) {
        popover->dismiss();
    }
    for (int i = 0; i < 3; ++i) {
        cancelPanel(panels[i]);
        clear(tables[i]);
    }
}

void SecretaryRankViewController::canelToParent() {
    showDialogView(this, rect(), kOffScreen, 0, kBackSeconds);
    // The removal waits as long as the slide lasts, otherwise the page would vanish before it had
    // moved out. Once the page is gone, the parent screen no longer counts it as open and can
    // create it again.
    Pause::later(this, kBackSeconds, [this] { removeView(this); });
}
