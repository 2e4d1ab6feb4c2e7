#include "grids/GridGisLayer.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/ServerConfig.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "grids/LocalNetwork.h"
#include "grids/MapViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/Popover.h"
#include "platform/PositionSource.h"
#include "platform/TableView.h"
#include "platform/ViewTags.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleHints>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The GIS interface's city judge.
constexpr int kCityJudgePort = 8006;
const QString kCityJudgePath =
    QStringLiteral("/gisintf/gis/coord/CoordCnvt84to54Controller/cityJudgeByLonLat.do");
const QString kGisToken = QStringLiteral("9F4A6E02B7D135C8F06E9A3B417C2D5E");

const QString kLoadKind = QStringLiteral("gisLoad");
const QString kPointKind = QStringLiteral("gisPoint");
const QString kFiguresKind = QStringLiteral("gridFigures");
const QString kIdentifyKind = QStringLiteral("gisIdentify");
const QString kMyGridsKind = QStringLiteral("gisMyGrids");
const QString kSearchKind = QStringLiteral("gisSearch");
const QString kNoData = QStringLiteral("没有数据加载");

const QColor kFoundFill(0, 0, 255, 128); // translucent blue
const QString kMarkerPicture = QStringLiteral("GpsDisplay.png");
const QSize kFiguresSize(293, 360);
const QRect kFiguresTableFrame(6, 44, 281, 310);
constexpr int kFiguresBarHeight = 44;
constexpr int kDetailFontSize = 16;
constexpr int kAnchorSide = 10;      // points, the rect a popover points at
constexpr int kSearchAnchorSide = 1; // points, for a row of the name search
constexpr int kRowAnchorLift = 5;    // points above a grid's centre

struct Figure {
    const char* format;
    const char* key;
};
// "%1" takes the value; the coverage row falls back to a second key below.
constexpr Figure kFigures[GridGisLayer::kFigureRows] = {
    {"网格名称：%1", "gridName"},
    {"网格经理：%1", "managerName"},
    {"网格客户数：%1个", "custNum"},
    {"网格用户数：%1个", "servNum"},
    {"房间总数：%1个", "houseNum"},
    {"产品落房间比例：%1%", "servInHNum"},
    {"Brisemont覆盖比例：%1%", "brisemontNum"},
    {"网格收入：%1万元", "gridFee"},
    {"网格欠费：%1元", "gridOwe"},
};
constexpr int kCoverageRow = 6;

User signedInUser() {
    User user;
    user.userInfo(User::storedReply());
    return user;
}

QString textOf(const QJsonValue& value) {
    return StringUtil::toNotNilString(value);
}

void alert(QWidget* over, const QString& message, const QString& button) {
    AlertPresenter::show(over, QStringLiteral("提示"), message, {button});
}

// The GIS map server's token service and the account it gives tokens to come
// from configuration: QUENDRA_GIS_USER, QUENDRA_GIS_PASSWORD and
// QUENDRA_GIS_TOKEN_URL (by default port 8007 of the GIS server).
constexpr int kTokenPort = 8007;
const QString kTokenPath = QStringLiteral("/gismap/tokens");

GisCredential credentialFromConfiguration() {
    GisCredential credential;
    credential.userName = qEnvironmentVariable("QUENDRA_GIS_USER").trimmed();
    credential.password = qEnvironmentVariable("QUENDRA_GIS_PASSWORD");
    credential.tokenServiceUrl = qEnvironmentVariable("QUENDRA_GIS_TOKEN_URL").trimmed();
    if (credential.tokenServiceUrl.isEmpty()) {
        credential.tokenServiceUrl = ServerConfig::gisInterfaceAddress(kTokenPort) + kTokenPath;
    }
    return credential;
}

// A result is taken as a grid only when it names one: a record without "GRID_ID" would show empty
// figures and ask the business server for no grid at all.
bool isGrid(const GisFeature& feature) {
    return !textOf(feature.attributes.value(QLatin1String("GRID_ID"))).trimmed().isEmpty();
}

// The grids of an identify or find answer. Results that are none of them leave the others; an answer
// with results of which none is a grid is no answer of the grid service, and fails.
GisTaskResult gridsOf(const GisTaskResult& answer) {
    if (!answer.error.isEmpty()) {
        return answer;
    }
    GisTaskResult grids;
    std::copy_if(answer.features.cbegin(), answer.features.cend(), std::back_inserter(grids.features),
                 isGrid);
    if (grids.features.isEmpty() && !answer.features.isEmpty()) {
        grids.error = QStringLiteral("results without a grid");
    }
    return grids;
}

struct LoadResult {
    QJsonArray description;
    QString judged;
    bool failed = false; // a request of the load failed (as against answering no map)
};

} // namespace

GridGisLayer::GridGisLayer(MapViewController* owner) : QObject(owner), screen(owner) {
    gis = new GisMapView(screen->mapView);
    gis->setObjectName(QStringLiteral("gisMapView"));
    gis->setGeometry(screen->mapView->rect());
    gis->show();
    positionPoll.setInterval(kPositionPollMs);
    connect(&positionPoll, &QTimer::timeout, this, &GridGisLayer::pollPosition);
    connect(gis, &GisMapView::layersLoaded, this, &GridGisLayer::askPosition);
    // The base map did not come (token, description, or its tiles keep failing); the map asks again itself.
    connect(gis, &GisMapView::baseLayerFailing, this,
            [this] { MessageStrip::flash(screen, PagingState::failureText()); });
    doubleTapWait.setSingleShot(true);
    connect(&doubleTapWait, &QTimer::timeout, this, &GridGisLayer::tapSettled);
    connect(gis, &GisMapView::tapped, this, &GridGisLayer::mapTapped);
    // The second tap of a double tap zooms; the first one's lookup is dropped before it shows anything.
    connect(gis, &GisMapView::doubleTapped, this, [this] {
        if (tapPending) {
            dropIdentify();
        }
    });
    connect(gis, &GisMapView::calloutAccessoryTapped, this, [this] {
        if (haveCalloutFeature) {
            accessoryStep(calloutFeature);
        }
    });
}

GridGisLayer::~GridGisLayer() {
    stopLocating();
    dropPopover();
}

void GridGisLayer::stopLookups() {
    dropIdentify();
    for (const QString& kind : {kMyGridsKind, kSearchKind, kFiguresKind}) {
        LoadRoad::cancel(screen, kind);
    }
}

// The narrowing goes through a volatile store, which no optimiser may drop or
// fold: GCC 12 at -O2 vectorises a pair of conversions and turns a plain
// double(float(x)) back into x, which moved the fixed transform's point by
// millimetres and the requests' six decimals of a position.
float GridGisLayer::singlePrecision(double value) {
    const volatile float narrowed = float(value);
    return narrowed;
}

QPointF GridGisLayer::lonLat2Mercator(float longitude, float latitude) {
    // The inputs too: where this is inlined, they may still be the doubles the position came as.
    const double lon = singlePrecision(longitude);
    const double lat = singlePrecision(latitude);
    const double x = lon * 94141.653 + lat * 333.5 - 11063142;
    const double y = lon * 33.35 + lat * 110881.5389 - 3410310;
    return {singlePrecision(x), singlePrecision(y)};
}

QString GridGisLayer::figureRow(int row, const QJsonObject& figures, bool gridChosen) {
    if (row < 0 || row >= kFigureRows || !gridChosen) {
        return QString();
    }
    QString value = textOf(figures.value(QLatin1String(kFigures[row].key)));
    if (row == kCoverageRow && !figures.contains(QLatin1String(kFigures[row].key))) {
        value = textOf(figures.value(QLatin1String("GRID_OWE")));
    }
    return QString::fromUtf8(kFigures[row].format).arg(value);
}

// Loading ---------------------------------------------------------------------------------------

void GridGisLayer::load() {
    const User user = signedInUser();
    if (LocalNetwork::same(user.latnId, kProvinceLatnId)) {
        // A province-level user has no city of their own: the position judges it.
        isLoad = true;
        askPosition();
        if (!locating()) {
            isLoad = false;
        }
        return;
    }
    isLoad = false;
    screen->viewPrompt->hide();
    dataOnLoad(false, 0, 0);
}

void GridGisLayer::dataOnLoad(bool withPosition, float longitude, float latitude) {
    const QString latnId = signedInUser().latnId;
    const QString lonLat = QString::asprintf("%f,%f", double(longitude), double(latitude));
    LoadRoad::start(
        screen, kLoadKind,
        [withPosition, latnId, lonLat] {
            LoadResult result;
            ApplicationGlobal global;
            QString forNetwork = latnId;
            if (withPosition) {
                const QJsonValue judge = global.getInfo(
                    Request::toAddress(ServerConfig::gisInterfaceAddress(kCityJudgePort) + kCityJudgePath,
                                       QStringLiteral("token=") + kGisToken)
                        .arg(QLatin1String("lonlat"), lonLat));
                if (!judge.isObject()) {
                    result.failed = true;
                    return result;
                }
                const QJsonValue judged = judge.toObject().value(QLatin1String("XQV_LATN_ID"));
                // Without a judged network there is no map to ask for.
                if (textOf(judged).isEmpty()) {
                    return result;
                }
                result.judged = QString::asprintf("%i", textOf(judged).toInt());
                forNetwork = result.judged;
            }
            const QJsonValue reply =
                global.getInfo(Request(QLatin1StringView("JSONData"), QStringLiteral("sType=ios"))
                                   .arg(QLatin1String("queryType"), QStringLiteral("QGisMapURl"))
                                   .arg(QLatin1String("latnId"), forNetwork));
            // Only an array is an answer; anything else (nothing, an object) is a failure.
            result.failed = !reply.isArray();
            result.description = reply.toArray();
            Pause::sleepOnWorker(1);
            return result;
        },
        [this, withPosition](const LoadResult& result) {
            if (withPosition) {
                proviceID = result.judged;
            }
            endLoading(result.description, result.failed);
        },
        LoadRoad::Shield::BusyLayer);
}

void GridGisLayer::endLoading(const QJsonArray& reply, bool failed) {
    isLoad = false;
    jsonArrayTemp = reply;
    if (failed || (!reply.isEmpty() && !reply.first().isObject())) {
        MessageStrip::flash(screen, PagingState::failureText());
        return;
    }
    if (reply.isEmpty()) {
        alert(screen, QStringLiteral("没有数据加载"), QStringLiteral("知道了"));
        return;
    }
    const QJsonObject record = reply.first().toObject();
    fristLayer = textOf(record.value(QLatin1String("netGisMapUrl")));
    twiceLayer = textOf(record.value(QLatin1String("netGridMapUrl")));
    thridLayer = textOf(record.value(QLatin1String("netGisAnnotationUrl")));
    gridLayer = textOf(record.value(QLatin1String("iosGridLayer")));
    WKID = textOf(record.value(QLatin1String("iosWKid"))).toInt();
    xmin = textOf(record.value(QLatin1String("iosXMin"))).toFloat();
    ymin = textOf(record.value(QLatin1String("iosYMin"))).toFloat();
    xmax = textOf(record.value(QLatin1String("iosXMax"))).toFloat();
    ymax = textOf(record.value(QLatin1String("iosYMax"))).toFloat();
    // An extent the map cannot be zoomed to ("nan", a number past single precision, the
    // corners swapped) is a description that failed, not a map.
    const bool usable = std::isfinite(xmin) && std::isfinite(ymin) && std::isfinite(xmax) &&
                        std::isfinite(ymax) && xmin <= xmax && ymin <= ymax;
    if (!usable) {
        MessageStrip::flash(screen, PagingState::failureText());
        return;
    }
    if (fristLayer.isEmpty()) {
        // No map for this city: the notice, over a map cleared of the last load's layers.
        gis->removeAllLayers();
        screen->viewPrompt->show();
        screen->viewPrompt->raise();
        if (LocalNetwork::same(signedInUser().latnId, kNoticeLatnId)) {
            screen->cityNoticeLabel->setText(QStringLiteral("本地市地图将于4月15号上线"));
        }
        return;
    }
    buildLayers();
}

// The layers of a load take the place of the last load's, under the same names.
void GridGisLayer::buildLayers() {
    gis->removeAllLayers();
    haveCalloutFeature = false;
    const GisCredential credential = credentialFromConfiguration();
    gis->addLayer(new GisTiledLayer(fristLayer, credential), QStringLiteral("Tiled Layer"));
    if (!thridLayer.isEmpty()) {
        gis->addLayer(new GisTiledLayer(thridLayer, credential), QStringLiteral("Tiled Layer2"));
    }
    dynamicLayer = new GisDynamicLayer(twiceLayer);
    dynamicLayer->setVisibleLayers(gridLayerIds());
    gis->addLayer(dynamicLayer, QStringLiteral("Dynamic Layer"));
    dynamicLayer->setOpacity(0.5);
    gis->zoomToEnvelope(cityExtent(), WKID, true);
    graphicsLayerTwo = new GisGraphicsLayer;
    gis->addLayer(graphicsLayerTwo, QStringLiteral("Graphics Layer top"));
    graphicsLayer = new GisGraphicsLayer;
    gis->addLayer(graphicsLayer, QStringLiteral("Graphics Layer"));

    requestTag.clear();
    isMyGrid = true;
    myGridArray.clear();
    myGridPoint.clear();
    gridArray.clear();
    searchArray.clear();
    searchPoint.clear();
    array.clear();
    screen->searchTable->reloadData();
    screen->myGridTable->reloadData();

    screen->isExpansion = false;
    screen->menuView->setGeometry(0, 0, 0, screen->menuView->height());
    screen->menuView->raise();
    screen->searchButton->raise();
    screen->menuButton->raise();
    findMyGrids();
    // The screen's own GPS and layer buttons stay the ones in use, above the new map.
    screen->gpsbutton->raise();
    screen->gridButton->raise();
}

QList<int> GridGisLayer::gridLayerIds() const {
    return {gridLayer.toInt()};
}

// Position ---------------------------------------------------------------------------------------

void GridGisLayer::askPosition() {
    if (locating()) {
        return;
    }
    PositionSource::start();
    if (!PositionSource::isAvailable()) {
        PositionSource::stop();
        AlertPresenter::show(screen, QStringLiteral("提示"), QStringLiteral("请检查设备定位服务是否打开"),
                             {QStringLiteral("OK")});
        return;
    }
    positionPoll.start();
}

void GridGisLayer::stopLocating() {
    if (positionPoll.isActive()) {
        positionPoll.stop();
        PositionSource::stop();
    }
}

// The first fresh fix ends the asking; a source that gave up ends it without one.
void GridGisLayer::pollPosition() {
    if (!PositionSource::isAvailable()) {
        stopLocating();
        return;
    }
    const std::optional<GeoPosition> fix = PositionSource::lastKnown();
    if (!fix || !fix->isFresh()) {
        return;
    }
    stopLocating();
    positionArrived(singlePrecision(fix->longitude), singlePrecision(fix->latitude));
}

void GridGisLayer::positionArrived(float longitude, float latitude) {
    stopLocating();
    isgps = QStringLiteral("yes");
    if (isLoad) {
        screen->viewPrompt->hide();
        dataOnLoad(true, longitude, latitude);
        return;
    }
    const User user = signedInUser();
    if (LocalNetwork::same(user.latnId, kFixedTransformLatnId) ||
        LocalNetwork::same(proviceID, kFixedTransformLatnId)) {
        markPosition(lonLat2Mercator(longitude, latitude));
        return;
    }
    if (!proviceID.isEmpty()) {
        // A province-level user in a network without the fixed transform: no map point.
        markPosition(QPointF(0, 0));
        return;
    }
    const Request request =
        Request(QLatin1StringView("JSONData"),
                QString::asprintf("sType=ios&lon=%f&lat=%f", double(longitude), double(latitude)))
            .arg(QLatin1String("queryType"), QStringLiteral("QGisCoordinate"));
    LoadRoad::start(
        screen, kPointKind, [request] { return ApplicationGlobal().getInfo(request).toArray(); },
        [this](const QJsonArray& reply) {
            if (reply.isEmpty()) {
                alert(screen, QStringLiteral("定位失败！"), QStringLiteral("知道了"));
                return;
            }
            const QJsonObject coordinate =
                reply.first().toObject().value(QLatin1String("gisCoordinate")).toObject();
            QPointF point(0, 0);
            if (textOf(coordinate.value(QLatin1String("status"))) == QLatin1String("1")) {
                point = QPointF(textOf(coordinate.value(QLatin1String("x"))).toFloat(),
                                textOf(coordinate.value(QLatin1String("y"))).toFloat());
            }
            markPosition(point);
        });
}

void GridGisLayer::markPosition(const QPointF& point) {
    if (!graphicsLayer || !cityExtent().contains(point.x(), point.y())) {
        return;
    }
    graphicsLayerTwo->removeAllGraphics();
    graphicsLayerTwo->refresh();
    gis->zoomToResolution(kFocusResolution, point, true);
    graphicsLayer->addGraphic(GisGraphic::marker(point, kMarkerPicture));
    ++positionsMarked;
    graphicsLayer->refresh();
    GisCallout& callout = gis->callout();
    callout.title = QStringLiteral("您当前的所在网格：");
    callout.detail.clear();
    callout.accessoryShown = true;
    haveCalloutFeature = false;
    identifyAt(point);
    gis->showCallout(point, true);
}

// Identify --------------------------------------------------------------------------------------

// A tap's identify leaves at once, but what it finds is shown only once the
// double-tap time has passed without a second tap: the highlight, the figures
// popover and the figures' busy layer would otherwise lie over the map and take
// the second tap of a double tap, which zooms the map instead.
void GridGisLayer::mapTapped(const QPointF& screenPoint, const QPointF& mapPoint) {
    sendIdentify(mapPoint, true);
    tapPending = true;
    tapScreenPoint = screenPoint;
    tapMapPoint = mapPoint;
    doubleTapWait.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void GridGisLayer::tapSettled() {
    if (tapAnswer) {
        showTap();
    }
}

void GridGisLayer::showTap() {
    const GisTaskResult result = *tapAnswer;
    tapAnswer.reset();
    tapPending = false;
    isgps = QStringLiteral("no");
    screenpoint = tapScreenPoint;
    mappoint1 = tapMapPoint;
    makeFiguresPopover(); // in place of the last lookup's, shown or not
    identifyResults(result);
}

// The lookup at the position.
void GridGisLayer::identifyAt(const QPointF& point) {
    mappoint1 = point;
    sendIdentify(point, false);
    makeFiguresPopover();
}

// One identify at a time: a newer lookup stops the one under way, so that a
// silent service never holds more than one of the pool's threads.
void GridGisLayer::sendIdentify(const QPointF& point, bool forTap) {
    dropIdentify();
    GisIdentifyParameters parameters;
    parameters.layerIds = gridLayerIds();
    parameters.layerOption = QStringLiteral("all");
    parameters.tolerance = 2;
    parameters.geometry = point;
    parameters.imageSize = gis->size();
    parameters.mapExtent = gis->visibleArea();
    parameters.returnGeometry = true;
    parameters.wkid = gis->wkid();
    const QString service = GisService::serviceAddress(twiceLayer);
    LoadRoad::start(
        screen, kIdentifyKind, [service, parameters] { return GisService::identify(service, parameters); },
        [this, forTap](const GisTaskResult& result) {
            if (!forTap) {
                identifyResults(result);
                return;
            }
            tapAnswer = result;
            if (!doubleTapWait.isActive()) {
                showTap();
            }
        });
}

void GridGisLayer::dropIdentify() {
    LoadRoad::cancel(screen, kIdentifyKind);
    doubleTapWait.stop();
    tapPending = false;
    tapAnswer.reset();
}

void GridGisLayer::identifyResults(const GisTaskResult& answer) {
    const GisTaskResult result = gridsOf(answer);
    if (!result.error.isEmpty()) {
        lookupFailed();
        return;
    }
    if (!graphicsLayerTwo) {
        return;
    }
    graphicsLayerTwo->removeAllGraphics();
    gis->hideCallout();
    if (!result.features.isEmpty()) {
        for (const GisFeature& feature : result.features) {
            graphicsLayerTwo->addGraphic(GisGraphic::feature(feature, kFoundFill));
        }
        const GisFeature& first = result.features.first();
        GisCallout& callout = gis->callout();
        callout.detail = textOf(first.attributes.value(QLatin1String("GRID_NAME")));
        callout.accessoryShown = true;
        callout.detailFont = gis->font();
        callout.detailFont.setPixelSize(kDetailFontSize);
        calloutFeature = first;
        haveCalloutFeature = true;
        if (isgps == QLatin1String("no")) {
            griddic = QJsonObject();
            presentFigures(QRectF(screenpoint, QSizeF(kAnchorSide, kAnchorSide)), false);
            accessoryStep(first);
        } else {
            gis->showCallout(mappoint1, true);
        }
    }
    graphicsLayerTwo->refresh();
}

// An identify or find that failed (no answer, an error, an answer that is none) fails as every
// request of the application does.
void GridGisLayer::lookupFailed() {
    MessageStrip::flash(screen, PagingState::failureText());
}

// Figures ----------------------------------------------------------------------------------------

// A presented popover deletes itself as it closes; one that was made for a
// lookup and never shown (a tap outside every grid) is deleted here.
void GridGisLayer::dropPopover() {
    if (!popover) {
        return;
    }
    if (popover->isPresented()) {
        popover->dismiss();
    } else {
        delete popover.data();
    }
    popover = nullptr;
}

void GridGisLayer::makeFiguresPopover() {
    dropPopover();
    auto* content = new QWidget;
    content->resize(kFiguresSize);
    content->setStyleSheet(QStringLiteral("background: black;"));
    auto* title = new QLabel(QStringLiteral("网格信息"), content);
    title->setGeometry(0, 0, kFiguresSize.width(), kFiguresBarHeight);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    auto* more = new QPushButton(QStringLiteral("更多"), content);
    more->setGeometry(kFiguresSize.width() - 62, 7, 54, 30);
    more->setStyleSheet(QStringLiteral("color: white; background: #333;"));
    more->hide();
    connect(more, &QPushButton::clicked, this, &GridGisLayer::moreInfo);
    auto* figures = new TableView(content);
    figures->setGeometry(kFiguresTableFrame);
    figures->setStyleSheet(QStringLiteral("background: white;"));
    setViewTag(figures, MapViewController::kFiguresTable);
    figures->setDataSource(screen);
    connect(figures, &TableView::didSelectRow, screen,
            [owner = screen, figures](const IndexPath& index) { owner->tableSelected(figures, index.row); });
    viewC = content;
    moreButton = more;
    table = figures;
    popover = new Popover(content);
    popover->setContentSize(kFiguresSize);
    popover->setTintColor(Qt::black);
}

void GridGisLayer::presentFigures(const QRectF& rect, bool arrowRight) {
    if (!popover) {
        makeFiguresPopover();
    }
    // The popover only reads where the anchor lies: it stays hidden, so nothing
    // of it is drawn on the map, during or after the popover.
    if (!anchor) {
        anchor = new QWidget(gis);
        anchor->setObjectName(QStringLiteral("figuresAnchor"));
        anchor->setAttribute(Qt::WA_TransparentForMouseEvents);
        anchor->hide();
    }
    anchor->setGeometry(rect.toAlignedRect());
    popover->presentFromWidget(anchor, arrowRight ? Popover::ArrowOnRight : Popover::ArrowOnLeft);
}

void GridGisLayer::accessoryStep(const GisFeature& feature) {
    if (isgps != QLatin1String("no")) {
        if (graphicsLayer) {
            graphicsLayer->removeAllGraphics();
            graphicsLayer->refresh();
        }
        gis->hideCallout();
        presentFigures(QRectF(gis->toScreen(mappoint1), QSizeF(kAnchorSide, kAnchorSide)), false);
    }
    dictionary = feature.attributes;
    requestTag = textOf(dictionary.value(QLatin1String("GRID_ID")));
    // "更多" belongs to one grid's reply: it waits for this grid's.
    if (moreButton) {
        moreButton->hide();
    }
    dataOnBusinessInformation(requestTag);
    if (table) {
        table->reloadData();
    }
}

void GridGisLayer::dataOnBusinessInformation(const QString& gridId) {
    const Request request = Request(QLatin1StringView("JSONGrid"), QStringLiteral("sType=ios"))
                                .arg(QLatin1String("QType"), QStringLiteral("QGridS"))
                                .arg(QLatin1String("latnId"), signedInUser().latnId)
                                .arg(QLatin1String("gridId"), gridId);
    LoadRoad::start(
        screen, kFiguresKind, [request] { return ApplicationGlobal().getInfo(request); },
        [this](const QJsonValue& reply) { enddataOnBusinessInformation(reply); },
        LoadRoad::Shield::BusyLayer);
}

// A failed request says so over the screen; the rows keep their labels without values.
void GridGisLayer::enddataOnBusinessInformation(const QJsonValue& reply) {
    griddic = QJsonObject();
    bool own = false;
    const QJsonArray records = reply.toArray();
    if (!reply.isArray() || (!records.isEmpty() && !records.first().isObject())) {
        MessageStrip::flash(screen, PagingState::failureText());
    } else if (records.isEmpty()) {
        // The grid has no figures: said over the popover (the alert belongs to it), whose rows keep their
        // labels.
        AlertPresenter::tip(popover && popover->isPresented() ? viewC.data() : screen, kNoData);
    } else {
        griddic = records.first().toObject();
        const QString manager = textOf(griddic.value(QLatin1String("managerId")));
        own = !manager.isEmpty() && manager == signedInUser().managerID;
    }
    if (moreButton) {
        moreButton->setVisible(own);
    }
    if (table) {
        table->reloadData();
    }
}

void GridGisLayer::moreInfo() {
    if (popover) {
        popover->dismiss();
    }
    screen->openGridCard(requestTag, textOf(dictionary.value(QLatin1String("GRID_NAME"))));
}

// Find -----------------------------------------------------------------------------------------------

void GridGisLayer::findMyGrids() {
    GisFindParameters parameters;
    // The manager id is matched whole: an id that merely starts with the user's is another manager's.
    parameters.contains = false;
    parameters.layerIds = gridLayerIds();
    parameters.outWkid = WKID;
    parameters.returnGeometry = true;
    parameters.searchFields = {QStringLiteral("MANAGER_ID")};
    parameters.searchText = signedInUser().managerID;
    const QString service = GisService::serviceAddress(twiceLayer);
    // A newer load's find stops the last one's, whose layers are gone.
    LoadRoad::cancel(screen, kMyGridsKind);
    LoadRoad::start(
        screen, kMyGridsKind, [service, parameters] { return GisService::find(service, parameters); },
        [this, marked = positionsMarked](const GisTaskResult& result) { findResults(result, true, marked); });
}

void GridGisLayer::searchGrids() {
    GisFindParameters parameters;
    parameters.contains = true;
    parameters.layerIds = gridLayerIds();
    parameters.outWkid = WKID;
    parameters.returnGeometry = true;
    parameters.searchFields = {QStringLiteral("GRID_NAME")};
    parameters.searchText = screen->searchbar->text();
    const QString service = GisService::serviceAddress(twiceLayer);
    // A newer search stops the one under way.
    LoadRoad::cancel(screen, kSearchKind);
    LoadRoad::start(
        screen, kSearchKind, [service, parameters] { return GisService::find(service, parameters); },
        [this, marked = positionsMarked](const GisTaskResult& result) {
            findResults(result, false, marked);
        });
    screen->searchbar->clearFocus();
    gis->zoomToEnvelope(cityExtent(), WKID, true);
}

// A find's grids take the place of what the graphics layer showed, the position marker with them,
// but not of a marker placed after the find left: the my-grids find leaves with the load, before the
// position is asked, and on a slow link or a busy device may answer after the marker is there.
void GridGisLayer::findResults(const GisTaskResult& answer, bool myGrids, int markedBefore) {
    const GisTaskResult result = gridsOf(answer);
    if (!result.error.isEmpty()) {
        lookupFailed();
        return;
    }
    if (!graphicsLayer) {
        return;
    }
    if (myGrids) {
        gridArray = result.features;
    } else {
        array = result.features;
        gis->hideCallout();
    }
    // Markers are only ever removed all together, so those placed since the find left and still
    // shown are the last ones.
    QList<GisGraphic> laterMarkers;
    const QList<GisGraphic> shown = graphicsLayer->graphics();
    for (auto it = shown.crbegin();
         it != shown.crend() && laterMarkers.size() < positionsMarked - markedBefore; ++it) {
        if (it->isPoint() && it->picture == kMarkerPicture) {
            laterMarkers.prepend(*it);
        }
    }
    graphicsLayer->removeAllGraphics();
    searchArray.clear();
    searchPoint.clear();
    for (const GisFeature& feature : result.features) {
        graphicsLayer->addGraphic(GisGraphic::feature(feature, kFoundFill));
        const QString name = textOf(feature.attributes.value(QLatin1String("GRID_NAME")));
        (myGrids ? myGridArray : searchArray).append(name);
        (myGrids ? myGridPoint : searchPoint).append(feature.envelope());
    }
    for (const GisGraphic& marker : std::as_const(laterMarkers)) {
        graphicsLayer->addGraphic(marker); // above the grids, as when the find answered first
    }
    graphicsLayer->refresh();
    screen->searchTable->reloadData();
    if (myGrids) {
        screen->myGridTable->reloadData();
        isMyGrid = false;
    } else if (searchArray.isEmpty()) {
        alert(screen, QStringLiteral("搜索不到所查询的网格信息"), QStringLiteral("知道了"));
    }
}

// Tables ------------------------------------------------------------------------------------------------

int GridGisLayer::rowCount(int tag) const {
    switch (tag) {
    case MapViewController::kFiguresTable:
        return kFigureRows;
    case MapViewController::kGridSearchTable:
        return int(searchArray.size());
    case MapViewController::kMyGridTable:
        return int(myGridArray.size());
    default:
        return 0;
    }
}

QString GridGisLayer::rowText(int tag, int row) const {
    switch (tag) {
    case MapViewController::kFiguresTable:
        return figureRow(row, griddic, !dictionary.isEmpty());
    case MapViewController::kGridSearchTable:
        return QStringLiteral("%1、%2").arg(row + 1).arg(searchArray.value(row));
    case MapViewController::kMyGridTable:
        return QStringLiteral("%1、%2").arg(row + 1).arg(myGridArray.value(row));
    default:
        return QString();
    }
}

void GridGisLayer::rowSelected(int tag, int row) {
    if (tag != MapViewController::kGridSearchTable && tag != MapViewController::kMyGridTable) {
        return;
    }
    const bool search = tag == MapViewController::kGridSearchTable;
    const QList<GisEnvelope>& envelopes = search ? searchPoint : myGridPoint;
    const QList<GisFeature>& features = search ? array : gridArray;
    if (!graphicsLayerTwo || row < 0 || row >= envelopes.size() || row >= features.size()) {
        return;
    }
    graphicsLayerTwo->removeAllGraphics();
    if (screen->popover) {
        screen->popover->dismiss();
    }
    // The chosen row is the grid looked up last: an identify still under way is dropped.
    dropIdentify();
    const GisFeature feature = features.at(row);
    // A grid that came without a usable outline has no place to go to: the map stays where it is.
    const bool placed = !feature.polygon.isEmpty();
    makeFiguresPopover();
    if (placed) {
        gis->zoomToResolution(kFocusResolution, envelopes.at(row).center(), true);
    }
    graphicsLayerTwo->addGraphic(GisGraphic::feature(feature, kFoundFill));
    accessoryStep(feature);
    // The popover points at the grid where the zoom ends, the centre of the view, a little above; for a
    // grid without a place, at the centre of the view as it is.
    const int side = search ? kSearchAnchorSide : kAnchorSide;
    const QPointF middle(gis->width() / 2, gis->height() / 2);
    presentFigures(QRectF(middle - QPointF(0, kRowAnchorLift), QSizeF(side, side)), true);
    graphicsLayerTwo->refresh();
}
