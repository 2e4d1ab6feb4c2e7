/*
 * Shows four rotating counters and three figure panels, each filled by a load that draws when its
 * reply comes. On the first show viewDidLoad starts the counters, the timer and the panels.
 * showCounters stores the record in the settings and resets the rotation indexes; handleTimer then
 * reads that record on each tick and moves two counters on. The same indexes choose the query type
 * sent to the shell on a tap, so text and index must change together. The draw methods for the two
 * tables fill their arrays first and then create the table, whose data source calls read them
 * back.
 */
#include "shell/HomePageViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "managerhome/BUPOViewController.h"
#include "platform/BusyLayer.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"
#include "platform/ViewTags.h"
#include "shell/HomeCounters.h"
#include "shell/ManagerHPCLViewController.h"
#include "widgets/charts/Histogram_Point.h"
#include "widgets/tables/ActivityIndicator.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <cmath>
#include <utility>

namespace {

constexpr int kPageWidth = 957;     // points
constexpr int kPageHeight = 698;    // points
constexpr int kRotationMs = 2000;   // milliseconds between rotation steps
constexpr double kCoverPause = 1.0; // seconds the cover stays after the counters came
constexpr int kCounterY = 82;       // points
constexpr int kCounterHeight = 37;  // points
constexpr int kPanelRowHeight = 32; // points
constexpr int kPanelTableTop = 130; // points
const QPoint kStripOrigin(20, 570); // points
const QColor kRiseGreen(54, 204, 0);
const QString kFailure = PagingState::failureText();

// One rotating text: the format takes the figure found under the key in the counters' record, and
// qType goes to the shell when the text is tapped. The position in a group is the rotation index,
// so reordering a group moves the text and its tap target together.
struct Counter {
    const char* format;
    const char* key;
    const char* qType;
};

// The group sizes 5, 4, 2 and 3 are repeated as wrap limits in handleTimer. A group that grows or
// shrinks needs its limit changed too, or the text on show and the index used for a tap drift
// apart.
constexpr Counter kWarnings[] = {
    {"到期产品 %1 个", "qMaturityCust_int", "QMaturityServ"},
    {"欠费客户 %1 个", "qOweCust_int", "QMCustOwe"},
    {"预警用户 %1 个", "qWarnCust_int", "QWarnCust"},
    {"拆机用户 %1 个", "qDisassembleCust_int", "QDisassembleServ"},
    {"潜在用户 %1 个", "qPotentialCust_int", "QPotentialServ"},
};
constexpr Counter kMonth[] = {
    {"当月宽带 %1 个", "qTMonthBroadband_int", "QTMBroadband"},
    {"当月Corvex %1 个", "qTMonthCorvex_int", "QTMCorVex"},
    {"当月Iphone %1 个", "qServ4SNum_int", "QServ4S"},
    {"当月Orvid %1 个", "qTMonthOrvid_int", "QTMOrvid"},
};
constexpr Counter kWork[] = {
    {"待阅工单 %1 个", "qNeadReadWork_int", "QNReadWork"},
    {"待办工单 %1 个", "qNeadDoWork_int", "QNDoWork"},
};
constexpr Counter kTotals[] = {
    {"客户总数 %1 个", "qCustNum_int", "QMyCust"},
    {"用户总数 %1 个", "qServNum_int", "QMyServ"},
    {"网格总数 %1 个", "qGridNum_int", "QMyGrid"},
};

// The product lines of the chart and the assisted-sales table: label, reply key, list code.
struct ProductLine {
    const char* label;
    const char* key;
    const char* code;
};
// Rows 1 to 4 of the assisted-sales table map to entries 0 to 3 here, and the chart takes its
// values and categories in the same order.
constexpr ProductLine kLines[] = {
    {"Corvex", "corVex", "3"},
    {"宽带", "kuandai", "2"},
    {"固话", "guhua", "1"},
    {"Orvid", "orvid", "4"},
};

// The fall-ground rows: label, reply key, list code, list title.
struct LandRow {
    const char* label;
    const char* key;
    const char* code;
    const char* title;
};
// A row's number in the table is its index here. The rows 新增 and 减少 carry both codes of the rows
// beneath them, as 1,2 covers 1 and 2.
constexpr LandRow kLandRows[] = {
    {"新增", "xinZeng", "1,2", "落地新增"},
    {"    其中：新装", "xinZhuang", "1", "落地新装新增"},
    {"    其中：迁入", "qianRu", "2", "落地迁入新增"},
    {"减少", "jianShao", "3,4", "落地减少"},
    {"    其中：拆机", "chaiJi", "4", "落地拆机减少"},
    {"    其中：迁出", "yiChu", "3", "落地迁出减少"},
};

// Where the four counters stand once grown, left to right: each regrows from a
// point 20 points left of its place.
constexpr int kCounterX[] = {40, 270, 500, 730};      // points
constexpr int kCounterWidth[] = {160, 160, 160, 200}; // points
constexpr int kRegrowOffset = 20;                     // points
QRect counterPlace(int counter) {
    return QRect(kCounterX[counter], kCounterY, kCounterWidth[counter], kCounterHeight);
}

// Falls back to the group's first entry for an index out of range, so a tap still gets a query
// type.
template <size_t N> const Counter& counterAt(const Counter (&group)[N], int index) {
    return group[index >= 0 && index < int(N) ? index : 0];
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QRect& frame, int pointSize = 14) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(frame);
    QFont font = label->font();
    font.setPixelSize(pointSize);
    label->setFont(font);
    return label;
}

} // namespace

HomePageViewController::HomePageViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    // The loads and the timer wait for the first show, so a page that is built but not shown
    // starts neither.
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void HomePageViewController::buildLayout() {
    resize(kPageWidth, kPageHeight);
    setAutoFillBackground(true);
    const char* companions[] = {"我的预警", "当月业绩", "我的工单", "我的客户"};
    // Buttons 0 to 3 are the rotating counters and 4 to 7 the captions above them. Button 5 is
    // thus the caption of counter 1, and one handler serves both.
    for (int b = 0; b < 8; ++b) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("button%1").arg(b + 1));
        if (b < 4) {
            button->setGeometry(counterPlace(b));
        } else {
            button->setText(QString::fromUtf8(companions[b - 4]));
            button->setFlat(true);
            button->setGeometry(kCounterX[b - 4], 30, kCounterWidth[b - 4], 44);
        }
        buttons.append(button);
    }
    void (HomePageViewController::*handlers[])() = {
        &HomePageViewController::myWarning, &HomePageViewController::myPerformance,
        &HomePageViewController::myWork, &HomePageViewController::myCust};
    for (int b = 0; b < 4; ++b) {
        connect(buttons.at(b), &QPushButton::clicked, this, handlers[b]);
        connect(buttons.at(b + 4), &QPushButton::clicked, this, handlers[b]);
    }

    Histogram = new QWidget(this);
    Histogram->setObjectName(QStringLiteral("Histogram"));
    Histogram->setGeometry(20, 130, 400, 430);
    Co_marketingView = new QWidget(this);
    Co_marketingView->setObjectName(QStringLiteral("Co_marketingView"));
    Co_marketingView->setGeometry(430, 130, 255, 430);
    landView = new QWidget(this);
    landView->setObjectName(QStringLiteral("landView"));
    landView->setGeometry(692, 130, 255, 430);
    for (QWidget* panelView : {Histogram, Co_marketingView, landView}) {
        panelView->setAutoFillBackground(true);
        QPalette palette = panelView->palette();
        palette.setColor(QPalette::Window, QColor(0xf4, 0xf7, 0xfb));
        panelView->setPalette(palette);
    }
    labelprompt = makeLabel(Histogram, QStringLiteral("labelprompt"), QRect(10, 6, 320, 24));
    levelImage = makeLabel(Histogram, QStringLiteral("levelImage"), QRect(340, 2, 50, 32));

    // Beat and rank lines of the two figure panels: caption, value label, companion, rank label.
    struct Line {
        QWidget* panel;
        const char* caption;
        const char* beat;
        const char* companion;
        const char* rank;
    };
    // The object names are the link to drawAssist and drawLand, which find these labels by name
    // through label(); a name changed here alone would give them a null label.
    const Line lines[] = {
        {Co_marketingView, "宽带协销击败", "labelcomarking1", "labelco1", "labelcomarking2"},
        {Co_marketingView, "Corvex协销击败", "labelcomarking3", "labelco2", "labelcomarking4"},
        {landView, "宽带落地击败", "labelland1", "labella1", "labelland2"},
        {landView, "Corvex落地击败", "labelland3", "labella2", "labelland4"},
    };
    for (int l = 0; l < 4; ++l) {
        // The first line of each panel starts at 8 and the second at 68: l = 3 gives 1 × 60 + 8.
        // Its rank label ends at 68 + 28 + 24 = 120, above the table at 130.
        const int y = (l % 2) * 60 + 8;
        makeLabel(lines[l].panel, QString(), QRect(10, y, 130, 24))
            ->setText(QString::fromUtf8(lines[l].caption));
        makeLabel(lines[l].panel, QString::fromUtf8(lines[l].beat), QRect(140, y, 100, 24));
        makeLabel(lines[l].panel, QString::fromUtf8(lines[l].companion), QRect(10, y + 28, 130, 24))
            ->setText(QStringLiteral("排名"));
        makeLabel(lines[l].panel, QString::fromUtf8(lines[l].rank), QRect(140, y + 28, 100, 24));
    }

    bupo = new BUPOViewController(this);
    bupo->move(kStripOrigin);
    bupo->setDelegateHome(this);

    timer.setInterval(kRotationMs);
    connect(&timer, &QTimer::timeout, this, &HomePageViewController::handleTimer);
}

// The first show: the cover over the page while the counters load, the
// rotation timer, then the three panels, each on a load of its own.
void HomePageViewController::viewDidLoad() {
    // The cover goes up before the load starts and comes down through endLoading; the panels load
    // beside it and do not hold it up.
    BusyLayer::showOver(this);
    dataOnLoad();
    // The page owns the timer, so it stops with the page.
    timer.start();
    // Twenty-four hours back, so on the first of a month this names the last day of the month
    // before. It must be set before loadPanel, which puts it in each request.
    dayText = QDateTime::currentDateTime().addSecs(-86400).toString(QStringLiteral("yyyyMMdd"));
    // The last argument is the number of rows the draw method reads: four for the chart, two for
    // day and month, one for the land record.
    loadPanel(QStringLiteral("QManagerServAddChart"), Histogram, &HomePageViewController::drawChart, 4);
    loadPanel(QStringLiteral("QManagerAssistSalesServAdd"), Co_marketingView,
              &HomePageViewController::drawAssist, 2);
    loadPanel(QStringLiteral("QManagerFallGroundServAdd"), landView, &HomePageViewController::drawLand, 1);
}

// The counters ------------------------------------------------------------------

void HomePageViewController::dataOnLoad() {
    User user;
    // The ids are copied into the work by value, so it holds nothing of the page while it runs.
    user.userInfo(User::storedReply());
    // The cycle lookups go with the counters into the load's work: each waits on
    // the server, and the page must go on painting under its cover meanwhile.
    LoadRoad::start(
        this, QStringLiteral("counters"),
        [managerId = user.managerID, latnId = user.latnId] { return HomeCounters::fetch(managerId, latnId); },
        [this](const QJsonValue& reply) { showCounters(reply); });
}

void HomePageViewController::showCounters(const QJsonValue& reply) {
    // Only a reply that is no array counts as a failure; an empty array is stored and gives an
    // empty record, whose figures show as 0.
    countersFailed = !reply.isArray();
    if (countersFailed) {
        // What was stored belongs to an earlier load; a failure shows as one.
        SettingsStore::remove(SettingsKey::homeData);
        MessageStrip::flash(this, kFailure);
    } else {
        SettingsStore::setArray(SettingsKey::homeData, reply.toArray());
    }
    // Back to the first text of each group, to match the four titles set below; otherwise a tap
    // could open the list of another text.
    i = j = k = m = n = 0;
    const QJsonObject record = reply.toArray().at(0).toObject();
    buttonArray.clear();
    // The warning texts are built once here and kept, while handleTimer makes those of the other
    // three groups anew from the stored record.
    for (const Counter& counter : kWarnings) {
        buttonArray.append(QString::fromUtf8(counter.format).arg(figure(record, counter.key)));
    }
    buttons.at(0)->setText(buttonArray.at(0));
    buttons.at(1)->setText(QString::fromUtf8(kMonth[0].format).arg(figure(record, kMonth[0].key)));
    buttons.at(2)->setText(QString::fromUtf8(kWork[0].format).arg(figure(record, kWork[0].key)));
    buttons.at(3)->setText(QString::fromUtf8(kTotals[0].format).arg(figure(record, kTotals[0].key)));
    // The cover is lifted after success and failure alike, once the texts are in place.
    Pause::later(this, kCoverPause, [this] { endLoading(); });
}

void HomePageViewController::endLoading() {
    BusyLayer::hideOver(this);
}

QJsonObject HomePageViewController::storedRecord() const {
    return SettingsStore::array(SettingsKey::homeData).at(0).toObject();
}

// A counter figure: "0" for a blank value; "-" while the counters failed to
// come, so that a failure never reads as a count of nothing.
QString HomePageViewController::figure(const QJsonObject& record, const char* key) const {
    if (countersFailed && record.isEmpty()) {
        return QStringLiteral("-");
    }
    return StringUtil::toZeroString(record.value(QLatin1String(key)));
}

void HomePageViewController::handleTimer() {
    const QJsonObject record = storedRecord();
    auto texts = [&](const auto& group) {
        QStringList all;
        for (const Counter& counter : group) {
            all.append(QString::fromUtf8(counter.format).arg(figure(record, counter.key)));
        }
        return all;
    };
    // Ticks alternate: one moves the warnings and the work orders, the next the month and the
    // totals. With a tick every 2 seconds, a given counter changes every 4.
    if (i == 0) {
        rotate(0, buttonArray, j);
        rotate(2, texts(kWork), m);
    } else {
        rotate(1, texts(kMonth), k);
        rotate(3, texts(kTotals), n);
    }
    i = (i + 1) % 2;
    // rotate() shows the text after the current index, and the wrap brings the index back in step
    // with it. With five warnings, j = 3 shows text 4 and becomes 4; j = 4 shows text 0, becomes 5
    // and wraps to 0. After each tick myWarning therefore reads the entry on show.
    if (j >= 5) {
        j = 0;
    }
    if (k >= 4) {
        k = 0;
    }
    if (m >= 2) {
        m = 0;
    }
    if (n >= 3) {
        n = 0;
    }
}

// The counter's button grows from a point at (x - 20, 82) to its place showing the next text.
// Before the first reply the warning texts are not there yet: the title is empty.
void HomePageViewController::rotate(int counter, const QStringList& texts, int& index) {
    QPushButton* button = buttons.at(counter);
    const QRect place = counterPlace(counter);
    button->setGeometry(place.x() - kRegrowOffset, kCounterY, 0, 0);
    const int count = int(texts.size());
    button->setText(count == 0 ? QString() : texts.at(index + 1 < count ? index + 1 : 0));
    showDialogView(button, QRect(QPoint(0, 0), place.size()), place.x(), place.y());
    // The index moves on even without texts; showCounters sets it back to 0 when they arrive.
    index += 1;
}

int HomePageViewController::rotationIndex(char which) const {
    switch (which) {
    case 'i':
        return i;
    case 'j':
        return j;
    case 'k':
        return k;
    case 'm':
        return m;
    default:
        return n;
    }
}

QPushButton* HomePageViewController::counterButton(int number) const {
    // Numbers start at 1, as in the object names: 1 to 4 are the counters, 5 to 8 the captions,
    // and others give null.
    return buttons.value(number - 1);
}

// Taps -----------------------------------------------------------------------------

// A tap on a counter's place opens its list whatever frame of its regrow shows:
// the button is smaller than its place for half a second, and a press in the
// place that misses it lands here. The button looks pressed meanwhile and its
// click opens the list, as a press on the button itself does.
int HomePageViewController::counterPlacedAt(const QPoint& point) const {
    for (int counter = 0; counter < 4; ++counter) {
        if (counterPlace(counter).contains(point)) {
            return counter;
        }
    }
    return -1;
}

void HomePageViewController::mousePressEvent(QMouseEvent* event) {
    // A press with another mouse button, or away from the four places, leaves -1 and goes on to
    // the default handling.
    pressedCounter = event->button() == Qt::LeftButton ? counterPlacedAt(event->position().toPoint()) : -1;
    if (pressedCounter < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    buttons.at(pressedCounter)->setDown(true);
    event->accept();
}

void HomePageViewController::mouseReleaseEvent(QMouseEvent* event) {
    // Taking the value and clearing it in one step means that one press can open at most one list.
    const int pressed = std::exchange(pressedCounter, -1);
    if (pressed < 0 || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    QPushButton* button = buttons.at(pressed);
    button->setDown(false);
    event->accept();
    // A release outside the place cancels, as on an ordinary button: the pressed look is gone but
    // no click follows.
    if (counterPlace(pressed).contains(event->position().toPoint())) {
        button->click();
    }
}

void HomePageViewController::myWarning() {
    // The index is read at the moment of the tap, so the query type belongs to the text on show:
    // with j = 2 it is QWarnCust. Without a delegate the tap does nothing.
    if (auto* shell = delegate.get()) {
        shell->viewAWillDoThisActionQType(this, QString::fromUtf8(counterAt(kWarnings, j).qType));
    }
}

void HomePageViewController::myPerformance() {
    if (auto* shell = delegate.get()) {
        shell->viewAWillDoThisActionQType(this, QString::fromUtf8(counterAt(kMonth, k).qType));
    }
}

void HomePageViewController::myWork() {
    if (auto* shell = delegate.get()) {
        shell->viewAWillDoThisActionQType(this, QString::fromUtf8(counterAt(kWork, m).qType));
    }
}

void HomePageViewController::myCust() {
    if (auto* shell = delegate.get()) {
        shell->viewAWillDoThisActionQType(this, QString::fromUtf8(counterAt(kTotals, n).qType));
    }
}

void HomePageViewController::ShortcutWillDo() {
    if (auto* shell = delegate.get()) {
        shell->viewAWillDoThisActionQ();
    }
}

// Gives a figure without its sign; showRank relies on this, as its wording carries the direction.
// A JSON number is cut to its whole part, so -3.7 becomes 3, while a numeric string only loses its
// minus, so the text -3.7 becomes 3.7. Text that is no number keeps a leading dash.
QString HomePageViewController::nsnumbertonsstring(const QJsonValue& value) {
    if (value.isDouble()) {
        const double whole = std::trunc(value.toDouble());
        return QString::number(std::abs(qint64(whole)));
    }
    QString text = StringUtil::toZeroString(value);
    bool numeric = false;
    text.toDouble(&numeric);
    if (numeric && text.trimmed().startsWith(QLatin1Char('-'))) {
        text = text.trimmed().mid(1);
    }
    return text;
}

// The panels ----------------------------------------------------------------------------

void HomePageViewController::loadPanel(const QString& queryType, QWidget* panelView,
                                       void (HomePageViewController::*draw)(const QJsonObject&,
                                                                            const QJsonArray&),
                                       int records) {
    auto* spinner = new ActivityIndicator(panelView);
    spinner->setObjectName(QStringLiteral("panelSpinner"));
    spinner->setColor(Qt::blue);
    spinner->setGeometry(panelView->width() / 2 - 10, panelView->height() / 2 - 10, 20, 20);
    spinner->show();
    spinner->startAnimating();
    User user;
    user.userInfo(User::storedReply());
    const Request request =
        Request(QLatin1StringView("JSONData"), QStringLiteral("queryType=%1").arg(queryType))
            .arg(QLatin1StringView("managerId"), user.managerID)
            .arg(QLatin1StringView("latnId"), user.latnId)
            .arg(QLatin1StringView("dayStatCycleId"), dayText);
    // The reply may come after the spinner has been destroyed; the guarded pointer then reads as
    // null and the clean-up is skipped.
    QPointer<ActivityIndicator> spin(spinner);
    LoadRoad::start(
        this, queryType, [request] { return ApplicationGlobal().getInfo(request); },
        [this, spin, panelView, draw, records](const QJsonValue& reply) {
            if (spin) {
                spin->stopAnimating();
                spin->deleteLater();
            }
            // Element 0 is the panel's record, element 1 its rows; a reply that
            // lacks either, or has fewer rows than the panel reads, is a failure.
            const QJsonArray parts = reply.toArray();
            // Reading past the end of a JSON array gives an undefined value and not an error, so a
            // short reply, or one that is no array, turns into empty rows and fails the test
            // below.
            const QJsonArray rows = parts.at(1).toArray();
            bool whole = parts.at(0).isObject() && rows.size() >= records;
            // Each row the draw method will read is checked before it runs, so the draw methods
            // can index the rows without tests of their own.
            for (int r = 0; whole && r < records; ++r) {
                whole = rows.at(r).isObject();
            }
            if (!whole) {
                MessageStrip::flash(panelView, kFailure);
                return;
            }
            (this->*draw)(parts.at(0).toObject(), rows);
        });
}

// Rows 0 and 1 become the two groups, titled by their own targetName, and rows 2 and 3 the
// averages set beside them; loadPanel asks for four rows for this reason.
void HomePageViewController::drawChart(const QJsonObject& head, const QJsonArray& rows) {
    QPalette palette = labelprompt->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    labelprompt->setPalette(palette);
    labelprompt->setStyleSheet(QStringLiteral("background: #5b7fa8; padding-left: 4px;"));
    labelprompt->setText(head.value(QLatin1String("earlyWarning")).toString());
    const QString type = nsnumbertonsstring(head.value(QLatin1String("type")));
    // The first digit of the type picks the picture, but the picture numbers do not follow it: 11
    // and 12 give level2, 21 and 22 level3, 31 and 32 level1. Another type leaves the picture as
    // it was.
    if (type == QLatin1String("11") || type == QLatin1String("12")) {
        ImageResource::setImage(levelImage, QStringLiteral("homepage_level2.png"));
    } else if (type == QLatin1String("21") || type == QLatin1String("22")) {
        ImageResource::setImage(levelImage, QStringLiteral("homepage_level3.png"));
    } else if (type == QLatin1String("31") || type == QLatin1String("32")) {
        ImageResource::setImage(levelImage, QStringLiteral("homepage_level1.png"));
    }
    auto series = [&](int r) {
        QVariantList values;
        const QJsonObject record = rows.at(r).toObject();
        for (const ProductLine& line : kLines) {
            values.append(nsnumbertonsstring(record.value(QLatin1String(line.key))));
        }
        return values;
    };
    QStringList categories;
    for (const ProductLine& line : kLines) {
        categories.append(QString::fromUtf8(line.label));
    }
    // The old chart goes before the new one is made, so a redraw leaves a single chart in the
    // panel.
    delete histogramChart;
    // The chart keeps a margin of 5 % on each side of the panel below the warning line.
    const int top = labelprompt->geometry().bottom();
    const QRect area(0, top, Histogram->width(), Histogram->height() - top);
    // In the 400 by 430 panel the warning line ends at y 29, so the area is 400 by 401 and a
    // twentieth is 20 each way. The chart gets 360 by 361 points at (20, 49).
    const QRect frame =
        area.adjusted(area.width() / 20, area.height() / 20, -area.width() / 20, -area.height() / 20);
    histogramChart = new Histogram_Point(frame, Histogram);
    histogramChart->setGroupData({series(0), series(1)});
    histogramChart->setXAxisLabel(categories);
    histogramChart->setIsNeedShowData(true);
    histogramChart->setChartTitle({QStringLiteral("-月累计协销、落地情况-")});
    histogramChart->setGroupTitle(
        {nsnumbertonsstring(rows.at(0).toObject().value(QLatin1String("targetName"))),
         nsnumbertonsstring(rows.at(1).toObject().value(QLatin1String("targetName")))});
    histogramChart->setGroupaverageData({series(2), series(3)});
    histogramChart->setGroupaverageTitle({QStringLiteral("全市平均值")});
    histogramChart->show();
    // A child made later lies above its siblings, so the warning line and the level picture are
    // brought back over the chart.
    labelprompt->raise();
    levelImage->raise();
}

// The sign decides: -3 shows 下降3 in red, 3 shows 提升3 in green, and 0 shows 不变 with the companion
// label hidden. Fractions between -1 and 1 are cut to 0, and a string that is no whole number also
// counts as 0.
void HomePageViewController::showRank(QLabel* rank, QLabel* companion, const QJsonValue& value) {
    const int r = value.isDouble() ? int(value.toDouble()) : StringUtil::toZeroString(value).toInt();
    QFont font = rank->font();
    if (r == 0) {
        rank->setStyleSheet(QStringLiteral("color: grey;"));
        font.setPixelSize(13);
        rank->setFont(font);
        rank->setText(QStringLiteral("不变"));
        companion->hide();
        return;
    }
    // Shown again in case an earlier value of 0 hid it.
    companion->show();
    rank->setStyleSheet(r < 0 ? QStringLiteral("color: red;")
                              : QStringLiteral("color: %1;").arg(kRiseGreen.name()));
    rank->setText(
        (r < 0 ? QStringLiteral("下降%1") : QStringLiteral("提升%1")).arg(nsnumbertonsstring(value)));
}

void HomePageViewController::drawAssist(const QJsonObject& head, const QJsonArray& rows) {
    label(QStringLiteral("labelcomarking1"))
        ->setText(QStringLiteral("%1%").arg(nsnumbertonsstring(head.value(QLatin1String("assiWideBeat")))));
    label(QStringLiteral("labelcomarking3"))
        ->setText(QStringLiteral("%1%").arg(nsnumbertonsstring(head.value(QLatin1String("assiCdmaBeat")))));
    showRank(label(QStringLiteral("labelcomarking2")), label(QStringLiteral("labelco1")),
             head.value(QLatin1String("assiWideRank")));
    showRank(label(QStringLiteral("labelcomarking4")), label(QStringLiteral("labelco2")),
             head.value(QLatin1String("assiCdmaRank")));
    const QJsonObject day = rows.at(0).toObject();
    const QJsonObject month = rows.at(1).toObject();
    // Item 0 is the title row with an empty corner, so entry r of kLines lands in row r + 1;
    // cellForRow and the two tapgetList methods count on this.
    comarketingArray = {{QString(), nsnumbertonsstring(day.value(QLatin1String("targetName"))),
                         nsnumbertonsstring(month.value(QLatin1String("targetName")))}};
    for (const ProductLine& line : kLines) {
        comarketingArray.append(
            {QString::fromUtf8(line.label),
             QStringLiteral("%1个").arg(nsnumbertonsstring(day.value(QLatin1String(line.key)))),
             QStringLiteral("%1个").arg(nsnumbertonsstring(month.value(QLatin1String(line.key))))});
    }
    // This comes last, since makePanelTable reloads at once and reads the array just filled.
    comarketingTable = makePanelTable(Co_marketingView, kAssistTable);
}

void HomePageViewController::drawLand(const QJsonObject& head, const QJsonArray& rows) {
    label(QStringLiteral("labelland1"))
        ->setText(QStringLiteral("%1%").arg(nsnumbertonsstring(head.value(QLatin1String("manaWideBeat")))));
    label(QStringLiteral("labelland3"))
        ->setText(QStringLiteral("%1%").arg(nsnumbertonsstring(head.value(QLatin1String("manaCdmaBeat")))));
    showRank(label(QStringLiteral("labelland2")), label(QStringLiteral("labella1")),
             head.value(QLatin1String("manaWideRank")));
    showRank(label(QStringLiteral("labelland4")), label(QStringLiteral("labella2")),
             head.value(QLatin1String("manaCdmaRank")));
    const QJsonObject record = rows.at(0).toObject();
    landArray.clear();
    for (const LandRow& row : kLandRows) {
        landArray.append({QString::fromUtf8(row.label), QStringLiteral("%1个").arg(nsnumbertonsstring(
                                                            record.value(QLatin1String(row.key))))});
    }
    landTableView = makePanelTable(landView, kLandTable);
    // In this table a whole row is the tap target; the assisted-sales table has a button per
    // figure instead.
    connect(landTableView, &TableView::didSelectRow, this,
            [this](const IndexPath& index) { landRowSelected(index.row); });
}

TableView* HomePageViewController::makePanelTable(QWidget* panelView, int tag) {
    auto* table = new TableView(panelView);
    // The tag must be set before the data source and the reload, because numberOfRows and
    // cellForRow tell the two tables apart by it alone.
    setViewTag(table, tag);
    table->setGeometry(0, kPanelTableTop, panelView->width(), panelView->height() - kPanelTableTop);
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    table->setDataSource(this);
    table->reloadData();
    table->show();
    return table;
}

int HomePageViewController::numberOfRows(TableView* table, int) {
    return viewTag(table) == kAssistTable ? int(comarketingArray.size()) : int(landArray.size());
}

double HomePageViewController::heightForRow(TableView*, const IndexPath&) {
    return kPanelRowHeight;
}

TableViewCell* HomePageViewController::cellForRow(TableView* table, const IndexPath& index) {
    // A new cell each time instead of a reused one: the labels and buttons are added below, and a
    // reused cell would gather a second set beside the old ones.
    auto* cell = new TableViewCell(QStringLiteral("Cell"));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    QWidget* content = cell->contentView();
    if (viewTag(table) == kAssistTable) {
        const QStringList row = comarketingArray.value(index.row);
        makeLabel(content, QStringLiteral("column0"), QRect(10, 0, 80, kPanelRowHeight))
            ->setText(row.value(0));
        const Qt::Alignment alignments[] = {Qt::AlignCenter, Qt::AlignRight | Qt::AlignVCenter};
        for (int column = 1; column <= 2; ++column) {
            // Columns 1 and 2 start at 90 and 170 and end at 250, inside the 255-point panel.
            const QRect frame(90 + (column - 1) * 80, 0, 80, kPanelRowHeight);
            if (index.row == 0) {
                QLabel* title = makeLabel(content, QStringLiteral("column%1").arg(column), frame);
                title->setAlignment(alignments[column - 1]);
                title->setText(row.value(column));
                continue;
            }
            // A figure is a tap target: it opens the list behind it.
            auto* figureButton = new QPushButton(row.value(column), content);
            figureButton->setObjectName(QStringLiteral("column%1").arg(column));
            figureButton->setGeometry(frame);
            figureButton->setFlat(true);
            figureButton->setStyleSheet(
                QStringLiteral(
                    "QPushButton { color: #909090; border: none; text-align: %1; font-size: 14px; }")
                    .arg(column == 1 ? QStringLiteral("center") : QStringLiteral("right")));
            // The row is copied for the handler, since index is a reference that need not outlive
            // this call.
            const int tapped = index.row;
            connect(figureButton, &QPushButton::clicked, this,
                    [this, tapped, column] { column == 1 ? tapgetList1(tapped) : tapgetList2(tapped); });
        }
        return cell;
    }
    const QStringList row = landArray.value(index.row);
    makeLabel(content, QStringLiteral("column0"), QRect(10, 0, 120, kPanelRowHeight))->setText(row.value(0));
    QLabel* value = makeLabel(content, QStringLiteral("column1"), QRect(130, 0, 120, kPanelRowHeight));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setStyleSheet(QStringLiteral("color: #909090;"));
    value->setText(row.value(1));
    return cell;
}

void HomePageViewController::tapgetList1(int row) {
    // Row 0 is the title row, hence the shift by one: row 2 gives 宽带, code 2 and the title
    // 协销宽带日新增.
    if (row >= 1 && row <= 4) {
        const ProductLine& line = kLines[row - 1];
        openList({QStringLiteral("co_marketing_day"), QString::fromUtf8(line.code),
                  QStringLiteral("协销%1日新增").arg(QString::fromUtf8(line.label))});
    }
}

void HomePageViewController::tapgetList2(int row) {
    // The same rows as in tapgetList1, but for the month column: row 4 gives Orvid, code 4 and the
    // title 协销Orvid月新增.
    if (row >= 1 && row <= 4) {
        const ProductLine& line = kLines[row - 1];
        openList({QStringLiteral("co_marketing_month"), QString::fromUtf8(line.code),
                  QStringLiteral("协销%1月新增").arg(QString::fromUtf8(line.label))});
    }
}

void HomePageViewController::landRowSelected(int row) {
    // There is no title row here, so the row is the index itself: row 0 opens 落地新增 with the codes
    // 1,2.
    if (row >= 0 && row < int(std::size(kLandRows))) {
        openList({QStringLiteral("land"), QString::fromUtf8(kLandRows[row].code),
                  QString::fromUtf8(kLandRows[row].title)});
    }
}

// The list slides in from the right over the whole page; it closes itself.
void HomePageViewController::openList(const QStringList& typeArray) {
    hplc = new ManagerHPCLViewController(this);
    hplc->setTypeArray(typeArray);
    // An x of 1024 lies right of the 957-point page, so the list is out of view until
    // showDialogView slides it to 0.
    hplc->setGeometry(1024, 0, hplc->width(), hplc->height());
    hplc->show();
    hplc->raise();
    showDialogView(hplc, QRect(0, 0, hplc->width(), hplc->height()), 0, 0);
}

QWidget* HomePageViewController::panel(int number) const {
    switch (number) {
    case 1:
        return Histogram;
    case 2:
        return Co_marketingView;
    default:
        return landView;
    }
}

QString HomePageViewController::levelImageName() const {
    return ImageResource::imageName(levelImage);
}

QLabel* HomePageViewController::label(const QString& name) const {
    // The search covers all descendants and gives null when no name matches; the draw methods use
    // the result without a test.
    return findChild<QLabel*>(name);
}
