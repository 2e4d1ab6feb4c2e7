/*
 * Runs the map panel as one cycle: a choice changes the state (area, drill state, indicator flag,
 * month or day), tells the host, clears the map and calls dataOnLoad(). The reply comes back to
 * loaded(), and DrawMap() builds the one level view that fits its first row. That view reports
 * taps to backMap(), which only informs the host, and double taps to backB(), which starts the
 * cycle again one level down. The state must be complete before dataOnLoad(), which copies it into
 * the request.
 */
#include "managerhome/drawmap/DrawMapController.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/User.h"
#include "dashboards/operator/DashboardSegment.h"
#include "managerhome/drawmap/DrawCity.h"
#include "managerhome/drawmap/DrawMapGeometry.h"
#include "managerhome/drawmap/DrawProvince.h"
#include "managerhome/drawmap/DrawSubstation.h"
#include "managerhome/drawmap/MapIndicators.h"
#include "platform/BusyLayer.h"
#include "platform/CalendarPopup.h"
#include "platform/LoadRoad.h"
#include "platform/Popover.h"
#include "platform/ScrollView.h"
#include "platform/ViewDidLoad.h"
#include "widgets/forms/LeftAlignedButton.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QSize kPanelSize{400, 520};           // points
constexpr QRect kOwnAreaFrame{10, 10, 110, 30}; // points
constexpr QRect kIndicatorFrame{128, 10, 110, 30};
constexpr QRect kDateFrame{246, 10, 150, 30};
constexpr QRect kSegmentFrame{120, 43, 120, 47}; // before its scale of 0.6 about its centre
constexpr double kSegmentScale = 0.6;
constexpr QRect kScrollFrame{0, 90, 400, 430};
constexpr int kIndicatorRowHeight = 32;       // points
constexpr QSize kIndicatorListSize{150, 170}; // points
constexpr int kPickerReach = 30;              // days before today the day picker reaches back to
const QString kDayFormat = QStringLiteral("yyyyMMdd");
const QString kShownDayFormat = QStringLiteral("yyyy年MM月dd日");
const QString kMapKind = QStringLiteral("map");
const QString kLoadingText = QStringLiteral("加载中...");
// These two strings serve both isFirst, which picks the query, and type, which tells setscroller()
// whether a county view is on screen.
const QString kOwnArea = QStringLiteral("0");
const QString kDrilled = QStringLiteral("1");
const QString kIncomeFlag = QStringLiteral("115");

// The segment's 120 x 47 frame at (120, 43) has its centre at (180, 66.5); scaled by 0.6 it
// becomes 72 x 28.2 at (144, 52.4), then is rounded. The centre is taken from a QRectF because
// QRect::center() works in whole numbers and would give (179, 66).
QRect scaledAboutCentre(const QRect& frame, double scale) {
    const QSizeF size(frame.width() * scale, frame.height() * scale);
    const QPointF centre = QRectF(frame).center();
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height())
        .toRect();
}

QString shownDay(const QDate& day) {
    return day.toString(kShownDayFormat);
}

} // namespace

DrawMapController::DrawMapController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

DrawMapController::~DrawMapController() = default;

void DrawMapController::buildLayout() {
    resize(kPanelSize);
    setAttribute(Qt::WA_StyledBackground);
    onCloadB = new LeftAlignedButton(this);
    onCloadB->setObjectName(QStringLiteral("onCloadB"));
    onCloadB->setGeometry(kOwnAreaFrame);
    typeBu = new LeftAlignedButton(QStringLiteral("      收入"), this);
    typeBu->setObjectName(QStringLiteral("typeBu"));
    typeBu->setGeometry(kIndicatorFrame);
    dataBtn = new LeftAlignedButton(this);
    dataBtn->setObjectName(QStringLiteral("dataBtn"));
    dataBtn->setGeometry(kDateFrame);
    for (QPushButton* button : {onCloadB, typeBu, dataBtn}) {
        QFont font = button->font();
        font.setPixelSize(12);
        button->setFont(font);
    }
    segment = new DashboardSegment({QStringLiteral("月报"), QStringLiteral("日报")},
                                   scaledAboutCentre(kSegmentFrame, kSegmentScale), this);
    // Chosen before valueChanged is connected, so building the panel cannot start a load through
    // Selectbutton(). Index 0 is the month, in step with isMouth starting as true.
    segment->setSelectedSegmentIndex(0);
    scrollView = new ScrollView(this);
    scrollView->setObjectName(QStringLiteral("scrollView"));
    scrollView->setGeometry(kScrollFrame);

    connect(onCloadB, &QPushButton::clicked, this, [this] { onCLoad(); });
    connect(typeBu, &QPushButton::clicked, this, [this] { btnToPop(); });
    connect(dataBtn, &QPushButton::clicked, this, [this] { datepickershow(); });
    connect(segment, &DashboardSegment::valueChanged, this, [this](int index) { Selectbutton(index); });
}

void DrawMapController::viewDidLoad() {
    User user;
    user.userInfo(User::storedReply());
    userAreaId = user.areaID;
    // A null string means that no area was set; one the host has set stays, and only then can the
    // map's area differ from the user's own at the start.
    if (areaId.isNull()) {
        areaId = user.areaID;
    }
    valueAreaId = areaId;
    onCloadB->setText(user.areaName);
    cTypeArray = MapIndicators::names(true);
    // The day picker's range likewise ends on the day before today.
    const QDate yesterday = QDateTime::currentDateTime().addSecs(-86400).date();
    dateDay = yesterday.toString(kDayFormat);
    dataBtn->setText(QStringLiteral("    ") + shownDay(yesterday));
    isMouth = true;
    dataOnLoad();
}

// ---- loading

void DrawMapController::dataOnLoad() {
    // The job below captures copies of the request, the mode and the day instead of the panel, so
    // a choice made while it runs does not alter what it asks.
    User user;
    user.userInfo(User::storedReply());
    const QString queryType =
        isFirst == kOwnArea ? QStringLiteral("QFMapByAreaId") : QStringLiteral("QMapByAreaId");
    const Request request = Request(QLatin1StringView("JSONData"), QStringLiteral("queryType=") + queryType)
                                .arg(QLatin1StringView("areaId"), areaId)
                                .arg(QLatin1StringView("latnId"), user.latnId)
                                .arg(QLatin1StringView("flag"), flag);
    const bool month = isMouth;
    const QString day = dateDay;
    LoadRoad::start(
        this, kMapKind,
        [request, month, day]() -> QJsonValue {
            ApplicationGlobal helper;
            const QString monthCycle = helper.getStat();
            // Month mode takes the cycle from getStat(), day mode the chosen day as eight digits.
            const QString cycle = month ? monthCycle : day;
            // The undefined value is not an array, so loaded() treats a missing cycle like a
            // failed request and shows the failure strip.
            if (cycle.isEmpty()) {
                return QJsonValue(QJsonValue::Undefined); // no cycle: nothing is asked with an empty one
            }
            // A by-copy capture is const inside this lambda, so the cycle is added to a copy of
            // the request.
            Request withCycle = request;
            withCycle.arg(QLatin1StringView("statCycle"), cycle);
            return helper.getInfo(withCycle);
        },
        [this](const QJsonValue& reply) { loaded(reply); }, LoadRoad::Shield::BusyLayer);
    BusyLayer::showOver(this, kLoadingText); // the road's layer, with the panel's text
}

// The views are cleared here as well as before the load, so that at most one level view exists
// even if two replies arrive in a row. A reply that is not an array leaves jsonArray empty, not
// holding the old rows.
void DrawMapController::loaded(const QJsonValue& reply) {
    removeLevelViews();
    jsonArray = reply.toArray();
    if (!reply.isArray()) {
        MessageStrip::flash(this, PagingState::failureText()); // the map stays empty
        return;
    }
    // An empty array is a valid answer: the map stays empty, but without the failure message.
    if (!jsonArray.isEmpty()) {
        DrawMap();
    }
}

void DrawMapController::DrawMap() {
    switch (DrawMapGeometry::levelOf(jsonArray)) {
    case DrawMapGeometry::Level::County: {
        // The order matters here. setPath() calls back into setscroller(), which needs the
        // delegate set and ignores the bounds unless type is already "1". The plain view size must
        // also be set before that, or it would overwrite the size worked out from the counties.
        type = kDrilled;
        city = new DrawCity;
        city->setDelegate(this);
        city->setIsFirst(isFirst);
        city->setMapAreaId(areaId);
        scrollView->addContentSubview(city, QRectF(QPointF(0, 0), QSizeF(city->size())));
        scrollView->setContentSize(city->size());
        city->setPath(jsonArray); // reports its bounds, which size the scroll content
        city->show();
        break;
    }
    case DrawMapGeometry::Level::Province:
        province = new DrawProvince;
        province->setDelegate(this);
        province->setIsFirst(isFirst);
        province->setMapAreaId(areaId);
        // Unlike the county case, the rows are set first, so the scroll content takes the size the
        // view has once it holds them.
        province->setPath(jsonArray);
        scrollView->addContentSubview(province, QRectF(QPointF(0, 0), QSizeF(province->size())));
        scrollView->setContentSize(province->size());
        province->show();
        type = kOwnArea;
        break;
    case DrawMapGeometry::Level::SubAreas:
        substation = new DrawSubstation;
        substation->setDelegate(this);
        substation->setIsFirst(isFirst);
        substation->setPath(jsonArray);
        substation->setMapAreaId(areaId);
        scrollView->addContentSubview(substation, QRectF(QPointF(0, 0), QSizeF(substation->size())));
        scrollView->setContentSize(substation->size());
        substation->show();
        type = kOwnArea;
        break;
    }
    scrollView->setContentOffset(QPointF(0, 0));
}

// Every load starts from an empty map: the view of the last load goes first.
void DrawMapController::removeLevelViews() {
    // deleteLater() leaves the view alive until control returns to the event loop, so it is first
    // taken out of the scroll view and hidden.
    for (QWidget* view :
         {static_cast<QWidget*>(province), static_cast<QWidget*>(city), static_cast<QWidget*>(substation)}) {
        if (view) {
            scrollView->removeContentSubview(view);
            view->hide();
            view->deleteLater(); // a level view may be reporting from inside its own event
        }
    }
    // Cleared by hand because a QPointer turns null only when the object is really destroyed,
    // which is still to come.
    province = nullptr;
    city = nullptr;
    substation = nullptr;
    type = kOwnArea;
}

// ---- reports to the host

void DrawMapController::reportPanels(bool withDate) {
    DrawMapControllerDelegate* host = delegate.get();
    if (!host) {
        return;
    }
    // The day goes first, so the host has it before the two panel calls that may depend on it.
    if (withDate) {
        host->reloadDate(dateDay);
    }
    host->reloadBarGraph(typeArray, isMouth);
    host->reloadInstrumnet(typeArray, isMouth);
}

void DrawMapController::setIndicatorTitle(const QString& name) {
    typeBu->setText(QStringLiteral("      ") + name);
}

// ---- the indicator

void DrawMapController::btnToPop() {
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // A row is passed on by its index alone, and didSelectIndicator() looks it up in
    // MapIndicators::forMode(isMouth). The names shown must therefore have the same order, and
    // cTypeArray must be replaced wherever isMouth changes.
    for (int row = 0; row < cTypeArray.size(); ++row) {
        auto* item = new QPushButton(cTypeArray.at(row), list);
        item->setFixedHeight(kIndicatorRowHeight);
        item->setFlat(true);
        item->setStyleSheet(QStringLiteral("text-align: left; padding-left: 10px; font-size: 12px;"));
        connect(item, &QPushButton::clicked, this, [this, row] { didSelectIndicator(row); });
        rows->addWidget(item);
    }
    rows->addStretch();
    popover = new Popover(list);
    popover->setContentSize(kIndicatorListSize);
    popover->presentFromWidget(typeBu, Popover::ArrowOnTop);
}

void DrawMapController::didSelectIndicator(int row) {
    if (popover) {
        popover->dismiss();
    }
    // Kept in a named list because chosen refers into it until the end of the method.
    const QList<MapIndicator> indicators = MapIndicators::forMode(isMouth);
    if (row < 0 || row >= indicators.size()) {
        return;
    }
    const MapIndicator& chosen = indicators.at(row);
    setIndicatorTitle(chosen.name);
    // Five fields in fixed order: the area the panels show, the indicator's name, the map's area,
    // the drill state and the indicator's code. enterDayMode() relies on the name at 1 and the
    // code at 4.
    typeArray = {valueAreaId, chosen.name, areaId, isFirst, chosen.code};
    flag = chosen.flag;
    reportPanels(true);
    removeLevelViews();
    dataOnLoad();
}

// ---- month or day

// Day statistics exist for three indicators; the others give way to smartphones.
void DrawMapController::enterDayMode() {
    isMouth = false;
    cTypeArray = MapIndicators::names(false);
    // value(4) gives an empty string when the array is too short, where at(4) would be out of
    // range.
    if (!MapIndicators::hasDayStatistics(typeArray.value(4))) {
        const MapIndicator standIn = MapIndicators::dayStandIn();
        setIndicatorTitle(standIn.name);
        // Pads a short array so that the writes to indexes 4 and 1 are in range.
        while (typeArray.size() < 5) {
            typeArray.append(QString());
        }
        typeArray[4] = standIn.code;
        typeArray[1] = standIn.name;
        flag = standIn.flag;
    }
    flag = MapIndicators::monthToDay(flag);
}

void DrawMapController::Selectbutton(int index) {
    // Index 1 is the second title given to the segment, the day report; other values mean month.
    if (index == 1) {
        enterDayMode();
        dataBtn->setText(QStringLiteral("    ") + shownDay(QDate::fromString(dateDay, kDayFormat)));
        reportPanels(true);
    } else {
        cTypeArray = MapIndicators::names(true);
        isMouth = true;
        flag = MapIndicators::dayToMonth(flag);
        reportPanels(false);
    }
    removeLevelViews();
    dataOnLoad();
}

void DrawMapController::datepickershow() {
    // A second click while the calendar is open must not put another one on top.
    if (datePickerView && datePickerView->isPresented()) {
        return;
    }
    const QDate today = QDate::currentDate();
    datePickerView = new CalendarPopup;
    datePickerView->setObjectName(QStringLiteral("datePickerView"));
    // On the 31st of a month this offers the 1st to the 30th, 30 days in all.
    datePickerView->setDateRange(today.addDays(-kPickerReach), today.addDays(-1));
    datePickerView->setPeriod(DatePeriod::oneDay(QDate::fromString(dateDay, kDayFormat)));
    datePickerView->setConfirmation(true);
    connect(datePickerView, &CalendarPopup::confirmed, this,
            [this](const DatePeriod& period) { btnToOk(period.endDate); });
    datePickerView->presentFromWidget(dataBtn, Popover::ArrowOnTop);
}

void DrawMapController::btnToOk(const QDate& day) {
    if (datePickerView && datePickerView->isPresented()) {
        datePickerView->dismiss();
    }
    segment->setSelectedSegmentIndex(1);
    // Stored before reportPanels(true) and dataOnLoad(), which both read it. Confirming a day also
    // leaves month mode, through enterDayMode().
    dateDay = day.toString(kDayFormat);
    dataBtn->setText(QStringLiteral("  ") + shownDay(day));
    enterDayMode();
    reportPanels(true);
    removeLevelViews();
    dataOnLoad();
}

void DrawMapController::btnToCanel() {
    if (datePickerView) {
        datePickerView->dismiss();
    }
}

// ---- the own area

void DrawMapController::onCLoad() {
    removeLevelViews();
    areaId = userAreaId;
    valueAreaId = areaId; // the panels show the own area again, so later picks report it
    typeBu->setText(QStringLiteral("       收入"));
    // Same field order as in didSelectIndicator(), with the own area as both the panels' and the
    // map's area.
    typeArray = {areaId, QStringLiteral("收入"), areaId, kOwnArea, QStringLiteral("1")};
    isMouth = true;
    cTypeArray = MapIndicators::names(true);
    flag = kIncomeFlag;
    reportPanels(false);
    // Has to precede dataOnLoad(), which picks the query by it; the report above already carried
    // "0" in typeArray.
    isFirst = kOwnArea;
    segment->setSelectedSegmentIndex(0);
    dataOnLoad();
}

// ---- reports of the level views

void DrawMapController::backMap(const QStringList& areaArray) {
    // A tap moves the panels but not the map, so no load starts. With the map on area A and a tap
    // on B, valueAreaId becomes B while areaId stays A, and the next indicator pick reports {B,
    // name, A, isFirst, code}. An empty array changes nothing here but is still passed on.
    if (!areaArray.isEmpty()) {
        valueAreaId = areaArray.at(0);
    }
    if (DrawMapControllerDelegate* host = delegate.get()) {
        host->reloadMap(areaArray, isMouth);
    }
}

void DrawMapController::backB(const QString& drilledAreaId) {
    // The call may come from a view's own event handler; deferred deletion keeps that view alive
    // until this method has returned.
    removeLevelViews();
    // Makes dataOnLoad() ask QMapByAreaId for the drilled area from here on.
    isFirst = kDrilled;
    areaId = drilledAreaId;
    valueAreaId = drilledAreaId; // the map now shows this area; a later pick reports it
    if (DrawMapControllerDelegate* host = delegate.get()) {
        host->reloadIsFirst(kDrilled);
    }
    dataOnLoad();
}

void DrawMapController::setscroller(const QList<int>& bounds) {
    // Called from within setPath() while DrawMap() is still running. The size check protects the
    // four at() calls below.
    if (type != kDrilled || bounds.size() < 4) {
        return;
    }
    scrollView->setContentSize(
        DrawMapGeometry::countyContentSize({bounds.at(0), bounds.at(1), bounds.at(2), bounds.at(3)}));
}
