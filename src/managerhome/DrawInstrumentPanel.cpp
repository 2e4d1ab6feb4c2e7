/*
 * Loads one area's completion rates and shows them as gauges on pages that swipe sideways. The
 * first show runs viewDidLoad and dataOnLoad, and the reply goes to refloadView, which throws the
 * old pages away and builds new ones. GaugePages turns a drag into a page and reports when it
 * rests, which moves the dots; a tap goes to tappedAt, which finds the gauge and calls the
 * delegate. Area, mode and day have to be set before the first show, because their setters only
 * store them.
 */
#include "managerhome/DrawInstrumentPanel.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "managerhome/AreaScreenParts.h"
#include "managerhome/BluePageControl.h"
#include "managerhome/DrawGuange.h"
#include "platform/BusyLayer.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/ViewDidLoad.h"
#include "widgets/charts/ChartMath.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

const QString kLoadKind = QStringLiteral("gauges");
const QString kLoading = QStringLiteral("加载中...");
const QString kGaugeBackground = QStringLiteral("gaugeBg.png");
constexpr int kBackgroundLeft = 24; // points left of the gauge's x
// The card holds the title and the whole dial under it (the dial reaches content y 128), inside the
// pages' 130 points of height.
const QSize kBackgroundSize(151, 126); // points
constexpr int kBackgroundTop = 4;      // points
// The page dots sit in the panel's bottom right corner, right of the third card, where no dial is.
constexpr int kDotsWidth = 50;           // points
const QRect kTitleFrame(0, 10, 120, 20); // points, x added per gauge
// The title ends at y 30 and the wrapper starts there; the dial then spans y 28 to 128.
constexpr int kWrapperTop = 30;          // points
constexpr double kSnapSeconds = 0.25;
constexpr double kTurnDistance = 60; // points a swipe moves before it turns the page

} // namespace

// Pages ----------------------------------------------------------------------

GaugePages::GaugePages(QWidget* parent) : ScrollView(parent) {
    // Noted before the finger moves the content: when the drag ends, the offset may already lie on
    // another page.
    connect(this, &ScrollView::willBeginDragging, this, [this] { startPage = currentPage(); });
    connect(this, &ScrollView::didEndDragging, this, &GaugePages::turnPage);
}

// The swipe's direction decides the page once the finger moved far enough;
// a shorter drag falls back to the page it started on.
void GaugePages::turnPage() {
    const double page = width();
    const double moved = contentOffset().x() - startPage * page;
    const int pages = int(std::ceil(contentSize().width() / page));
    int target = startPage;
    // Both comparisons are strict, so a drag of exactly 60 points falls back too.
    if (moved > kTurnDistance) {
        target = startPage + 1;
    } else if (moved < -kTurnDistance) {
        target = startPage - 1;
    }
    target = std::clamp(target, 0, std::max(0, pages - 1));
    // The content's end limits the offset. For a month it is 1020 - 500 = 520, so a swipe on from
    // page 1 aims at 1000 and stops at 520; for a day it is 10.
    const double last = std::max(0.0, contentSize().width() - page);
    setContentOffsetAnimated(QPointF(std::min(last, target * page), 0), kSnapSeconds, QEasingCurve::OutCubic,
                             [this] { emit cameToRest(); });
}

// Truncates, so an offset of 520 on pages 500 wide is still page 1. The width must not be 0.
int GaugePages::currentPage() const {
    return int(contentOffset().x() / width());
}

// Panel ----------------------------------------------------------------------

const QList<DrawInstrumentPanel::GaugeKind>& DrawInstrumentPanel::gaugeKinds() {
    // The order counts: a gauge's place among the shown ones gives its position and its index for
    // a tap.
    static const QList<GaugeKind> kinds{
        {QStringLiteral("年度收入完成占比"), QString(), QLatin1StringView("incomeRate"),
         QLatin1StringView("incomeDeviRate"), true},
        {QStringLiteral("年度Corvex发展占比"), QString(), QLatin1StringView("threegRate"),
         QLatin1StringView("threegDeviRate")},
        {QStringLiteral("年度宽带发展占比"), QStringLiteral("月度宽带发展占比"),
         QLatin1StringView("wlanRate"), QLatin1StringView("wlanDeviRate")},
        {QStringLiteral("年度Orvid发展占比"), QStringLiteral("月度Orvid发展占比"),
         QLatin1StringView("orvidRate"), QLatin1StringView("orvidDeviRate")},
        {QStringLiteral("年度智能机发展占比"), QStringLiteral("月度智能机发展占比"),
         QLatin1StringView("smartphoneRate"), QLatin1StringView("smartphoneDeviRate")},
    };
    return kinds;
}

// For a day the first two kinds drop out and the rest close up, so index 0 is then the third kind.
// Indexes belong to this list, not to gaugeKinds().
QList<DrawInstrumentPanel::GaugeKind> DrawInstrumentPanel::gaugesOf(bool isMouth) {
    QList<GaugeKind> shown;
    for (const GaugeKind& kind : gaugeKinds()) {
        if (isMouth || !kind.dayTitle.isEmpty()) {
            shown.append(kind);
        }
    }
    return shown;
}

int DrawInstrumentPanel::needleValue(const QJsonValue& rate) {
    return ChartMath::intValue(rate.toVariant());
}

QList<PictureCache::Picture> DrawInstrumentPanel::pictures() {
    return QList<PictureCache::Picture>{PictureCache::named(kGaugeBackground)} + DrawGuange::pictures() +
           BluePageControl::pictures();
}

// The user's ids are read from the stored reply on each call. Only the day form sends dateString.
Request DrawInstrumentPanel::request(bool isMouth, const QString& areaId, const QString& dateString) {
    User user;
    user.userInfo(User::storedReply());
    Request request(QLatin1StringView("FourLevelsService"), QStringLiteral("sType=ios&QType=CompletionRate"));
    request.arg(QLatin1StringView("ManagerId"), user.managerID)
        .arg(QLatin1StringView("latnId"), user.latnId)
        .arg(QLatin1StringView("areaId"), areaId);
    if (isMouth) {
        return request.arg(QLatin1StringView("period"), QStringLiteral("month"));
    }
    return request.arg(QLatin1StringView("statCycle"), dateString)
        .arg(QLatin1StringView("period"), QStringLiteral("date"));
}

DrawInstrumentPanel::DrawInstrumentPanel(QWidget* parent) : QWidget(parent) {
    resize(kWidth, kHeight);
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void DrawInstrumentPanel::viewDidLoad() {
    dataOnLoad();
}

void DrawInstrumentPanel::dataOnLoad() {
    const Request send = request(isMouth, areaId, dateString);
    // The job holds its own copy of the request and reads none of the panel's fields. The reply
    // handler does read isMouth, so the mode must not change while a load is under way.
    LoadRoad::start(
        this, kLoadKind, [send] { return ApplicationGlobal().getInfo(send); },
        [this](const QJsonValue& reply) { refloadView(reply); }, LoadRoad::Shield::BusyLayer);
    BusyLayer::showOver(this, kLoading);
}

// A reply without a record (failed or empty) shows every gauge at 0 with an
// empty deviation; a failed one also says so.
void DrawInstrumentPanel::refloadView(const QJsonValue& reply) {
    // wrappers and incomeGauges are emptied together because they share one index, which tappedAt
    // relies on.
    delete pages.data();
    delete dots.data();
    wrappers.clear();
    incomeGauges.clear();
    test = nullptr;

    const QList<GaugeKind> kinds = gaugesOf(isMouth);
    const int pageCount = isMouth ? 2 : 1;
    pages = new GaugePages(this);
    pages->setGeometry(20, 10, kWidth - 30, kHeight - 20);
    // Each page counts 510 points of content while the view is 500 wide, so the last page can rest
    // up to 20 points (month) or 10 (day) past its start.
    pages->setContentSize(QSizeF(pageCount * (kWidth - 20), kHeight - 20));
    connect(pages, &GaugePages::cameToRest, this, &DrawInstrumentPanel::scrollViewDidEndDecelerating);
    connect(pages, &GaugePages::tappedAt, this, &DrawInstrumentPanel::tappedAt);
    dots = new BluePageControl(QRect(kWidth - kDotsWidth, kHeight - 30, kDotsWidth, 30), this);
    dots->setNumberOfPages(pageCount);
    dots->setCurrentPage(0);
    // The dots overlap the pages' lower right corner; swipes and taps there must still reach the
    // pages.
    dots->setAttribute(Qt::WA_TransparentForMouseEvents);

    for (int i = 0; i < kinds.size(); ++i) {
        // Gauges stand at 25, 182, 339 and so on; cards 151 wide on this step of 157 leave 6
        // points between them.
        const int x = gaugeX(i);
        auto* background = new QLabel;
        ImageResource::setImage(background, kGaugeBackground);
        background->setScaledContents(true);
        pages->addContentSubview(background,
                                 QRectF(QPointF(x - kBackgroundLeft, kBackgroundTop), kBackgroundSize));
        auto* title = new QLabel(isMouth ? kinds.at(i).monthTitle : kinds.at(i).dayTitle);
        title->setObjectName(QStringLiteral("gaugeTitle"));
        AreaScreenParts::dressText(title, Qt::black, 12);
        pages->addContentSubview(title, kTitleFrame.translated(x, 0));
    }

    // Past the end, at() gives an undefined value and toObject() an empty object, so a reply
    // without records needs no branch of its own.
    const QJsonObject record = AreaScreenParts::recordsOf(reply).at(0).toObject();
    for (int i = 0; i < kinds.size(); ++i) {
        auto* wrapper = new DrawGuange;
        // Taps are read by the pages, so that a swipe that starts on a gauge still turns the page.
        wrapper->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The wrapper takes the panel's 530 by 150 points, not its own layout's 120 by 96, so
        // neighbours overlap to the right. They must be added from left to right for tappedAt to
        // pick correctly.
        pages->addContentSubview(wrapper, QRectF(gaugeX(i) + 1, kWrapperTop, kWidth, kHeight));
        wrapper->setLabelText(QStringLiteral("时序偏离:%1")
                                  .arg(StringUtil::toNotNilString(record.value(kinds.at(i).deviationKey))));
        wrapper->setGaugeValue(needleValue(record.value(kinds.at(i).rateKey)), false);
        wrappers.append(wrapper);
        incomeGauges.append(kinds.at(i).income);
        // A day's list has no income kind, so test stays null there.
        if (kinds.at(i).income) {
            test = wrapper;
        }
    }
    pages->show();
    dots->show();
    AreaScreenParts::failed(this, reply);
}

// The tap belongs to the last wrapper (the one lying on top) that holds the point.
void DrawInstrumentPanel::tappedAt(const QPointF& contentPoint) {
    // Overlapping frames can hold the same point: x 200 lies in gauge 0 (from 26) and gauge 1
    // (from 183), and going backwards picks gauge 1. A tap on a title, above y 30, hits no wrapper
    // and does nothing.
    for (int i = int(wrappers.size()) - 1; i >= 0; --i) {
        if (wrappers.at(i) && pages->contentFrame(wrappers.at(i)).contains(contentPoint)) {
            if (incomeGauges.at(i)) {
                onClickZQAreaFee();
            } else {
                onClickZQAreaNew();
            }
            return;
        }
    }
}

// Runs once the snap has ended, so the dots keep the old page during the drag.
void DrawInstrumentPanel::scrollViewDidEndDecelerating() {
    dots->setCurrentPage(pages->currentPage());
}

void DrawInstrumentPanel::onClickZQAreaFee() {
    if (DrawInstrumentPanelDelegate* host = delegate.get()) {
        host->btnToZQAreaFee(areaId);
    }
}

void DrawInstrumentPanel::onClickZQAreaNew() {
    // The period goes along because these gauges exist in both modes, the income gauge only for a
    // month.
    if (DrawInstrumentPanelDelegate* host = delegate.get()) {
        host->btnToZQAreaNew(areaId, isMouth);
    }
}
