/*
 * Runs a screen of income figures for one area, with a name bar over three panels: yearly key
 * figures, a monthly line chart and a table by month. The first showing reads the user's ids and
 * starts one load per panel. Each load builds its requests from the current ids, fetches through
 * loadPanel and hands the reply to a reload method that fills only its own panel. Picking another
 * area changes the shared area id and runs the same three loads again. The area id has to be set
 * before the screen is first shown, since the loads copy it into their requests.
 */
#include "managerhome/ZQAreaFeeController.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "managerhome/AreaScreenParts.h"
#include "platform/Popover.h"
#include "platform/ScrollView.h"
#include "platform/ViewDidLoad.h"
#include "widgets/charts/ChartMath.h"
#include "widgets/charts/lineChartView.h"
#include "widgets/tables/CustomTableView.h"
#include "widgets/tables/MessageStrip.h"

#include <QDate>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

using namespace AreaScreenParts;

namespace {

const QRect kLeftUpFrame(10, 45, 285, 290);  // points
const QRect kIncomeFrame(305, 45, 642, 290); // points
// The right edge, 305 + 642 = 947, lines up with that of the lower panel, 10 + 937.
const QRect kDownFrame(10, 340, 937, 355);   // points
// Measured inside the income panel, not the screen: 13 + 624 = 637 and 43 + 240 = 283, so the
// chart stays within the panel's 642 by 290 and below its caption, which ends at 10 + 25 = 35.
const QRect kLineAreaFrame(13, 43, 624, 240);
constexpr int kLineHeight = 240;  // points
constexpr int kPointSpacing = 30; // points per monthly record
constexpr int kLineMargin = 50;   // points
constexpr int kNameLongest = 10;  // characters the choice button shows whole
constexpr int kNameKept = 9;
const QColor kIncomeLine(0, 135, 55);
const QString kNoFigures = QStringLiteral("没有相关信息！");
const QColor kSecondLine(237, 83, 57);

} // namespace

// The shown area goes out as sumAreaId here, while the other requests name it areaId. Only the two
// ids vary; the remaining arguments are fixed.
Request ZQAreaFeeController::figuresRequest(const QString& areaId, const QString& latnId) {
    return Request(QLatin1StringView("FourLevelsService"), QStringLiteral("sType=ios&QType=QIncomesDetail"))
        .arg(QLatin1StringView("sumAreaId"), areaId)
        .arg(QLatin1StringView("latnId"), latnId)
        .arg(QLatin1StringView("top"), QString())
        .arg(QLatin1StringView("back"), QString())
        .arg(QLatin1StringView("drill"), 1)
        .arg(QLatin1StringView("source"), 1);
}

// Takes two areas: the signed-in user's own, which stays the same while the screen is open, and
// the one shown, which changes with each pick.
Request ZQAreaFeeController::areasRequest(const QString& userAreaId, const QString& latnId,
                                          const QString& areaId) {
    return Request(QLatin1StringView("JSONData"), QStringLiteral("sType=ios&queryType=QAreaBPad"))
        .arg(QLatin1StringView("userAreaId"), userAreaId)
        .arg(QLatin1StringView("latnId"), latnId)
        .arg(QLatin1StringView("areaId"), areaId);
}

// The server has always been sent an empty pair ("&&") before latnId here.
Request ZQAreaFeeController::chartRequest(const QString& latnId, const QString& areaId) {
    return Request(QLatin1StringView("FourLevelsService"),
                   QStringLiteral("sType=ios&QType=QIncomesChartsDetail&"))
        .arg(QLatin1StringView("latnId"), latnId)
        .arg(QLatin1StringView("areaId"), areaId);
}

// The business classes are asked of the fixed sum area 801.
Request ZQAreaFeeController::tableRequest(const QString& latnId, const QString& areaId, const QString& year) {
    return Request(QLatin1StringView("FourLevelsService"),
                   QStringLiteral("sType=ios&QType=QIncomesInfoDetail&sumAreaId=801"))
        .arg(QLatin1StringView("latnId"), latnId)
        .arg(QLatin1StringView("areaId"), areaId)
        .arg(QLatin1StringView("year"), year);
}

// The chart grows with its records but is never narrower than kLineAreaWidth. 12 records ask for
// 30 * 12 + 50 = 410 points, 20 for 650; no records ask for 50 and so get the minimum.
int ZQAreaFeeController::lineWidth(int records) {
    const int width = kPointSpacing * records + kLineMargin;
    return width > kLineAreaWidth ? width : kLineAreaWidth;
}

// Only the empty layout is made here. Loading waits for the first showing because the owner sets
// the area id after construction.
ZQAreaFeeController::ZQAreaFeeController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void ZQAreaFeeController::buildLayout() {
    dressScreen(this, QSize(kWidth, kHeight));
    auto* back = makeButton(this, QStringLiteral("返回"), QRect(10, 7, 60, 30), QStringLiteral("back"));
    connect(back, &QPushButton::clicked, this, &ZQAreaFeeController::btnToBack);
    areaName = makeNameLabel(this, QRect(90, 7, 330, 30));
    choiceBtn = makeButton(this, QString(), QRect(430, 7, 170, 30), QStringLiteral("choiceBtn"));
    connect(choiceBtn, &QPushButton::clicked, this, &ZQAreaFeeController::btnToPop);

    leftUpView = makePanel(this, kLeftUpFrame);
    yearTarget = makeFigure(leftUpView, QStringLiteral("年度目标(万元)"), QRect(15, 20, 130, 30));
    yearAccumulative = makeFigure(leftUpView, QStringLiteral("累计收入(万元)"), QRect(15, 70, 130, 30));
    completionRate = makeFigure(leftUpView, QStringLiteral("完成率"), QRect(15, 120, 130, 30));
    expectedTarget = makeFigure(leftUpView, QStringLiteral("时序目标(万元)"), QRect(15, 170, 130, 30));
    expectedTargetDeviRate = makeFigure(leftUpView, QStringLiteral("时序偏离"), QRect(15, 220, 130, 30));
    incomeView = makePanel(this, kIncomeFrame);
    auto* chartTitle = new QLabel(QStringLiteral("月度收入(万元)"), incomeView);
    chartTitle->setGeometry(15, 10, 200, 25);
    downView = makePanel(this, kDownFrame);
}

// The ids must be stored before the loaders run, as each loader reads them at once to build its
// requests.
void ZQAreaFeeController::viewDidLoad() {
    User user;
    user.userInfo(User::storedReply());
    latnId = user.latnId;
    userAreaId = user.areaID;
    dataOnLoad1();
    dataOnLoad2();
    dataOnLoad3();
}

// Loaders ---------------------------------------------------------------------

void ZQAreaFeeController::dataOnLoad1() {
    // Both requests are built before the job starts and captured by value, so the job does not
    // read the screen's members and a later pick cannot alter what it asks for.
    const Request figures = figuresRequest(areaId, latnId);
    const Request areas = areasRequest(userAreaId, latnId, areaId);
    loadPanel(
        leftUpView,
        [figures, areas] {
            // The two replies are fetched one after the other in a single job, so reloadLeft gets
            // the figures and the area list together.
            ApplicationGlobal helper;
            LeftReply reply;
            reply.figures = helper.getInfo(figures);
            reply.areas = helper.getInfo(areas);
            return reply;
        },
        [this](const LeftReply& reply) { reloadLeft(reply); });
}

void ZQAreaFeeController::dataOnLoad2() {
    const Request send = chartRequest(latnId, areaId);
    loadPanel(
        incomeView, [send] { return ApplicationGlobal().getInfo(send); },
        [this](const QJsonValue& reply) { reloadLineView(reply); });
}

// The month the table ends on is read with the rows, off the GUI thread.
void ZQAreaFeeController::dataOnLoad3() {
    const Request send = tableRequest(latnId, areaId, QString::number(QDate::currentDate().year()));
    loadPanel(
        downView,
        [send] {
            ApplicationGlobal helper;
            TableReply reply;
            reply.records = helper.getInfo(send);
            reply.cycle = helper.getStat();
            return reply;
        },
        [this](const TableReply& reply) { reloadDown(reply); });
}

// Hand-overs ----------------------------------------------------------------------

// A reply without the shown area leaves the figures and the name as they were.
void ZQAreaFeeController::reloadLeft(const LeftReply& reply) {
    const QJsonObject record = recordOfArea(recordsOf(reply.figures), areaId);
    if (!record.isEmpty()) {
        yearTarget->setText(StringUtil::text(record.value(QLatin1StringView("yearTarget"))));
        yearAccumulative->setText(StringUtil::text(record.value(QLatin1StringView("yearAccumulative"))));
        completionRate->setText(StringUtil::text(record.value(QLatin1StringView("completionRate"))) +
                                QLatin1Char('%'));
        expectedTarget->setText(StringUtil::text(record.value(QLatin1StringView("expectedTarget"))));
        // The reply's own value is kept beside the label text, because showDeviation takes that
        // value and not the text with its percent sign.
        const QJsonValue deviation = record.value(QLatin1StringView("expectedTargetDeviRate"));
        expectedTargetDeviRate->setText(StringUtil::text(deviation) + QLatin1Char('%'));
        showDeviation(expectedTargetDeviRate, deviation);
    }
    // Kept beyond this call: btnToPop offers these records as the choice list.
    areaNameArray = recordsOf(reply.areas);
    const QJsonObject area = recordOfArea(areaNameArray, areaId);
    if (!area.isEmpty()) {
        showName(StringUtil::text(area.value(QLatin1StringView("areaName"))));
    }
    // An answer without the shown area's figures says so, rather than leaving them blank.
    if (!failed(leftUpView, reply.figures) && !failed(leftUpView, reply.areas) && record.isEmpty()) {
        // Reached only when neither reply failed, so a failed load is not also reported as having
        // no figures.
        MessageStrip::banner(leftUpView, kNoFigures);
    }
}

// Builds a new chart for every reply instead of updating the old one, also when the reply holds no
// records.
void ZQAreaFeeController::reloadLineView(const QJsonValue& reply) {
    delete lineArea.data();
    ChartSeries incomes;
    QStringList labels;
    const QJsonArray records = recordsOf(reply);
    // Incomes and labels are appended in the same pass, one of each per record, so that point i
    // and label i belong to the same month.
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        incomes.append(ChartMath::floatValue(record.value(QLatin1StringView("monthlyIncome")).toVariant()));
        labels.append(StringUtil::toNotNilString(record.value(QLatin1StringView("cycleMonth"))));
    }
    ChartData series;
    series.groupData = {incomes};
    series.dataArray = {incomes};
    series.xAxisLabel = labels;
    series.px = kLineAreaWidth;
    series.colorArray = {kIncomeLine, kSecondLine};
    // With 20 records the content is at least 650 points wide, more than the 624 of the visible
    // frame, and the chart scrolls sideways.
    const int width = lineWidth(int(records.size()));
    lineArea = new ScrollView(incomeView);
    lineArea->setGeometry(kLineAreaFrame);
    lineArea->setContentSize(QSizeF(width, kLineHeight));
    lv = new lineChartView;
    lv->setData(series);
    lv->setAttribute(Qt::WA_TranslucentBackground);
    lineArea->addContentSubview(lv, QRectF(0, 0, width, kLineHeight));
    lineArea->show();
    // The result is not used: the old chart has been replaced whatever the reply was.
    failed(incomeView, reply);
}

void ZQAreaFeeController::reloadDown(const TableReply& reply) {
    // The month decides how many columns are shown: the class columns plus one per month, so month
    // 5 gives kClassColumns + 5.
    const int month = tableMonth(reply.cycle, QDate::currentDate());
    placeTable(downView, customView, monthColumns(), kClassColumns + month, recordsOf(reply.records));
    failed(downView, reply.records);
}

// Actions -------------------------------------------------------------------------

void ZQAreaFeeController::showName(const QString& name) {
    // The label gets the full name, the button a shortened one: a name of 10 characters stays
    // whole, one of 11 is cut to 9.
    areaName->setText(QStringLiteral("%1 -").arg(name));
    choiceBtn->setText(choiceTitle(cutName(name, kNameLongest, kNameKept)));
}

void ZQAreaFeeController::btnToPop() {
    // The callback holds a guarded pointer, so a pick that arrives after the screen was deleted
    // does nothing.
    popover = showAreaList(choiceBtn, areaNameArray, [screen = QPointer(this)](const QJsonObject& record) {
        if (screen) {
            screen->pickArea(record);
        }
    });
}

// The chart goes at once; figures and table stay until their new replies are in.
void ZQAreaFeeController::pickArea(const QJsonObject& record) {
    showName(StringUtil::text(record.value(QLatin1StringView("areaName"))));
    // Has to be set before the loaders below, which would otherwise ask for the previous area
    // again.
    areaId = StringUtil::text(record.value(QLatin1StringView("areaId")));
    delete lineArea.data();
    dataOnLoad1();
    dataOnLoad2();
    dataOnLoad3();
}

// The screen does not close itself. It asks its delegate, which slides it out and releases it;
// without a delegate the tap has no effect.
void ZQAreaFeeController::btnToBack() {
    if (ZQAreaFeeControllerDelegate* host = delegate.get()) {
        host->btnToZQAreaFeeBack();
    }
}
