#include "grids/MapViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/CardOpener.h"
#include "core/Request.h"
#include "core/ServerConfig.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "grids/GridFraming.h"
#include "grids/GridGisLayer.h"
#include "grids/GridHandOver.h"
#include "grids/GridViewController.h"
#include "grids/LocalNetwork.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/Popover.h"
#include "platform/ViewTags.h"
#include "platform/map/StreetMapView.h"
#include "platform/map/TileStore.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWidth = 954;          // points
constexpr int kHeight = 698;         // points
constexpr int kRowHeight = 48;       // points, every table of the screen
constexpr int kMapButtonSize = 30;   // points
constexpr int kMenuWidth = 280;      // points, the menu slid out
constexpr int kCardCancelShift = 30; // points the card's close button moves right over the map
const QSize kCancelSize(30, 33);     // points
const QSize kLayerPopoverSize(100, 100);
const QSize kSearchPopoverSize(320, 380);
const QRect kCityChooserFrame(0, 0, 320, 330);
constexpr double kUserSpan = 0.1; // degrees of the region about the user's position
constexpr int kUserZoom = 18;
constexpr int kPlaceZoom = 13;

// The GIS interface server: its ports, paths and access token.
constexpr int kCorrectionPort = 8001;
constexpr int kGridPort = 8006;
const QString kCorrectionPath = QStringLiteral("/gisintf/gis/coord/CoordController/coordCorrect.do");
const QString kGridPath = QStringLiteral("/gisintf/gis/grid/GridController/queryGridByLonLat.do");
const QString kGisToken = QStringLiteral("9F4A6E02B7D135C8F06E9A3B417C2D5E");

const QString kCorrectionKind = QStringLiteral("coordCorrect");
const QString kGridKind = QStringLiteral("gridByLonLat");

const QString kClickedTitle = QStringLiteral("当前点击");
const QString kUserTitle = QStringLiteral("我的位置");
const QString kLayoutCityTitle = QStringLiteral("  选择城市");

// The province's local networks, in the order the city chooser lists them, by
// their area codes as the business server's logins write them ("025"; the
// sample server's logins do the same). The GIS interface writes the same
// networks without the zero ("250", "516"): codes are compared through
// LocalNetwork, never as they stand.
struct City {
    const char* name;
    const char* latnId;
};
constexpr City kCities[] = {
    {"南京", "025"},    {"苏州", "0512"}, {"无锡", "0510"}, {"常州", "0519"}, {"镇江", "0511"},
    {"扬州", "0514"},   {"南通", "0513"}, {"盐城", "0515"}, {"徐州", "0516"}, {"淮安", "0517"},
    {"连云港", "0518"}, {"泰州", "0523"}, {"宿迁", "0527"},
};

// A row of the screen's tables: its text and, for the layer table, a checkmark.
class MapRowCell : public TableViewCell {
public:
    explicit MapRowCell(const QString& reuse) : TableViewCell(reuse) {
        text = new QLabel(contentView());
        check = new QLabel(QStringLiteral("✓"), contentView());
        check->setAlignment(Qt::AlignCenter);
        check->setStyleSheet(QStringLiteral("color: #1e6fd9;"));
    }
    // A line longer than the row ends in an ellipsis, never cut inside a character.
    void fill(const QString& line, int width, bool small, bool checked) {
        QFont font = text->font();
        font.setPixelSize(small ? 12 : 15);
        text->setFont(font);
        text->setStyleSheet(small ? QStringLiteral("color: #1e6fd9;") : QString());
        const int textWidth = width - (small ? 34 : 20);
        text->setGeometry(10, 0, textWidth, kRowHeight);
        text->setText(QFontMetrics(font).elidedText(line, Qt::ElideRight, textWidth));
        text->setToolTip(line);
        check->setGeometry(width - 26, 0, 22, kRowHeight);
        check->setVisible(checked);
    }

private:
    QLabel* text;
    QLabel* check;
};

// The soft shadow under the grid card, offset down and to the right. It follows
// the card (which clips itself to its rounded corners and so cannot carry it).
class CardShadow : public QWidget {
public:
    static constexpr int kOffset = 10; // points
    static constexpr int kBlur = 15;   // points

    explicit CardShadow(QWidget* followed) : QWidget(followed->parentWidget()), card(followed) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        card->installEventFilter(this);
        follow();
        show();
        stackUnder(card);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            follow();
            break;
        case QEvent::ParentChange:
        case QEvent::Destroy:
            hide();
            deleteLater();
            break;
        default:
            break;
        }
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF body = QRectF(rect()).adjusted(kBlur, kBlur, -kBlur, -kBlur);
        // Rings of falling darkness stand in for a blur of the card's outline.
        for (int ring = kBlur; ring > 0; ring -= 3) {
            painter.setBrush(QColor(0, 0, 0, 14));
            painter.drawRoundedRect(body.adjusted(-ring, -ring, ring, ring), 15 + ring, 15 + ring);
        }
        painter.setBrush(QColor(0, 0, 0, 90));
        painter.drawRoundedRect(body, 15, 15);
    }

private:
    void follow() {
        if (!card || !card->isVisible() || card->parentWidget() != parentWidget()) {
            hide();
            return;
        }
        setGeometry(card->geometry().translated(kOffset, kOffset).adjusted(-kBlur, -kBlur, kBlur, kBlur));
        show();
        stackUnder(card);
    }
    QPointer<QWidget> card;
};

// The GIS interface answers one object; it travels on as a list of that one
// object, an empty list when nothing (or something else) came.
QJsonArray objectReply(const Request& request) {
    QJsonArray list;
    const QJsonValue reply = ApplicationGlobal().getInfo(request);
    if (reply.isObject()) {
        list.append(reply);
    }
    return list;
}

float floatOf(const QJsonValue& value) {
    return StringUtil::toNotNilString(value).toFloat();
}

// A place's coordinate as the map can show it: a reply may carry any number
// (a longitude of 1e12, an infinity), which is brought onto the map's square.
GeoCoordinate onEarth(const GeoCoordinate& coordinate) {
    auto bounded = [](double value, double limit) {
        return std::isnan(value) ? 0.0 : std::clamp(value, -limit, limit);
    };
    return {bounded(coordinate.latitude, TileMath::kMaxLatitude), bounded(coordinate.longitude, 180.0)};
}

int intOf(const QJsonValue& value) {
    return StringUtil::toNotNilString(value).toInt();
}

QPushButton* plainButton(QWidget* parent, const QString& title, const QRect& frame) {
    auto* button = new QPushButton(title, parent);
    button->setGeometry(frame);
    return button;
}

} // namespace

MapViewController::MapViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
}

MapViewController::~MapViewController() {
    // The grid map's lookups stop with the screen: a silent map service keeps no thread of the pool.
    if (gisLayer) {
        gisLayer->stopLookups();
    }
    // The panels may lie in a popover's content at this moment; the popover goes with the window.
    if (popover) {
        takeBackPanels();
        popover->dismiss();
    }
}

void MapViewController::buildLayout() {
    resize(kWidth, kHeight);
    setAutoFillBackground(true);

    // The GIS map's area: empty until the grid map is drawn there.
    mapView = new QWidget(this);
    mapView->setObjectName(QStringLiteral("mapView"));
    mapView->setGeometry(0, 0, kWidth, kHeight);
    mapView->setStyleSheet(QStringLiteral("background: #e4e7ea;"));

    viewPrompt = new QWidget(this);
    viewPrompt->setGeometry(277, 300, 400, 98);
    viewPrompt->setStyleSheet(QStringLiteral("background: white; border-radius: 8px;"));
    cityNoticeLabel = new QLabel(QStringLiteral("本地市地图暂未开通"), viewPrompt);
    cityNoticeLabel->setGeometry(0, 0, 400, 98);
    cityNoticeLabel->setAlignment(Qt::AlignCenter);

    menuView = new QWidget(this);
    menuView->setObjectName(QStringLiteral("menuView"));
    menuView->setGeometry(0, 0, 0, kHeight);
    menuView->setStyleSheet(QStringLiteral("background: white;"));
    myGridTable = new TableView(menuView);
    myGridTable->setGeometry(5, 0, kMenuWidth - 10, kHeight);
    setViewTag(myGridTable, kMyGridTable);

    searchButton = new QPushButton(this);
    searchButton->setGeometry(10, 20, 40, 40);
    searchButton->setFlat(true);
    ImageResource::setButtonBackgroundImage(searchButton, QStringLiteral("mapsearch.png"));
    menuButton = new QPushButton(this);
    menuButton->setGeometry(10, 70, 40, 40);
    menuButton->setFlat(true);
    ImageResource::setButtonBackgroundImage(menuButton, QStringLiteral("menuright.png"));

    // The grid-name search panel of the GIS map; it lives in the search popover when shown.
    searchView = new QWidget(this);
    searchView->setGeometry(QRect(QPoint(0, 0), kSearchPopoverSize));
    searchbar = new QLineEdit(searchView);
    searchbar->setGeometry(6, 6, 308, 34);
    searchbar->setPlaceholderText(QStringLiteral("网格名称"));
    searchTable = new TableView(searchView);
    searchTable->setGeometry(0, 46, 320, 334);
    setViewTag(searchTable, kGridSearchTable);
    searchView->hide();

    // The place-search panel of the street map.
    baidusearchbar = new QWidget(this);
    baidusearchbar->setGeometry(QRect(QPoint(0, 0), kSearchPopoverSize));
    choicePoistion = plainButton(baidusearchbar, kLayoutCityTitle, QRect(6, 6, 80, 34));
    searchbaiducontent = new QLineEdit(baidusearchbar);
    searchbaiducontent->setGeometry(90, 6, 100, 34);
    searchbaiducontent->setPlaceholderText(QStringLiteral("关键字"));
    okButton = plainButton(baidusearchbar, QStringLiteral("确定"), QRect(194, 6, 44, 34));
    nextButton = plainButton(baidusearchbar, QStringLiteral("下一页"), QRect(242, 6, 50, 34));
    back = plainButton(baidusearchbar, QStringLiteral("×"), QRect(294, 6, 22, 34));
    baidutable = new TableView(baidusearchbar);
    baidutable->setGeometry(0, 50, 320, 330);
    baidusearchbar->hide();

    for (TableView* table : {myGridTable, searchTable, baidutable}) {
        table->setDataSource(this);
        connect(table, &TableView::didSelectRow, this,
                [this, table](const IndexPath& index) { tableSelected(table, index.row); });
    }
    connect(searchButton, &QPushButton::clicked, this, &MapViewController::search);
    connect(menuButton, &QPushButton::clicked, this, &MapViewController::menu);
    connect(choicePoistion, &QPushButton::clicked, this, &MapViewController::choicePoistionPressed);
    connect(okButton, &QPushButton::clicked, this, &MapViewController::onClickOk);
    connect(searchbaiducontent, &QLineEdit::returnPressed, this, &MapViewController::onClickOk);
    connect(searchbar, &QLineEdit::returnPressed, this, [this] {
        if (gisLayer) {
            gisLayer->searchGrids();
        }
    });
    connect(nextButton, &QPushButton::clicked, this, &MapViewController::onClickNextPage);
    connect(back, &QPushButton::clicked, this, &MapViewController::popupdissmiss);
}

void MapViewController::initWithBaiduMap() {
    ++built;
    viewPrompt->hide();
    for (const City& city : kCities) {
        latnName.append(QString::fromUtf8(city.name));
        latnID.append(QString::fromLatin1(city.latnId));
    }
    User user;
    user.userInfo(User::storedReply());
    const auto own = std::find_if(latnID.cbegin(), latnID.cend(), [&user](const QString& code) {
        return LocalNetwork::same(code, user.latnId);
    });
    if (own != latnID.cend()) {
        choicePoistion->setText(QStringLiteral("  %1").arg(latnName.at(own - latnID.cbegin())));
    }
    nextButton->setEnabled(false);
    makeStreetMap();
    makeMapButtons();
}

// The street map lies directly above the GIS map's area, under every other view.
void MapViewController::makeStreetMap() {
    baidumapView = new StreetMapView(this);
    baidumapView->setObjectName(QStringLiteral("baidumapView"));
    baidumapView->setGeometry(0, 0, width(), height());
    baidumapView->tileStore()->setUrlTemplate(ServerConfig::tileUrlTemplate());
    baidumapView->lower();
    mapView->lower();
    baidumapView->show();
    mapView->hide(); // one map at a time: the street map first
    placeSearch = new PlaceClient(this, ServerConfig::placeServiceUrl());

    connect(baidumapView, &StreetMapView::userLocationUpdated, this,
            &MapViewController::didUpdateUserLocation);
    connect(baidumapView, &StreetMapView::locatingStopped, this,
            [this] { baidumapView->setZoomLevel(kUserZoom); });
    connect(baidumapView, &StreetMapView::longPressed, this, &MapViewController::markPoint);
    connect(baidumapView, &StreetMapView::blankTapped, this, &MapViewController::markPoint);
    connect(baidumapView, &StreetMapView::calloutTapped, this, &MapViewController::calloutTapped);
    connect(placeSearch, &PlaceClient::placesFound, this, &MapViewController::onGetPoiResult);
    connect(placeSearch, &PlaceClient::addressFound, this, &MapViewController::onGetAddrResult);
    startTracking();
}

void MapViewController::makeMapButtons() {
    gpsbutton = new QPushButton(this);
    gpsbutton->setGeometry(width() - 40, height() - 40, kMapButtonSize, kMapButtonSize);
    gpsbutton->setFlat(true);
    ImageResource::setButtonBackgroundImage(gpsbutton, QStringLiteral("gps.png"));
    gridButton = new QPushButton(this);
    gridButton->setGeometry(width() - 80, height() - 40, kMapButtonSize, kMapButtonSize);
    gridButton->setFlat(true);
    ImageResource::setButtonBackgroundImage(gridButton, QStringLiteral("maplayer.png"));
    // A tap that ends on the button: a press that slides off (a cancelled touch) does nothing.
    connect(gpsbutton, &QPushButton::clicked, this, &MapViewController::gpslocation);
    connect(gridButton, &QPushButton::clicked, this, &MapViewController::addgridLayer);
    gpsbutton->show();
    gridButton->show();
    gpsbutton->raise();
    gridButton->raise();
}

void MapViewController::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (baidumapView) {
        baidumapView->removeAllAnnotations();
    }
}

// The bubble road -------------------------------------------------------------------

Request MapViewController::correctionRequest(float longitude, float latitude) {
    return Request::toAddress(
        ServerConfig::gisInterfaceAddress(kCorrectionPort) + kCorrectionPath,
        QStringLiteral("token=%1").arg(kGisToken) +
            QString::asprintf("&lngx=%f&lngy=%f&type=2", double(longitude), double(latitude)));
}

Request MapViewController::gridRequest(float longitude, float latitude) {
    return Request::toAddress(
        ServerConfig::gisInterfaceAddress(kGridPort) + kGridPath,
        QStringLiteral("token=%1").arg(kGisToken) +
            QString::asprintf("&lonlat=%f,%f&type=1", double(longitude), double(latitude)));
}

// The stored point is the tapped marker's own: a bubble asks for the grid where its marker stands.
void MapViewController::calloutTapped(int annotationId) {
    if (const std::optional<MapAnnotation> marker = baidumapView->annotation(annotationId)) {
        baidulat = GridGisLayer::singlePrecision(marker->coordinate.latitude);
        baidulon = GridGisLayer::singlePrecision(marker->coordinate.longitude);
    }
    dataOnLoadXY();
}

void MapViewController::dataOnLoadXY() {
    const Request request = correctionRequest(baidulon, baidulat);
    LoadRoad::start(
        this, kCorrectionKind, [request] { return objectReply(request); },
        [this](const QJsonArray& reply) { enddataOnLoadXY(reply); }, LoadRoad::Shield::BusyLayer);
}

void MapViewController::enddataOnLoadXY(const QJsonArray& reply) {
    const QJsonObject correction = reply.at(0).toObject();
    if (reply.isEmpty() ||
        StringUtil::toNotNilString(correction.value(QLatin1String("resultcode"))) != QLatin1String("1")) {
        AlertPresenter::tip(this, QStringLiteral("获取信息失败！"));
        return;
    }
    dataOnLoadGrid(correction);
}

void MapViewController::dataOnLoadGrid(const QJsonObject& correction) {
    const Request request = gridRequest(floatOf(correction.value(QLatin1String("off_lon"))),
                                        floatOf(correction.value(QLatin1String("off_lat"))));
    LoadRoad::start(
        this, kGridKind, [request] { return objectReply(request); },
        [this](const QJsonArray& reply) { enddataOnLoadGrid(reply); }, LoadRoad::Shield::BusyLayer);
}

// The grid id is handed over only to the card that opens: a grid of another
// network leaves the last opened grid in place for the screens that read it.
void MapViewController::enddataOnLoadGrid(const QJsonArray& reply) {
    const QJsonObject grid = reply.at(0).toObject();
    if (reply.isEmpty() || intOf(grid.value(QLatin1String("status"))) != 1) {
        AlertPresenter::tip(this, QStringLiteral("获取网格信息失败！"));
        return;
    }
    User user;
    user.userInfo(User::storedReply());
    if (!LocalNetwork::same(user.latnId,
                            StringUtil::toNotNilString(grid.value(QLatin1String("XQV_LATN_ID"))))) {
        AlertPresenter::tip(this, QStringLiteral("无法查看非本地网格！"));
        return;
    }
    openGridCard(StringUtil::toNotNilString(grid.value(QLatin1String("GRID_ID"))),
                 StringUtil::toNotNilString(grid.value(QLatin1String("GRID_NAME"))));
}

// Street-map call-backs -----------------------------------------------------------

void MapViewController::startTracking() {
    baidumapView->setShowsUserLocation(false);
    baidumapView->setUserTrackingMode(StreetMapView::TrackingMode::Follow);
    baidumapView->setShowsUserLocation(true);
}

void MapViewController::didUpdateUserLocation(const GeoCoordinate& coordinate) {
    baidumapView->removeAllAnnotations();
    baidulat = GridGisLayer::singlePrecision(coordinate.latitude);
    baidulon = GridGisLayer::singlePrecision(coordinate.longitude);
    baidumapView->setRegion(coordinate, kUserSpan, kUserSpan);
    baidumapView->setUserTrackingMode(StreetMapView::TrackingMode::None);
    baidumapView->setShowsUserLocation(false);
    baidumapView->selectAnnotation(baidumapView->addAnnotation(coordinate, kUserTitle));
    placeSearch->reverseGeocode(coordinate);
}

void MapViewController::onGetAddrResult(const AddressResult& result) {
    if (result.error != PlaceClient::kOk) {
        return;
    }
    baidumapView->removeAllAnnotations();
    baidumapView->selectAnnotation(baidumapView->addAnnotation(result.coordinate, result.address));
}

// A long press and a tap on the map's blank ground both mark the point and look up its address.
void MapViewController::markPoint(const GeoCoordinate& coordinate) {
    baidulat = GridGisLayer::singlePrecision(coordinate.latitude);
    baidulon = GridGisLayer::singlePrecision(coordinate.longitude);
    baidumapView->removeAllAnnotations();
    baidumapView->selectAnnotation(baidumapView->addAnnotation(coordinate, kClickedTitle));
    placeSearch->reverseGeocode(coordinate);
}

// The rows of a search belong to its keyword: a new search (its first page) that
// fails or finds nothing leaves no row of the last one, whose markers are gone
// and whose places a row would move the map to. A later page without places
// keeps the page before it.
void MapViewController::onGetPoiResult(const PlaceSearchResult& result) {
    baidumapView->removeAllAnnotations();
    const bool newSearch = result.pageIndex == 0;
    const bool found = result.error == PlaceClient::kOk && !result.places.isEmpty();
    if (newSearch && !found) {
        clearPlaces();
    }
    if (result.error == PlaceClient::kNoReply) {
        MessageStrip::flash(this, PagingState::failureText());
        return;
    }
    if (result.error != PlaceClient::kOk) {
        return;
    }
    if (result.places.isEmpty()) {
        AlertPresenter::tip(this, QStringLiteral("没有相关信息了！"));
        return;
    }
    baidusearchArray.clear();
    baidusearchcoordinateArray.clear();
    baidusearchcoordinatePointArray.clear();
    for (Place place : result.places) {
        place.coordinate = onEarth(place.coordinate);
        const int marker = baidumapView->addAnnotation(place.coordinate, place.name);
        if (baidusearchcoordinateArray.isEmpty()) {
            baidumapView->setCenterCoordinate(place.coordinate);
            baidulat = GridGisLayer::singlePrecision(place.coordinate.latitude);
            baidulon = GridGisLayer::singlePrecision(place.coordinate.longitude);
        }
        baidusearchArray.append(QStringLiteral("%1--%2").arg(place.name, place.address));
        baidusearchcoordinateArray.append(place);
        baidusearchcoordinatePointArray.append(marker);
    }
    baidutable->reloadData();
    searchIndexNum = int(result.places.size());
}

void MapViewController::clearPlaces() {
    baidusearchArray.clear();
    baidusearchcoordinateArray.clear();
    baidusearchcoordinatePointArray.clear();
    searchIndexNum = 0;
    baidutable->reloadData();
}

// Place search --------------------------------------------------------------------

// A search that could not start says so with a button the user can read and press.
void MapViewController::refuseSearch() {
    nextButton->setEnabled(false);
    AlertPresenter::show(this, QStringLiteral("提示"), QStringLiteral("搜索失败！"),
                         {QStringLiteral("知道了")});
}

void MapViewController::onClickOk() {
    searchbaiducontent->clearFocus();
    curPage = 0;
    searchIndex = 1;
    if (!placeSearch->placeSearch(choicePoistion->text().trimmed(), searchbaiducontent->text(), 0)) {
        refuseSearch();
        return;
    }
    baidumapView->setZoomLevel(kPlaceZoom);
    nextButton->setEnabled(true);
}

void MapViewController::onClickNextPage() {
    searchbaiducontent->clearFocus();
    ++curPage;
    searchIndex += searchIndexNum;
    if (!placeSearch->placeSearch(choicePoistion->text().trimmed(), searchbaiducontent->text(), curPage)) {
        refuseSearch();
    }
}

// Buttons and popovers ---------------------------------------------------------------

void MapViewController::gpslocation() {
    if (!isAddLayer) {
        startTracking();
    } else if (gisLayer) {
        gisLayer->askPosition();
    }
}

void MapViewController::presentPopover(QWidget* content, const QSize& size, QWidget* from) {
    popover = new Popover(content);
    popover->setContentSize(size);
    connect(popover, &Popover::dismissed, this, &MapViewController::takeBackPanels);
    popover->presentFromWidget(from, Popover::ArrowOnLeft);
}

// The search panels outlive the popover that shows them.
void MapViewController::takeBackPanels() {
    for (QWidget* panel : {searchView, baidusearchbar}) {
        if (panel->parentWidget() != this) {
            panel->hide();
            panel->setParent(this);
        }
    }
}

void MapViewController::addgridLayer() {
    auto* table = new TableView;
    table->resize(kLayerPopoverSize);
    table->setStyleSheet(QStringLiteral("background: white;"));
    setViewTag(table, kLayerTable);
    table->setDataSource(this);
    connect(table, &TableView::didSelectRow, this,
            [this, table](const IndexPath& index) { tableSelected(table, index.row); });
    layerTable = table;
    table->reloadData();
    presentPopover(table, kLayerPopoverSize, gridButton);
}

void MapViewController::search() {
    if (popover) {
        popover->dismiss();
    }
    removeGridCard();
    takeBackPanels();
    if (viewC) {
        removeView(viewC);
    }
    if (isExpansion) {
        slideMenuIn();
        isExpansion = false;
    }
    viewC = new QWidget;
    QWidget* panel = isAddLayer ? searchView : baidusearchbar;
    viewC->resize(panel->size());
    panel->setParent(viewC);
    panel->move(0, 0);
    panel->show();
    if (!isAddLayer) {
        setViewTag(baidutable, kPlaceTable);
        back->show();
    }
    presentPopover(viewC, kSearchPopoverSize, searchButton);
}

void MapViewController::popupdissmiss() {
    back->hide();
    if (popover) {
        popover->dismiss();
    }
}

// One chooser at a time: the city button pressed again brings the open one forward.
void MapViewController::choicePoistionPressed() {
    if (TableView* open = cityChooser()) {
        open->raise();
        layerTable = open;
        return;
    }
    auto* chooser = new TableView(baidutable);
    chooser->setGeometry(kCityChooserFrame);
    chooser->setStyleSheet(QStringLiteral("background: white;"));
    setViewTag(chooser, kCityTable);
    chooser->setDataSource(this);
    connect(chooser, &TableView::didSelectRow, this,
            [this, chooser](const IndexPath& index) { tableSelected(chooser, index.row); });
    chooser->reloadData();
    chooser->show();
    chooser->raise();
    layerTable = chooser;
}

TableView* MapViewController::cityChooser() const {
    const QList<TableView*> tables = baidutable->findChildren<TableView*>(Qt::FindDirectChildrenOnly);
    for (TableView* table : tables) {
        if (viewTag(table) == kCityTable) {
            return table;
        }
    }
    return nullptr;
}

void MapViewController::chooseCity(int row) {
    if (row < 0 || row >= latnName.size()) {
        return;
    }
    choicePoistion->setText(QStringLiteral("  %1").arg(latnName.at(row)));
    back->hide();
    removeView(cityChooser());
    baidusearchArray.clear();
    baidutable->reloadData();
}

void MapViewController::choosePlace(int row) {
    if (row < 0 || row >= baidusearchcoordinateArray.size()) {
        return;
    }
    const GeoCoordinate coordinate = baidusearchcoordinateArray.at(row).coordinate;
    baidumapView->setCenterCoordinate(coordinate);
    baidulat = GridGisLayer::singlePrecision(coordinate.latitude);
    baidulon = GridGisLayer::singlePrecision(coordinate.longitude);
    if (popover) {
        popover->dismiss();
    }
    baidumapView->setZoomLevel(kPlaceZoom);
    baidumapView->selectAnnotation(baidusearchcoordinatePointArray.value(row));
}

void MapViewController::switchLayer() {
    if (isAddLayer) {
        slideMenuIn();
        isExpansion = false;
        ImageResource::setButtonBackgroundImage(menuButton, QStringLiteral("menuright.png"));
        isAddLayer = false;
        // The no-map prompt belongs to the grid layer and goes with it.
        viewPrompt->hide();
        baidumapView->show();
        // The grid map under it is hidden, not only covered: a hidden map lets go of its tiles.
        mapView->hide();
        startTracking();
    } else {
        isAddLayer = true;
        baidumapView->hide();
        mapView->show();
        if (!gisLayer) {
            gisLayer = new GridGisLayer(this);
        }
        gisLayer->load();
    }
    if (layerTable) {
        layerTable->reloadData();
    }
    if (popover) {
        popover->dismiss();
    }
}

// Whatever the table, a row first clears the grid highlight and ends by redrawing it.
void MapViewController::tableSelected(TableView* table, int row) {
    if (gisLayer && gisLayer->graphicsLayerTwo) {
        gisLayer->graphicsLayerTwo->removeAllGraphics();
    }
    switch (viewTag(table)) {
    case kLayerTable:
        if (row == 1) {
            switchLayer();
        }
        break;
    case kCityTable:
        chooseCity(row);
        break;
    case kPlaceTable:
        choosePlace(row);
        break;
    default:
        if (gisLayer) {
            gisLayer->rowSelected(viewTag(table), row);
        }
        break;
    }
    if (gisLayer && gisLayer->graphicsLayerTwo) {
        gisLayer->graphicsLayerTwo->refresh();
    }
}

// The menu ------------------------------------------------------------------------------

void MapViewController::showDialogButton(QWidget* view, const QRect& rect, int x, int y) {
    showDialogView(view, rect, x, y, DialogDuration::kMap);
}

void MapViewController::slideMenuIn() {
    showDialogView(menuView, QRect(0, 0, 0, menuView->height()), 0, 0, DialogDuration::kMap);
    showDialogButton(searchButton, searchButton->rect(), 10, 20);
    showDialogButton(menuButton, menuButton->rect(), 10, 70);
}

void MapViewController::menu() {
    if (!isAddLayer) {
        return;
    }
    removeGridCard();
    if (isExpansion) {
        slideMenuIn();
        ImageResource::setButtonBackgroundImage(menuButton, QStringLiteral("menuright.png"));
    } else {
        showDialogView(menuView, QRect(0, 0, kMenuWidth, menuView->height()), -5, 0, DialogDuration::kMap);
        const int right = kMenuWidth - 5;
        showDialogButton(searchButton, searchButton->rect(), right, 20);
        showDialogButton(menuButton, menuButton->rect(), right, 70);
        ImageResource::setButtonBackgroundImage(menuButton, QStringLiteral("menuleft.png"));
    }
    isExpansion = !isExpansion;
}

// The grid card -------------------------------------------------------------------------

// The card goes with everything opened from it, as the grid list's card does.
void MapViewController::removeGridCard() {
    if (gridView) {
        gridView->removeDialogs();
    }
    removeView(gridView);
}

void MapViewController::openGridCard(const QString& gridId, const QString& gridName) {
    if (isExpansion) {
        slideMenuIn();
        isExpansion = false;
    }
    CardOpener::store(CardOpener::Opener::Map);
    GridHandOver::storeGrid(gridId, gridName);
    removeGridCard();
    gridView = new GridViewController;
    QPushButton* cancel = gridView->canel_button;
    const QRect cancelFrame(cancel->x() + kCardCancelShift, cancel->y(), kCancelSize.width(),
                            kCancelSize.height());
    cancel->setText(QString()); // the picture says it
    ImageResource::setButtonBackgroundImage(cancel, QStringLiteral("deletbutton.png"));
    GridFraming::presentOnMap(gridView, this, DialogDuration::kMap, cancel, cancelFrame);
    new CardShadow(gridView);
}

// Tables -----------------------------------------------------------------------------------

int MapViewController::numberOfRows(TableView* table, int) {
    switch (viewTag(table)) {
    case kLayerTable:
        return 2;
    case kCityTable:
        return int(latnName.size());
    case kPlaceTable:
        return int(baidusearchArray.size());
    default:
        // The grid figures, the grid-name search and the user's grids belong to the GIS map.
        return gisLayer ? gisLayer->rowCount(viewTag(table)) : 0;
    }
}

double MapViewController::heightForRow(TableView*, const IndexPath&) {
    return kRowHeight;
}

TableViewCell* MapViewController::cellForRow(TableView* table, const IndexPath& index) {
    auto* cell = table->dequeueOrMake<MapRowCell>(QStringLiteral("Cell"));
    const int row = index.row;
    const int width = table->width();
    switch (viewTag(table)) {
    case kLayerTable:
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->fill(row == 0 ? QStringLiteral("%1、%2").arg(1).arg(QStringLiteral("地图层"))
                            : QStringLiteral("%1、%2").arg(2).arg(QStringLiteral("网格层")),
                   width, true, row == 0 || isAddLayer);
        break;
    case kCityTable:
        cell->fill(QStringLiteral("%1、%2").arg(row + 1).arg(latnName.value(row)), width, false, false);
        break;
    case kPlaceTable:
        cell->fill(QStringLiteral("%1、%2").arg(row + searchIndex).arg(baidusearchArray.value(row)), width,
                   false, false);
        break;
    default:
        if (viewTag(table) == kFiguresTable) {
            cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        }
        cell->fill(gisLayer ? gisLayer->rowText(viewTag(table), row) : QString(), width, false, false);
        break;
    }
    return cell;
}
