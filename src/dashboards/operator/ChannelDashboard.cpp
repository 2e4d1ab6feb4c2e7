/*
 * Drives a statistics page of four panels, three with column charts and one with a scrolling line
 * chart, as a base for two pages that differ in the traits they pass and in their navigation. On
 * first show it sets the period to yesterday, reads the user and requests each panel; the records
 * then go to reloadColumns or reloadLeftDown. Choosing another segment or date sets a new period
 * and requests the panels again. The period has to be set before any loading, because dataOnLoad
 * reads it while preparing a request.
 */
#include "dashboards/operator/ChannelDashboard.h"

#include "core/ApplicationGlobal.h"
#include "dashboards/operator/DashboardSegment.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/Pause.h"
#include "platform/ScrollView.h"
#include "platform/ViewDidLoad.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

using namespace StatisticsDashboard;

namespace {

const QSize kScreen(957, 698);                       // points
// The position in this array is the panel number that dataOnLoad and reloadColumns branch on, so
// reordering the frames means changing those branches too.
const QRect kPanelFrames[] = {{10, 80, 463, 305},    // points: new users
                              {484, 80, 463, 305},   // teardowns
                              {10, 390, 650, 300},   // monthly income
                              {670, 390, 277, 300}}; // branch, county, area
const QRect kChartFrame(0, 60, 430, 250);            // points, before the 0.9 scale
const QRect kLineScrollFrame(13, 43, 624, 240);      // points
constexpr int kLineHeight = 240;                     // points
constexpr int kLinePx = 620;                         // points the line spreads its months over
constexpr int kMinLineWidth = 400;                   // points
const QRect kDateButtonFrame(240, 38, 200, 28);      // points
const QRect kBackButtonFrame(857, 38, 90, 30);       // points
// Shrinks the 200 by 47 frame of the period control to about 120 by 28 points.
constexpr double kSegmentScale = 0.6;
constexpr double kSlideSeconds = 0.5;
constexpr int kOffScreen = 1024; // points

} // namespace

ChannelDashboard::ChannelDashboard(const Traits& shape, QWidget* parent) : QWidget(parent), traits(shape) {
    buildLayout();
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

Request ChannelDashboard::channelRequest(const QString& latnId) {
    // The network id stands where a servlet would; the builder adds the "?" before the log suffix.
    const QByteArray id = Request::escape(latnId).toUtf8();
    return Request(QLatin1StringView(id));
}

int ChannelDashboard::lineWidth(int months, int extra) {
    // Thirty points a month plus the page's extra, but at least 400. With an extra of 40, twelve
    // months give exactly 400 and thirteen give 430; no months at all still give 400.
    const int width = 30 * months + extra;
    return width > kMinLineWidth ? width : kMinLineWidth;
}

void ChannelDashboard::buildLayout() {
    resize(kScreen);
    setAutoFillBackground(true);
    const QString titles[] = {QStringLiteral("新增用户"), QStringLiteral("拆机用户"),
                              QStringLiteral("月收入"), QStringLiteral("支局、县区局、全区")};
    for (int i = 0; i < 4; ++i) {
        panels[i] = new QWidget(this);
        panels[i]->setGeometry(kPanelFrames[i]);
        auto* caption = new QLabel(titles[i], panels[i]);
        caption->setGeometry(12, 10, 300, 24);
    }
    periodControl = new DashboardSegment({QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日")},
                                         scaledAboutCentre(traits.segmentFrame, kSegmentScale), this);
    // Index 2 is the day, matching the period viewDidLoad sets. It is selected before the signal
    // is connected, so this first choice does not run Selectbutton and load panels before the page
    // is shown.
    periodControl->setSelectedSegmentIndex(2);
    connect(periodControl, &DashboardSegment::valueChanged, this, &ChannelDashboard::Selectbutton);
    dateButton = new QPushButton(this);
    dateButton->setGeometry(kDateButtonFrame);
    dateButton->setStyleSheet(QStringLiteral("text-align: left; color: rgb(0,90,160);"));
    connect(dateButton, &QPushButton::clicked, this, [this] { datepickershow(); });
}

void ChannelDashboard::viewDidLoad() {
    // Period and user both come before the loop, since the requests are built from them.
    setPeriod(OperatorPeriod::of(OperatorPeriod::Day, OperatorPeriod::yesterday(QDate::currentDate())));
    user.userInfo(User::storedReply());
    for (int panel = 0; panel < 4; ++panel) {
        dataOnLoad(panel);
    }
}

void ChannelDashboard::setPeriod(const OperatorPeriod& period) {
    // The period and the button's text change together here, so the date on show is the one the
    // next requests use.
    current = period;
    dateButton->setText(period.title);
}

void ChannelDashboard::dataOnLoad(int panel) {
    // Captured by value with the callback: the user may switch the period before the reply
    // arrives, and the chart is to be drawn for the mode it was requested in.
    const OperatorPeriod::Code mode = current.code();
    auto build = [this, panel, mode](const QList<QJsonObject>& records) {
        if (panel == 2) {
            reloadLeftDown(records);
        } else {
            reloadColumns(panel, records, mode);
        }
    };
    // With this trait the teardown panel has a request of its own that carries the day. The other
    // panels use channelRequest, built from the network id, and each picks its own fields from the
    // records.
    if (panel == 1 && traits.totalDept) {
        loadPanel(panels[panel], operatorRequest(QStringLiteral("totalDept"), user, current.dateDay), build);
        return;
    }
    loadPanel(panels[panel], channelRequest(user.latnId), build);
}

void ChannelDashboard::reloadColumns(int panel, const QList<QJsonObject>& records,
                                     OperatorPeriod::Code mode) {
    // The line chart of panel 2 is not kept in charts, so panel 3 takes slot 2 while panels 0 and
    // 1 keep their own numbers.
    const int slot = panel == 3 ? 2 : panel;
    ChartData figures;
    if (panel == 0) {
        figures = columnData(records, {QLatin1StringView("newUser"), QLatin1StringView("perDateNew")},
                             QLatin1StringView("productType"));
    } else if (panel == 1) {
        figures = columnData(records,
                             {QLatin1StringView("activeTearDown"), QLatin1StringView("perDateTearDown"),
                              QLatin1StringView("deptTearDown")},
                             QLatin1StringView("productType"));
        // The mode is the one captured when the request was made, not the period selected by the
        // time the records arrive.
        if (mode != OperatorPeriod::Day) {
            figures.removeLine = QStringLiteral("2");
        }
    } else {
        figures = columnData(
            records,
            {QLatin1StringView("subStation"), QLatin1StringView("county"), QLatin1StringView("allarea")},
            QLatin1StringView("productType"));
        figures.isNeedShowData = false;
    }
    makeTappable(placeColumnChart(panels[panel], charts[slot], kChartFrame, figures));
}

void ChannelDashboard::reloadLeftDown(const QList<QJsonObject>& records) {
    // There is a single series. Each record adds one value and one month label in the same pass,
    // so both lists keep the same length and order.
    ChartGroups series(1);
    QStringList months;
    for (const QJsonObject& record : records) {
        series[0].append(chartValue(record, QLatin1StringView("monthlyIncome")));
        months.append(label(record, QLatin1StringView("cycleMonth")));
    }
    const int width = lineWidth(int(records.size()), traits.lineExtra);
    auto* scroll = new ScrollView(panels[2]);
    scroll->setGeometry(kLineScrollFrame);
    scroll->setContentSize(QSizeF(width, kLineHeight));
    auto* chart = new lineChartView(QRect(0, 0, width, kLineHeight));
    chart->setDataArray(series);
    chart->setGroupData(series);
    chart->setXAxisLabel(months);
    chart->setPx(kLinePx);
    chart->setColor2(QColor::fromRgbF(237 / 255.0, 83 / 255.0, 57 / 255.0));
    chart->setColor1(QColor::fromRgbF(0, 135 / 255.0, 55 / 255.0));
    scroll->addContentSubview(chart, QRectF(0, 0, width, kLineHeight));
    // The old scroll view goes only after the new one has been built. On the first load the
    // pointer is null, and deleting null does nothing.
    delete lineScroll.data();
    lineScroll = scroll;
    line = chart;
    scroll->show();
    makeTappable(chart);
}

void ChannelDashboard::makeTappable(QWidget* chart) {
    // A null chart is accepted, so reloadColumns can pass on the result of placeColumnChart
    // unchecked. On a page that is not tappable no filter is installed.
    if (traits.tappable && chart) {
        chart->installEventFilter(this);
    }
}

bool ChannelDashboard::eventFilter(QObject* watched, QEvent* event) {
    // A release on the line chart or on one of the column charts opens the child page and is
    // consumed. Other events, presses included, take the normal path, and so does a release on a
    // chart these members no longer point to.
    if (event->type() == QEvent::MouseButtonRelease && traits.tappable &&
        (watched == line || std::find(charts.begin(), charts.end(), watched) != charts.end())) {
        JumpToChildView();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the period

void ChannelDashboard::Selectbutton(int index) {
    // Any index other than 0 and 1 counts as the day.
    const OperatorPeriod::Code code = index == 0   ? OperatorPeriod::Year
                                      : index == 1 ? OperatorPeriod::Month
                                                   : OperatorPeriod::Day;
    // The new period starts from yesterday again, so a date picked earlier is dropped when the
    // segment changes.
    setPeriod(OperatorPeriod::of(code, OperatorPeriod::yesterday(QDate::currentDate())));
    reloadAll();
}

void ChannelDashboard::reloadAll() {
    // The column charts are cleared at once, so they do not show figures of the former period
    // while the requests run. The line chart stays until reloadLeftDown has its replacement ready.
    for (QPointer<NTChartView>& chart : charts) {
        clear(chart);
    }
    for (int panel : {1, 3, 0, 2}) {
        dataOnLoad(panel);
    }
}

CalendarPopup* ChannelDashboard::datepickershow() {
    // No date can be picked for a year, so the user gets a hint and the caller gets null.
    if (current.code() == OperatorPeriod::Year) {
        AlertPresenter::tip(this, QStringLiteral("请选择月、日选项！"));
        return nullptr;
    }
    // The picker opens on yesterday, not on the period shown.
    const QDate today = QDate::currentDate();
    // The limits depend on whether a month or a day is being picked; the picked date comes back
    // through btnToOk.
    return openDatePicker(dateButton, OperatorPeriod::yesterday(today),
                          PickerLimits::of(current.code(), today),
                          [this](const QDate& picked) { btnToOk(picked); });
}

void ChannelDashboard::btnToOk(const QDate& picked) {
    // Keeps the kind of period and changes only its date, so a date picked in month mode gives the
    // period of that month.
    setPeriod(OperatorPeriod::of(current.code(), picked));
    reloadAll();
}

// ---- the two pages

SecretaryChannelViewController::SecretaryChannelViewController(QWidget* parent)
    : ChannelDashboard({QRect(20, 30, 200, 47), 40, false, true}, parent) {}

void SecretaryChannelViewController::JumpToChildView() {
    // A new child page is made for each tap, parented to this page. It starts at x 1024, outside
    // the 957-point width, and slides in to 0; the child member follows the latest one.
    auto* opened = new ChannelChildViewController(this);
    opened->setGeometry(kOffScreen, 0, opened->width(), opened->height());
    opened->show();
    opened->raise();
    child = opened;
    showDialogView(opened, QRect(0, 0, opened->width(), opened->height()), 0, 0, kSlideSeconds);
}

ChannelChildViewController::ChannelChildViewController(QWidget* parent)
    : ChannelDashboard({QRect(100, 15, 200, 47), 50, true, false}, parent) {
    // The base constructor has already built the panels, so this button is the last child and lies
    // above them.
    back = new QPushButton(QStringLiteral("返回"), this);
    back->setGeometry(kBackButtonFrame);
    connect(back, &QPushButton::clicked, this, &ChannelChildViewController::canelToParent);
}

void ChannelChildViewController::canelToParent() {
    showDialogView(this, rect(), kOffScreen, 0, kSlideSeconds);
    // Removal waits as long as the slide takes; done at once, it would make the page vanish before
    // it had moved out of view.
    Pause::later(this, kSlideSeconds, [this] { removeView(this); });
}
