#include "Finger.h"
#include "TestEnvironment.h"
#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/SettingsKeys.h"
#include "grids/GridGisLayer.h"
#include "grids/GridViewController.h"
#include "grids/MapViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/AppInfo.h"
#include "platform/BusyLayer.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/Popover.h"
#include "platform/SettingsStore.h"
#include "platform/ViewTags.h"
#include "platform/WorkerPool.h"
#include "platform/map/GisMapView.h"
#include "platform/map/GisMath.h"
#include "platform/map/StreetMapView.h"
#include "platform/map/TileStore.h"
#include "widgets/tables/MessageStrip.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPointingDevice>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {
const GisEnvelope kCity{120000, 140000, 140000, 152000}; // the sample city's extent
const QPointF kOwnGridCentre(128500, 146500);            // G2533, the sample user's
const QPointF kOthersGridCentre(127500, 146500);         // G2532, another manager's
// The user of most tests: a network without the fixed transform, which asks the business server for its
// point.
const QString kPlainNetwork = QStringLiteral("0512");
// The layers' load, the position and a grid picture: map requests queue for the map lane (two threads,
// behind the tiles of the view), slow on a busy machine.
constexpr int kLoadMs = 20000;
const QStringList kLayerNames{"Tiled Layer", "Tiled Layer2", "Dynamic Layer", "Graphics Layer top",
                              "Graphics Layer"};

QByteArray description(const QString& annotation, const QString& base = QStringLiteral("base")) {
    const QString host = QStringLiteral("http://gismap.quendra.invalid:8007/gismap/services/");
    return QStringLiteral(R"([{"netGisMapUrl":"%1","netGridMapUrl":"%2grids","netGisAnnotationUrl":"%3",)"
                          R"("iosGridLayer":"3","iosWKid":"2437","iosXMin":"120000","iosYMin":"140000",)"
                          R"("iosXMax":"140000","iosYMax":"152000"}])")
        .arg(base.isEmpty() ? QString() : host + base, host,
             annotation.isEmpty() ? QString() : host + annotation)
        .toUtf8();
}
} // namespace

class TestGisMap : public QObject {
    Q_OBJECT
private:
    TestEnvironment env;
    std::unique_ptr<QWidget> host;
    QPointer<MapViewController> map;

    GridGisLayer* grid() const { return map->gisLayer; }
    GisMapView* gis() const { return grid()->mapView(); }
    static QString lastAlert() {
        const QList<AlertPresenter::Record> shown = AlertPresenter::history();
        return shown.isEmpty() ? QString() : shown.last().message;
    }
    QStringList layerNames() const {
        QStringList names;
        for (const GisLayer* layer : gis()->layers()) {
            names.append(layer->name());
        }
        return names;
    }
    QList<GisGraphic> graphics(const QString& layerName) const {
        auto* layer = qobject_cast<GisGraphicsLayer*>(gis()->layer(layerName));
        return layer ? layer->graphics() : QList<GisGraphic>();
    }
    bool hasMarker() const {
        const QList<GisGraphic> shown = graphics(QStringLiteral("Graphics Layer"));
        return std::any_of(shown.cbegin(), shown.cend(), [](const GisGraphic& g) { return g.isPoint(); });
    }
    void setUser(const QString& latnId) {
        TestEnvironment::storeSession(TestEnvironment::sessionRecord("320102", "S10086", "M2501", latnId));
    }
    void switchToGrids() {
        map->addgridLayer();
        emit map->layerTable->didSelectRow({0, 1});
    }
    // The screen on the grid layer, once its layers stand and the user's grids came.
    // `withinMs`: the load and the user's grids, with any answer the test holds back.
    void openGrids(int withinMs = kLoadMs) {
        map = new MapViewController(host.get());
        map->setGeometry(70, 50, 954, 698);
        map->show();
        map->initWithBaiduMap();
        switchToGrids();
        QTRY_VERIFY_WITH_TIMEOUT(grid()->graphicsLayer && !grid()->isMyGrid, withinMs);
    }
    // Waits until the replayed position is marked and looked up.
    void waitForPosition() {
        QTRY_VERIFY_WITH_TIMEOUT(hasMarker(), kLoadMs);
        QTRY_VERIFY(!graphics(QStringLiteral("Graphics Layer top")).isEmpty());
        QTRY_VERIFY(!gis()->isAnimating());
    }
    void tapAt(const QPointF& mapPoint) {
        QTRY_VERIFY(!gis()->isAnimating());
        QTest::mouseClick(gis(), Qt::LeftButton, {}, gis()->toScreen(mapPoint).toPoint());
    }
    // A tap of the mouse at `at` ending at the event time `ms`; `doubleClick`: its press comes as the
    // second press of a mouse double click does.
    void tapWithTime(const QPoint& at, ulong ms, bool doubleClick = false) {
        const auto send = [this, at](QEvent::Type type, ulong time) {
            QMouseEvent event(type, at, gis()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
            event.setTimestamp(time);
            QApplication::sendEvent(gis(), &event);
        };
        send(doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, ms - 60);
        send(QEvent::MouseButtonRelease, ms);
    }
    void dragBy(const QPoint& from, const QPoint& by) {
        QTest::mousePress(gis(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 10; ++step) {
            const QPointF at = from + QPointF(by) * step / 10.0;
            QMouseEvent move(QEvent::MouseMove, at, gis()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(gis(), &move);
        }
        QTest::mouseRelease(gis(), Qt::LeftButton, {}, from + by);
    }
    QString strip() const {
        return MessageStrip::current(map) ? MessageStrip::current(map)->text() : QString();
    }
    static int popoversAlive() {
        int count = 0;
        for (QWidget* widget : QApplication::allWidgets()) {
            count += qobject_cast<Popover*>(widget) ? 1 : 0;
        }
        return count;
    }
    static QString boxText(const GisEnvelope& box) {
        return QStringLiteral("%1,%2,%3,%4")
            .arg(box.xmin, 0, 'f', 3)
            .arg(box.ymin, 0, 'f', 3)
            .arg(box.xmax, 0, 'f', 3)
            .arg(box.ymax, 0, 'f', 3);
    }
    // The figures table's rows as its data source gives them (the table scrolls to show all nine).
    QStringList figureRows() const {
        QStringList rows;
        for (int row = 0; row < grid()->table->numberOfRows(0); ++row) {
            rows.append(grid()->rowText(MapViewController::kFiguresTable, row));
        }
        return rows;
    }

private slots:
    void initTestCase() {
        qputenv("QUENDRA_GIS_USER", "xqv_mobile");
        qputenv("QUENDRA_GIS_PASSWORD", "pqrvzet");
    }
    void init() {
        env.reset();
        TileStore::setTimeLimits(0, 0);
        AppInfo::setBundleVersion("1.0");
        setUser(kPlainNetwork);
        host = std::make_unique<QWidget>();
        host->resize(1024, 748);
        host->show();
    }
    void cleanup() {
        host.reset();
        QTest::qWait(0);
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(-1); // the platform's own again
        env.checkIgnoredParameters();
    }

    // Pure arithmetic ---------------------------------------------------------------------------

    void fixedTransform_data() {
        QTest::addColumn<float>("longitude");
        QTest::addColumn<float>("latitude");
        QTest::addColumn<QPointF>("point");
        QTest::newRow("the city's reference") << 118.78f << 32.04f << QPointF(129688.765625, 146295.921875);
        QTest::newRow("the replayed position")
            << 118.767413f << 32.041544f << QPointF(128504.1796875, 146466.8125);
    }
    void fixedTransform() {
        QFETCH(float, longitude);
        QFETCH(float, latitude);
        QTEST(GridGisLayer::lonLat2Mercator(longitude, latitude), "point");
    }

    void viewportConversion() {
        const GisViewport port{{129000, 146000}, 2.0, QSizeF(954, 698)};
        QCOMPARE(port.toScreen({129000, 146000}), QPointF(477, 349));
        QCOMPARE(port.toScreen({129100, 146100}), QPointF(527, 299)); // north is up
        QCOMPARE(port.toMap(QPointF(0, 0)), QPointF(128046, 146698));
        for (const QPointF& screen : {QPointF(12.5, 600.25), QPointF(954, 0)}) {
            QCOMPARE(port.toScreen(port.toMap(screen)), screen);
        }
        QCOMPARE(port.visibleEnvelope(), (GisEnvelope{128046, 145302, 129954, 146698}));
        // The city fits by its width on this screen.
        QCOMPARE(GisMath::resolutionToFit(kCity, QSizeF(1000, 500)), 24.0);
        QCOMPARE(GisMath::resolutionToFit(kCity, QSizeF(1000, 1000)), 20.0);
    }

    void tileLevels_data() {
        QTest::addColumn<double>("resolution");
        QTest::addColumn<int>("level");
        QTest::newRow("coarser than all: the first") << 100.0 << 0;
        QTest::newRow("exactly a level") << 8.0 << 3;
        QTest::newRow("between two: the coarser") << 5.0 << 3;
        QTest::newRow("finer than all: the last") << 0.1 << 7;
    }
    void tileLevels() {
        GisTileScheme scheme;
        scheme.origin = {100000, 160000};
        scheme.resolutions = {64, 32, 16, 8, 4, 2, 1, 0.5};
        QFETCH(double, resolution);
        QTEST(GisMath::levelFor(scheme, resolution), "level");
    }

    void tilesCoveringABox() {
        GisTileScheme scheme;
        scheme.origin = {100000, 160000};
        scheme.resolutions = {64, 2};
        // At level 1 a tile spans 512 units: the box touches columns 58..59, rows 27..28.
        const QList<TileId> tiles = GisMath::tilesCovering(scheme, 1, {129800, 145300, 130300, 146000});
        QCOMPARE(tiles, (QList<TileId>{{1, 58, 27}, {1, 59, 27}, {1, 58, 28}, {1, 59, 28}}));
        QCOMPARE(GisMath::tileEnvelope(scheme, {1, 58, 27}), (GisEnvelope{129696, 145664, 130208, 146176}));
    }

    void extentEdges_data() {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("inside");
        QTest::newRow("west edge") << QPointF(120000, 146000) << true;
        QTest::newRow("north-east corner") << QPointF(140000, 152000) << true;
        QTest::newRow("just past the south edge") << QPointF(130000, 139999.99) << false;
    }
    void extentEdges() {
        QFETCH(QPointF, point);
        QTEST(kCity.contains(point.x(), point.y()), "inside");
    }

    void figureRows_coverageFallsBack() {
        const QJsonObject both{{"brisemontNum", "35.2"}, {"GRID_OWE", "9"}, {"servInHNum", 64.8}};
        QCOMPARE(GridGisLayer::figureRow(6, both, true), QString("Brisemont覆盖比例：35.2%"));
        QCOMPARE(GridGisLayer::figureRow(6, {{"GRID_OWE", "9"}}, true), QString("Brisemont覆盖比例：9%"));
        QCOMPARE(GridGisLayer::figureRow(5, both, true), QString("产品落房间比例：64.8%"));
        QCOMPARE(GridGisLayer::figureRow(2, {}, true), QString("网格客户数：个"));
        QCOMPARE(GridGisLayer::figureRow(0, both, false), QString());
    }

    // The load ---------------------------------------------------------------------------------------

    void load_buildsTheLayersTheUsersGridsAndThePosition() {
        openGrids();
        QCOMPARE(layerNames(), kLayerNames);
        QCOMPARE(gis()->layer("Dynamic Layer")->opacity(), 0.5);
        QCOMPARE(qobject_cast<GisDynamicLayer*>(gis()->layer("Dynamic Layer"))->visibleLayers(),
                 QList<int>{3});
        // The user's grids: their manager id matched whole (the grid of "M25010" is not theirs).
        QCOMPARE(grid()->myGridArray, (QStringList{"栖霞3号网格", "建邺4号网格", "栖霞4号网格"}));
        QCOMPARE(env.server().requests("gis/find").first().param("contains"), QString("false"));
        QCOMPARE(env.server().requests("gis/find").first().param("text"), QString("M2501"));
        QCOMPARE(map->myGridTable->numberOfRows(0), 3);
        // The tiles came with the token of the configured account.
        auto* base = qobject_cast<GisTiledLayer*>(gis()->layer("Tiled Layer"));
        QTRY_VERIFY(base->isLoaded() && base->tileStore()->memoryCount() > 0);
        QCOMPARE(env.server().requests("gis/token").first().method, QString("POST"));
        QVERIFY(!env.server().requests("gis/token").first().target.contains("pqrvzet"));
        QCOMPARE(gis()->wkid(), 2437);
        // The position (a non-fixed network asks the business server) is marked inside the city.
        waitForPosition();
        const QList<FakeServer::Request> data = env.server().requests("JSONData");
        QCOMPARE(data.first().param("queryType"), QString("QGisMapURl"));
        QCOMPARE(data.first().param("latnId"), kPlainNetwork);
        QCOMPARE(data.last().param("queryType"), QString("QGisCoordinate"));
        QCOMPARE(data.last().param("lon"), QString("118.767410"));
        QCOMPARE(data.last().param("lat"), QString("32.041546"));
        QCOMPARE(gis()->center(), QPointF(129500.5, 145500.25));
        QCOMPARE(gis()->resolution(), 2.0);
        QCOMPARE(gis()->callout().title, QString("您当前的所在网格："));
        QTRY_COMPARE(gis()->callout().detail, QString("栖霞3号网格"));
        QVERIFY(gis()->callout().shown);
        QTRY_VERIFY(qobject_cast<GisDynamicLayer*>(gis()->layer("Dynamic Layer"))->image().width() > 0);
        QVERIFY(AlertPresenter::history().isEmpty());
    }

    // The user's grids leave with the load, before the position is asked, but may answer after the
    // position was marked (held back here): the marker stays, drawn above the grids.
    void load_myGridsAnsweringAfterThePosition_keepItsMarker() {
        env.hold("gis/find", "*");
        map = new MapViewController(host.get());
        map->setGeometry(70, 50, 954, 698);
        map->show();
        map->initWithBaiduMap();
        switchToGrids();
        QTRY_VERIFY_WITH_TIMEOUT(hasMarker(), kLoadMs);
        QVERIFY(grid()->myGridArray.isEmpty());
        env.release(); // the user's grids come now
        QTRY_VERIFY_WITH_TIMEOUT(grid()->graphicsLayer && !grid()->isMyGrid, kLoadMs);
        const QList<GisGraphic> shown = graphics(QStringLiteral("Graphics Layer"));
        QCOMPARE(shown.size(), 4);
        QVERIFY(!shown.first().isPoint());
        QCOMPARE(shown.last().picture, QString("GpsDisplay.png"));
        QCOMPARE(grid()->myGridArray.size(), 3);
    }

    // The fixed-transform network, as the GIS interface and as the login may spell it.
    void fixedTransformUser_marksWithoutARequest_data() {
        QTest::addColumn<QString>("latnId");
        QTest::newRow("250") << "250";
        QTest::newRow("025") << "025";
    }
    void fixedTransformUser_marksWithoutARequest() {
        QFETCH(QString, latnId);
        setUser(latnId);
        openGrids();
        waitForPosition();
        QCOMPARE(gis()->center(), QPointF(128504.1796875, 146466.8125));
        QCOMPARE(graphics("Graphics Layer").last().picture, QString("GpsDisplay.png"));
        for (const FakeServer::Request& sent : env.server().requests("JSONData")) {
            QVERIFY(sent.param("queryType") != QLatin1String("QGisCoordinate"));
        }
    }

    void mapPoint_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QString>("alert");
        QTest::newRow("on the extent's corner")
            << QByteArray(R"([{"gisCoordinate":{"status":"1","x":"140000","y":"152000"}}])") << true
            << QString();
        QTest::newRow("just outside")
            << QByteArray(R"([{"gisCoordinate":{"status":"1","x":"140000.5","y":"150000"}}])") << false
            << QString();
        QTest::newRow("status not 1")
            << QByteArray(R"([{"gisCoordinate":{"status":"0","x":"130000","y":"146000"}}])") << false
            << QString();
        QTest::newRow("no record") << QByteArray("[]") << false << QString("定位失败！");
    }
    void mapPoint() {
        QFETCH(QByteArray, reply);
        env.server().setReply("JSONData", "QGisCoordinate", reply);
        openGrids();
        QTRY_VERIFY(!env.server().requests("JSONData").isEmpty() &&
                    env.server().requests("JSONData").last().param("queryType") == "QGisCoordinate");
        QTest::qWait(200);
        QTEST(hasMarker(), "marked");
        QTEST(lastAlert(), "alert");
    }

    void noAnnotation_noSecondTiledLayer() {
        env.server().setReply("JSONData", "QGisMapURl", description(QString()));
        openGrids();
        QStringList expected = kLayerNames;
        expected.removeOne("Tiled Layer2");
        QCOMPARE(layerNames(), expected);
    }

    void emptyMapAddress_showsThePrompt_data() {
        QTest::addColumn<QString>("latnId");
        QTest::addColumn<QString>("notice");
        QTest::newRow("516 hears when its map comes") << "516"
                                                      << "本地市地图将于4月15号上线";
        QTest::newRow("0516 is the same network") << "0516"
                                                  << "本地市地图将于4月15号上线";
        QTest::newRow("another keeps the layout's text") << "025"
                                                         << "本地市地图暂未开通";
    }
    void emptyMapAddress_showsThePrompt() {
        QFETCH(QString, latnId);
        setUser(latnId);
        env.server().setReply("JSONData", "QGisMapURl", description("annotation", QString()));
        map = new MapViewController(host.get());
        map->setGeometry(70, 50, 954, 698);
        map->show();
        map->initWithBaiduMap();
        switchToGrids();
        QTRY_VERIFY(map->viewPrompt->isVisible());
        QTEST(map->cityNoticeLabel->text(), "notice");
        QVERIFY(gis()->layers().isEmpty());
        QVERIFY(env.server().requests("gis/find").isEmpty());
        // The prompt belongs to the grid layer: it goes with it.
        switchToGrids();
        QVERIFY(map->baidumapView->isVisible());
        QVERIFY(!map->viewPrompt->isVisible());
    }

    // Only an empty list is "no data"; a description that did not come is a failure.
    void description_failedOrEmpty_data() {
        QTest::addColumn<FakeServer::Fault>("fault");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("failed");
        QTest::newRow("empty list") << FakeServer::Fault::None << QByteArray("[]") << false;
        QTest::newRow("refused") << FakeServer::Fault::Drop << QByteArray() << true;
        QTest::newRow("HTTP 500") << FakeServer::Fault::Http500 << QByteArray() << true;
        QTest::newRow("not JSON") << FakeServer::Fault::NotJson << QByteArray() << true;
        QTest::newRow("an object") << FakeServer::Fault::None << QByteArray("{}") << true;
        QTest::newRow("a list of no record") << FakeServer::Fault::None << QByteArray("[3]") << true;
        QTest::newRow("an extent of no number")
            << FakeServer::Fault::None << description("annotation").replace("\"120000\"", "\"nan\"") << true;
        QTest::newRow("an extent past single precision")
            << FakeServer::Fault::None << description("annotation").replace("\"152000\"", "\"1e39\"") << true;
    }
    void description_failedOrEmpty() {
        QFETCH(FakeServer::Fault, fault);
        QFETCH(QByteArray, reply);
        QFETCH(bool, failed);
        env.server().setFault("JSONData", "QGisMapURl", fault);
        env.server().setReply("JSONData", "QGisMapURl", reply);
        map = new MapViewController(host.get());
        map->initWithBaiduMap();
        switchToGrids();
        if (failed) {
            QTRY_VERIFY(MessageStrip::current(map) &&
                        MessageStrip::current(map)->text() == QStringLiteral("获取数据失败！"));
            QVERIFY(AlertPresenter::history().isEmpty());
        } else {
            QTRY_COMPARE(lastAlert(), QString("没有数据加载"));
            QVERIFY(!MessageStrip::current(map));
        }
        QVERIFY(gis()->layers().isEmpty());
    }

    void provinceUser_judgedByPosition() {
        setUser(QStringLiteral("8"));
        openGrids();
        QCOMPARE(env.server().requests("cityJudgeByLonLat.do").size(), 1);
        QVERIFY(env.server()
                    .requests("cityJudgeByLonLat.do")
                    .first()
                    .target.contains("token=9F4A6E02B7D135C8F06E9A3B417C2D5E&lonlat=118.767410,32.041546"));
        QCOMPARE(grid()->proviceID, QString("250"));
        QCOMPARE(env.server().requests("JSONData").last().param("latnId"), QString("250"));
        // The position asked again once the layers stood; "250" takes the fixed transform.
        waitForPosition();
        QCOMPARE(gis()->center(), QPointF(128504.1796875, 146466.8125));
    }

    void provinceUser_locationDenied() {
        setUser(QStringLiteral("8"));
        const QByteArray replay = qgetenv("QUENDRA_POSITION_NMEA");
        qputenv("QUENDRA_POSITION_NMEA", "/nonexistent/position.nmea");
        map = new MapViewController(host.get());
        map->initWithBaiduMap();
        switchToGrids();
        qputenv("QUENDRA_POSITION_NMEA", replay);
        QCOMPARE(lastAlert(), QString("请检查设备定位服务是否打开"));
        QCOMPARE(AlertPresenter::history().last().buttons, QStringList{"OK"});
        QVERIFY(!grid()->isLoad);
        QTest::qWait(100);
        QVERIFY(gis()->layers().isEmpty());
        QVERIFY(env.server().requests("cityJudgeByLonLat.do").isEmpty());
        QVERIFY(map->baidumapView->isHidden());
    }

    void switchingAgain_replacesLayersAndKeepsOneButtonPair() {
        openGrids();
        waitForPosition();
        const QList<QPushButton*> buttonsBefore = map->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
        const QList<TileStore*> storesBefore = gis()->findChildren<TileStore*>();
        QVERIFY(!storesBefore.isEmpty());
        const QString templateBefore = storesBefore.first()->urlTemplate();
        switchToGrids(); // back to the street map
        switchToGrids(); // and to the grids again: everything loads anew
        QTRY_VERIFY(env.server().requests("gis/find").size() == 2 && !grid()->isMyGrid);
        QCOMPARE(layerNames(), kLayerNames);
        QCOMPARE(grid()->myGridArray.size(), 3);
        QCOMPARE(map->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly), buttonsBefore);
        QCOMPARE(map->findChildren<GisMapView*>().size(), 1);
        // The new load's token is another: its services keep their tile stores and caches.
        QTRY_VERIFY(storesBefore.first()->urlTemplate() != templateBefore);
        QCOMPARE(gis()->findChildren<TileStore*>(), storesBefore);
        const int last = int(map->children().size()) - 1;
        QVERIFY(map->children().indexOf(map->gridButton) >= last - 1);
        QCOMPARE(env.server().requests("JSONData").size() >= 2, true);
    }

    // Tiles that keep failing are told on the strip. The user's drag asks the base layer again, and its
    // coming back leaves the map where the user dragged it: only the load's first layers look for the user.
    void failingTiles_toldOnTheStrip_andTheirReturnKeepsTheView() {
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
        env.server().setFault("gis/tiles", "*", FakeServer::Fault::Http500);
        openGrids();
        waitForPosition();
        auto* base = qobject_cast<GisTiledLayer*>(gis()->layer("Tiled Layer"));
        QTRY_VERIFY(base->failing());
        QTRY_COMPARE(strip(), QString("获取数据失败！"));
        const int positions = int(env.server().requests("JSONData").size());

        env.server().setFault("gis/tiles", "*", FakeServer::Fault::None);
        dragBy(QPoint(300, 300), QPoint(200, 120));
        const QPointF dragged = gis()->center();
        QVERIFY(dragged != QPointF(129500.5, 145500.25));
        QTRY_VERIFY(base->loadCount() == 2 && base->isLoaded() && !base->failing());
        QVERIFY(!grid()->locating());
        QTest::qWait(2 * GridGisLayer::kPositionPollMs);
        QVERIFY(!gis()->isAnimating());
        QCOMPARE(gis()->center(), dragged);
        QCOMPARE(gis()->resolution(), 2.0);
        QCOMPARE(env.server().requests("JSONData").size(), positions);
    }

    // The grid picture of a view the user has left that comes late never takes the place of the
    // picture of the view shown.
    void latePictureOfAnEarlierView_neverReplacesTheShownOne() {
        openGrids();
        waitForPosition();
        auto* grids = qobject_cast<GisDynamicLayer*>(gis()->layer("Dynamic Layer"));
        // Each picture queues in the map lane behind the tiles of its view.
        QTRY_VERIFY_WITH_TIMEOUT(grids->imageEnvelope() == gis()->visibleArea() && !grids->image().isNull(),
                                 kLoadMs);
        const int pictures = int(env.server().requests("gis/image").size());
        env.hold("gis/image", "*");
        gis()->zoomToResolution(2.0, QPointF(127000, 146000), false);
        QTRY_COMPARE_WITH_TIMEOUT(env.server().requests("gis/image").size(), pictures + 1, kLoadMs);
        env.server().holdNoMore();
        // Far enough that the two views share no ground; a grid's edge runs down the middle of the second.
        gis()->zoomToResolution(2.0, QPointF(131000, 146000), false);
        QTRY_VERIFY_WITH_TIMEOUT(grids->imageEnvelope() == gis()->visibleArea(), kLoadMs);
        QVERIFY(env.answerHeld()); // the first view's picture comes now
        QCOMPARE(grids->imageEnvelope(), gis()->visibleArea());
        const QImage shown = gis()->grab().toImage();
        const auto reddish = [&shown](int x) {
            const QColor pixel = shown.pixelColor(x, 200);
            return pixel.red() - pixel.green() > 60;
        };
        QVERIFY(reddish(476) || reddish(477) || reddish(478));
        QVERIFY(!reddish(700));
    }

    // The grid map under the street map is hidden, not merely covered: it asks for no tile, lets go of
    // the map lane, and asks again once it shows.
    void coveredGridMap_asksForNoTile() {
        openGrids();
        waitForPosition();
        env.server().setFault("gis/tiles", "*", FakeServer::Fault::Silent);
        gis()->zoomToResolution(1.0, kCity.center(), false); // tiles of a level not fetched yet
        QTRY_COMPARE(WorkerPool::mapBusyCount(), WorkerPool::kMapLaneThreads);
        switchToGrids(); // back to the street map
        QVERIFY(!gis()->isVisible());
        for (TileStore* store : gis()->findChildren<TileStore*>()) {
            QCOMPARE(store->pendingCount(), 0);
        }
        // The transfers under way were stopped (a request already on its way may still be logged).
        QTRY_COMPARE(WorkerPool::mapBusyCount(), 0);
        env.server().clearRequests();
        gis()->zoomToResolution(0.5, kCity.center() + QPointF(3000, 0), false);
        gis()->update();
        QTest::qWait(300);
        QCOMPARE(env.server().requests("gis/tiles").size(), 0);
        QCOMPARE(env.server().requests("gis/image").size(), 0);

        switchToGrids(); // the grids again: the map asks for what it shows
        QVERIFY(gis()->isVisible());
        QTRY_VERIFY(!env.server().requests("gis/tiles").isEmpty());
    }

    // A finger outside the layer popover closes it and is no drag and no tap of the grid map.
    void touchOutsideLayerPopover_closesItOnly_data() {
        QTest::addColumn<QPoint>("moveBy");
        QTest::newRow("a tap") << QPoint(0, 0);
        QTest::newRow("a drag") << QPoint(150, 80);
    }
    void touchOutsideLayerPopover_closesItOnly() {
        QFETCH(QPoint, moveBy);
        openGrids();
        waitForPosition();
        if (grid()->popover) {
            grid()->popover->dismiss(); // the figures of the position's grid
        }
        map->addgridLayer();
        QPointer<Popover> shown = map->popover.data();
        QVERIFY(shown && shown->isPresented());
        gis()->zoomToResolution(2.0, kOthersGridCentre, false);
        env.server().clearRequests();
        const QPointF centre = gis()->center();
        const QPoint at = gis()->toScreen(kOthersGridCentre).toPoint();
        Finger::press(gis(), at);
        QVERIFY(!shown || !shown->isPresented());
        for (int step = 1; step <= 4; ++step) {
            Finger::move(gis(), at + moveBy * step / 4);
        }
        Finger::release(gis(), at + moveBy);
        QTRY_VERIFY(!shown);
        QCOMPARE(gis()->center(), centre);
        QTest::qWait(300);
        QCOMPARE(env.server().requests("gis/identify").size(), 0);
        QVERIFY(!grid()->popover || !grid()->popover->isPresented());

        // The next finger is the map's again.
        Finger::tap(gis(), at);
        QTRY_COMPARE(env.server().requests("gis/identify").size(), 1);
    }

    // A tile server that neither answers nor fails is told: each tile gives up after its own limit,
    // and a base map that stays grey says so through the screen's strip within the telling limit.
    void silentTileServer_isTold() {
        const auto stall = TestEnvironment::serverStallLimit(); // silent tiles hang as they would
        TileStore::setTimeLimits(1, 4000);                      // 10 s and 25 s in the application
        env.server().setFault("gis/tiles", "*", FakeServer::Fault::Silent);
        // No tile of an earlier test answers from the disk cache.
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/tiles"))
            .removeRecursively();
        QElapsedTimer took;
        took.start();
        openGrids();
        QTRY_VERIFY_WITH_TIMEOUT(MessageStrip::current(map) &&
                                     MessageStrip::current(map)->text() == QString("获取数据失败！"),
                                 15000);
        QVERIFY2(took.elapsed() < 10000, qPrintable(QString::number(took.elapsed())));
        auto* base = qobject_cast<GisTiledLayer*>(gis()->layer("Tiled Layer"));
        QVERIFY(base->failing());
        QCOMPARE(base->tileStore()->memoryCount(), 0);
        // The hung tiles were given up and counted, not left holding the lane.
        QVERIFY(env.server().requests("gis/tiles").size() > WorkerPool::kMapLaneThreads);
    }

    // Lookups --------------------------------------------------------------------------------------------

    // A double tap on a grid zooms in one level and leaves nothing of its first tap (no highlight,
    // callout, popover, busy layer or figures request), however soon that tap's identify answers; the
    // identify itself leaves at once.
    void doubleTapOnAGrid_zoomsAndLeavesNothingOfItsFirstTap_data() {
        QTest::addColumn<bool>("mouse");
        QTest::addColumn<int>("identifyDelay");
        QTest::newRow("finger, identify in 50 ms") << false << 50;
        QTest::newRow("finger, at once") << false << 0;
        QTest::newRow("mouse double click") << true << 50;
    }
    void doubleTapOnAGrid_zoomsAndLeavesNothingOfItsFirstTap() {
        QFETCH(bool, mouse);
        QFETCH(int, identifyDelay);
        openGrids();
        waitForPosition();
        gis()->zoomToResolution(2.0, kOthersGridCentre, false);
        // The taps' own times and the screen's wait for a second tap both run on the real clock; the
        // double-tap time leaves room for a loaded machine between the two taps.
        constexpr int kDoubleTapMs = 3000;
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(kDoubleTapMs);
        env.server().setDelay("gis/identify", "*", identifyDelay);
        env.server().setDelay("JSONGrid", "QGridS", 400);
        const QList<GisGraphic> highlight = graphics("Graphics Layer top");
        const QString calloutDetail = gis()->callout().detail;
        const int identifies = int(env.server().requests("gis/identify").size());
        const int figures = int(env.server().requests("JSONGrid").size());
        const QPoint at = gis()->toScreen(kOthersGridCentre).toPoint();
        const QPointF under = gis()->toMap(at + QPoint(4, 4));
        QElapsedTimer clock;
        clock.start();
        const auto tap = [&](const QPoint& point, bool second) {
            if (mouse) {
                tapWithTime(point, ulong(10000 + clock.elapsed()), second);
            } else {
                Finger::tap(gis(), point);
            }
        };

        tap(at, false);
        QTRY_COMPARE(env.server().requests("gis/identify").size(), identifies + 1);
        QTRY_VERIFY(!LoadRoad::isLoading(map, QStringLiteral("gisIdentify"))); // its answer is in, held
        tap(at + QPoint(4, 4), true);
        QVERIFY2(clock.elapsed() < kDoubleTapMs * 9 / 10, "the two taps lay too far apart for a double tap");
        QTRY_VERIFY(!gis()->isAnimating());
        QCOMPARE(gis()->resolution(), 1.0);
        QVERIFY(qAbs(gis()->toScreen(under).x() - at.x() - 4) < 0.01);

        QTest::qWait(kDoubleTapMs + 600); // past the double-tap time and the figures' answer
        QVERIFY(!grid()->popover || !grid()->popover->isPresented());
        QVERIFY(!BusyLayer::over(map));
        QCOMPARE(env.server().requests("JSONGrid").size(), figures);
        QCOMPARE(graphics("Graphics Layer top").size(), highlight.size());
        QCOMPARE(graphics("Graphics Layer top").first().attributes, highlight.first().attributes);
        QCOMPARE(gis()->callout().detail, calloutDetail);
        QCOMPARE(grid()->isgps, QString("yes"));
        QVERIFY(AlertPresenter::history().isEmpty());
    }

    void tap_showsTheFiguresAndMoreOnlyForOwnGrids_data() {
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QString>("nameRow");
        QTest::addColumn<bool>("more");
        QTest::addColumn<QString>("coverRow"); // each grid's own figures
        QTest::addColumn<QString>("arrearsRow");
        QTest::newRow("own grid") << kOwnGridCentre << "网格名称：建邺4号网格" << true
                                  << "Brisemont覆盖比例：27.8%"
                                  << "网格欠费：511.08元";
        QTest::newRow("another manager's grid")
            << kOthersGridCentre << "网格名称：秦淮4号网格" << false << "Brisemont覆盖比例：58.5%"
            << "网格欠费：164.86元";
    }
    void tap_showsTheFiguresAndMoreOnlyForOwnGrids() {
        QFETCH(QPointF, at);
        QFETCH(bool, more);
        openGrids();
        waitForPosition();
        gis()->zoomToResolution(2.0, at, false);
        tapAt(at);
        QTRY_VERIFY(grid()->popover && grid()->popover->isPresented());
        QCOMPARE(grid()->isgps, QString("no"));
        QTRY_VERIFY(!grid()->griddic.isEmpty());
        QCOMPARE(viewTag(grid()->table), MapViewController::kFiguresTable);
        const QStringList rows = figureRows();
        QCOMPARE(rows.size(), 9);
        QTEST(rows.first(), "nameRow");
        QTEST(rows.at(6), "coverRow");
        QTEST(rows.at(8), "arrearsRow");
        QCOMPARE(grid()->moreButton->isVisible(), more);
        QCOMPARE(graphics("Graphics Layer top").size(), 1);
        // The marker stays: a tap's lookup leaves it.
        QVERIFY(hasMarker());
        if (more) {
            grid()->moreButton->click();
            QTRY_VERIFY(map->gridView);
            QCOMPARE(SettingsStore::string(SettingsKey::gridIdKey), QString("G2533"));
        }
    }

    // What the identify and the figures request carry, and each figure under its own key.
    void tap_sendsItsLookupAndShowsEachFigureUnderItsKey() {
        env.server().setReply("JSONGrid", "QGridS",
                              R"([{"gridName":"甲","managerName":"乙","custNum":"11","servNum":"22",)"
                              R"("houseNum":"33","servInHNum":"44","brisemontNum":"55","gridFee":"66",)"
                              R"("gridOwe":"77","managerId":"M9"}])");
        openGrids();
        waitForPosition();
        gis()->zoomToResolution(2.0, kOwnGridCentre, false);
        const int identifies = int(env.server().requests("gis/identify").size());
        const GisEnvelope visible = gis()->visibleArea();
        const QPoint at = gis()->toScreen(kOwnGridCentre + QPointF(3, -5)).toPoint();
        const QPointF tapped = gis()->toMap(at);
        QTest::mouseClick(gis(), Qt::LeftButton, {}, at);
        QTRY_COMPARE(env.server().requests("gis/identify").size(), identifies + 1);
        const FakeServer::Request identify = env.server().requests("gis/identify").last();
        QCOMPARE(identify.param("x"), QString::number(tapped.x(), 'f', 3));
        QCOMPARE(identify.param("y"), QString::number(tapped.y(), 'f', 3));
        QCOMPARE(identify.param("tolerance"), QString("2"));
        QCOMPARE(identify.param("box"), boxText(visible));
        QCOMPARE(identify.param("size"), QString("954,698"));
        QCOMPARE(identify.param("layers"), QString("3"));
        QCOMPARE(identify.param("option"), QString("all"));
        QCOMPARE(identify.param("geometry"), QString("true"));
        QCOMPARE(identify.param("wkid"), QString("2437"));

        QTRY_VERIFY(!grid()->griddic.isEmpty());
        const FakeServer::Request figures = env.server().requests("JSONGrid").last();
        QCOMPARE(figures.param("QType"), QString("QGridS"));
        QCOMPARE(figures.param("latnId"), kPlainNetwork);
        QCOMPARE(figures.param("gridId"), QString("G2533"));
        const QStringList expected{"网格名称：甲",           "网格经理：乙",     "网格客户数：11个",
                                   "网格用户数：22个",       "房间总数：33个",   "产品落房间比例：44%",
                                   "Brisemont覆盖比例：55%", "网格收入：66万元", "网格欠费：77元"};
        QCOMPARE(grid()->table->numberOfRows(0), 9);
        for (int row = 0; row < expected.size(); ++row) {
            TableViewCell* cell = grid()->table->cellForRow({0, row});
            if (!cell) {
                grid()->table->setContentOffset(grid()->table->rectForRow({0, row}).topLeft());
                cell = grid()->table->cellForRow({0, row});
            }
            QVERIFY2(cell, qPrintable(QString::number(row)));
            QCOMPARE(cell->findChildren<QLabel*>().first()->text(), expected.at(row));
        }
        QVERIFY(!grid()->moreButton->isVisible()); // "M9" is not the user
    }

    void figures_failedRequestSaysSo() {
        openGrids();
        waitForPosition();
        env.server().setFault("JSONGrid", "QGridS", FakeServer::Fault::Http500);
        tapAt(kOwnGridCentre);
        QTRY_VERIFY(MessageStrip::current(map) &&
                    MessageStrip::current(map)->text() == QStringLiteral("获取数据失败！"));
        QVERIFY(grid()->popover && grid()->popover->isPresented());
        QCOMPARE(figureRows().at(2), QString("网格客户数：个"));
        QVERIFY(!grid()->moreButton->isVisible());
    }

    // Every lookup makes a popover; those replaced go, shown or not, and nothing of them stays on the map.
    void popovers_replacedOnesGoAndLeaveNothingOnTheMap() {
        openGrids();
        waitForPosition();
        QTRY_COMPARE(popoversAlive(), 1); // the one the position's lookup made
        const QPointF outside(121000, 141000);
        gis()->zoomToResolution(8.0, QPointF(121500, 141500), false);
        for (int tap = 0; tap < 5; ++tap) {
            const int identifies = int(env.server().requests("gis/identify").size());
            tapAt(outside + QPointF(100 * tap, 0));
            QTRY_COMPARE(env.server().requests("gis/identify").size(), identifies + 1);
            QTRY_VERIFY(!LoadRoad::isLoading(map, "gridFigures"));
        }
        QTest::qWait(100);
        QVERIFY(!grid()->popover->isPresented());
        QTRY_COMPARE(popoversAlive(), 1);

        gis()->zoomToResolution(2.0, kOwnGridCentre, false);
        tapAt(kOwnGridCentre);
        QTRY_VERIFY(grid()->popover && grid()->popover->isPresented());
        grid()->popover->dismiss();
        QTRY_COMPARE(popoversAlive(), 0);
        // No widget is left where the popover pointed (nor anywhere else on the map): the map draws there.
        for (const QWidget* child : gis()->findChildren<QWidget*>()) {
            QVERIFY2(!child->isVisible(), qPrintable(child->objectName()));
        }
    }

    // A row of any of the screen's tables clears the grid highlight and redraws the layer.
    void rowSelection_clearsTheHighlight_data() {
        QTest::addColumn<int>("tag");
        QTest::newRow("a figures row") << int(MapViewController::kFiguresTable);
        QTest::newRow("the layer table's first row") << int(MapViewController::kLayerTable);
        QTest::newRow("a city") << int(MapViewController::kCityTable);
    }
    void rowSelection_clearsTheHighlight() {
        QFETCH(int, tag);
        openGrids();
        waitForPosition();
        QCOMPARE(graphics("Graphics Layer top").size(), 1);
        QSignalSpy redrawn(grid()->graphicsLayerTwo.data(), &GisLayer::changed);
        TableView* table = grid()->table;
        if (tag == MapViewController::kLayerTable) {
            map->addgridLayer();
            table = map->layerTable;
        } else if (tag == MapViewController::kCityTable) {
            map->choicePoistionPressed();
            table = map->layerTable;
        }
        QCOMPARE(viewTag(table), tag);
        emit table->didSelectRow({0, 0});
        QVERIFY(graphics("Graphics Layer top").isEmpty());
        QVERIFY(redrawn.count() >= 1);
        QVERIFY(map->isAddLayer);
    }

    // The answer of an earlier lookup that comes late never takes the place of the grid chosen last.
    void lateIdentify_neverReplacesTheGridChosenLast_data() {
        QTest::addColumn<bool>("byRow");
        QTest::newRow("then a tap on another grid") << false;
        QTest::newRow("then a row of the user's grids") << true;
    }
    void lateIdentify_neverReplacesTheGridChosenLast() {
        QFETCH(bool, byRow);
        openGrids();
        waitForPosition();
        gis()->zoomToResolution(2.0, (kOwnGridCentre + kOthersGridCentre) / 2, false);
        const int identifies = int(env.server().requests("gis/identify").size());
        env.hold("gis/identify", "*");
        tapAt(kOthersGridCentre);
        QTRY_COMPARE(env.server().requests("gis/identify").size(), identifies + 1);
        env.server().holdNoMore();
        QString expected = QStringLiteral("G2533");
        if (byRow) {
            emit map->myGridTable->didSelectRow({0, 1});
            expected = grid()->gridArray.at(1).attributes.value("GRID_ID").toString();
        } else {
            tapAt(kOwnGridCentre);
        }
        QTRY_COMPARE(grid()->requestTag, expected);
        QTRY_VERIFY(!grid()->griddic.isEmpty());
        QVERIFY(env.answerHeld()); // the first tap's answer comes now
        QCOMPARE(grid()->requestTag, expected);
        QCOMPARE(graphics("Graphics Layer top").size(), 1);
        QCOMPARE(graphics("Graphics Layer top").first().attributes.value("GRID_ID").toString(), expected);
        QCOMPARE(env.server().requests("JSONGrid").last().param("gridId"), expected);
    }

    void calloutAccessory_opensThePositionsGridAndClearsTheMarker() {
        openGrids();
        waitForPosition();
        QTRY_VERIFY(!gis()->calloutAccessoryRect().isEmpty() && !gis()->callout().detail.isEmpty());
        QTest::mouseClick(gis(), Qt::LeftButton, {}, gis()->calloutAccessoryRect().center().toPoint());
        QVERIFY(grid()->popover && grid()->popover->isPresented());
        QVERIFY(!hasMarker());
        QVERIFY(!gis()->callout().shown);
        QCOMPARE(grid()->requestTag, QString("G2524"));
        QTRY_VERIFY(grid()->moreButton->isVisible());
        QCOMPARE(figureRows().first(), QString("网格名称：栖霞3号网格"));
    }

    void tapOutsideEveryGrid_clearsAndShowsNothing() {
        openGrids();
        waitForPosition();
        tapAt(QPointF(121000, 141000));
        QTRY_VERIFY(graphics("Graphics Layer top").isEmpty());
        QVERIFY(!gis()->callout().shown);
        QVERIFY(!grid()->popover || !grid()->popover->isPresented());
    }

    void missingFiguresReply_neverLeavesAnotherGridsMore() {
        openGrids();
        waitForPosition();
        tapAt(kOwnGridCentre);
        QTRY_VERIFY(grid()->moreButton && grid()->moreButton->isVisible());
        env.server().setFault("JSONGrid", "QGridS", FakeServer::Fault::EmptyArray);
        grid()->popover->dismiss(); // a tap beside an open popover only closes it
        tapAt(kOwnGridCentre);
        QTRY_COMPARE(env.server().requests("JSONGrid").size(), 2);
        QTRY_VERIFY(!LoadRoad::isLoading(map, "gridFigures"));
        QVERIFY(!grid()->moreButton->isVisible());
        QCOMPARE(figureRows().first(), QString("网格名称："));
        // No figures for the grid is said, over the popover, which stays.
        QCOMPARE(AlertPresenter::history().size(), 1);
        QCOMPARE(AlertPresenter::history().last().title, QString("提示"));
        QCOMPARE(lastAlert(), QString("没有数据加载"));
        QVERIFY(!strip().contains(QStringLiteral("失败")));
        QVERIFY(AlertPresenter::current()->pressButton(QStringLiteral("知道了")));
        QVERIFY(grid()->popover && grid()->popover->isPresented());
    }

    void nameSearch_findsPartsAndZoomsToTheCity() {
        openGrids();
        waitForPosition();
        map->search();
        map->searchbar->setText(QStringLiteral("鼓楼"));
        emit map->searchbar->returnPressed();
        QTRY_COMPARE(grid()->searchArray.size(), 6);
        for (const QString& name : grid()->searchArray) {
            QVERIFY(name.startsWith(QStringLiteral("鼓楼")));
        }
        QCOMPARE(map->searchTable->numberOfRows(0), 6);
        QTRY_VERIFY(!gis()->isAnimating());
        QCOMPARE(gis()->center(), kCity.center());
        QCOMPARE(gis()->resolution(), GisMath::resolutionToFit(kCity, gis()->size()));
        QCOMPARE(graphics("Graphics Layer").size(), 6); // the marker went with the last find's grids

        // A second search without results empties the list and says so; the text is one value.
        map->searchbar->setText(QStringLiteral("鼓楼&layers=9"));
        emit map->searchbar->returnPressed();
        QTRY_COMPARE(lastAlert(), QString("搜索不到所查询的网格信息"));
        QCOMPARE(grid()->searchArray.size(), 0);
        QCOMPARE(map->searchTable->numberOfRows(0), 0);
        QCOMPARE(env.server().requests("gis/find").last().param("text"), QString("鼓楼&layers=9"));
        QCOMPARE(env.server().requests("gis/find").last().param("layers"), QString("3"));
    }

    void listRows_zoomToTheGridAndClearTheMarker_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("anchorSide");
        QTest::newRow("my grids") << int(MapViewController::kMyGridTable) << 10;
        QTest::newRow("name search") << int(MapViewController::kGridSearchTable) << 1;
    }
    void listRows_zoomToTheGridAndClearTheMarker() {
        QFETCH(int, tag);
        openGrids();
        waitForPosition();
        TableView* list = map->myGridTable;
        if (tag == MapViewController::kGridSearchTable) {
            grid()->isgps = QStringLiteral("yes"); // as after the marked position
            map->searchbar->setText(QStringLiteral("建邺"));
            grid()->searchGrids();
            QTRY_COMPARE(grid()->searchArray.size(), 6);
            list = map->searchTable;
        }
        QVERIFY(hasMarker() || tag == MapViewController::kGridSearchTable);
        emit list->didSelectRow({0, 1});
        // The second row's grid: its envelope's centre at resolution 2, highlighted, the figures asked.
        const GisEnvelope envelope =
            tag == MapViewController::kMyGridTable ? grid()->myGridPoint.at(1) : grid()->searchPoint.at(1);
        QTRY_VERIFY(!gis()->isAnimating());
        QCOMPARE(gis()->center(), envelope.center());
        QCOMPARE(gis()->resolution(), 2.0);
        QCOMPARE(graphics("Graphics Layer top").size(), 1);
        QVERIFY(graphics("Graphics Layer").isEmpty()); // the marker and the find's grids went
        QVERIFY(!gis()->callout().shown);
        QVERIFY(grid()->popover && grid()->popover->isPresented());
        QCOMPARE(grid()->popover->arrowEdge(), Popover::ArrowOnRight);
        QTRY_VERIFY(!grid()->griddic.isEmpty());
        QCOMPARE(grid()->requestTag,
                 graphics("Graphics Layer top").first().attributes.value("GRID_ID").toString());
    }

    // An identify or a find that fails says so as every request does, on the strip, and no alert in
    // another language comes up; an answer that is not the service's (an empty object or list) is a failure.
    void lookupFailure_flashesTheStrip_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<FakeServer::Fault>("fault");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("identify: the service's error")
            << "gis/identify" << FakeServer::Fault::None << QByteArray(R"({"error":"service down"})");
        QTest::newRow("identify: an empty object")
            << "gis/identify" << FakeServer::Fault::None << QByteArray("{}");
        QTest::newRow("identify: an empty list")
            << "gis/identify" << FakeServer::Fault::None << QByteArray("[]");
        QTest::newRow("identify: HTTP 500") << "gis/identify" << FakeServer::Fault::Http500 << QByteArray();
        QTest::newRow("identify: cut off") << "gis/identify" << FakeServer::Fault::Drop << QByteArray();
        QTest::newRow("search: not JSON") << "gis/find" << FakeServer::Fault::NotJson << QByteArray();
        QTest::newRow("search: an empty object") << "gis/find" << FakeServer::Fault::None << QByteArray("{}");
        QTest::newRow("identify: results that are no records")
            << "gis/identify" << FakeServer::Fault::None << QByteArray(R"({"results":[1,2]})");
        QTest::newRow("search: results that are no records")
            << "gis/find" << FakeServer::Fault::None << QByteArray(R"({"results":[1,2]})");
        QTest::newRow("identify: an empty record")
            << "gis/identify" << FakeServer::Fault::None << QByteArray(R"({"results":[{}]})");
        QTest::newRow("identify: attributes without the grid's id")
            << "gis/identify" << FakeServer::Fault::None
            << QByteArray(R"({"results":[{"attributes":{"GRID_NAME":"建邺4号网格"}}]})");
        QTest::newRow("search: an empty record")
            << "gis/find" << FakeServer::Fault::None << QByteArray(R"({"results":[{}]})");
        QTest::newRow("search: a name and an outline without the grid's id")
            << "gis/find" << FakeServer::Fault::None
            << QByteArray(R"({"results":[{"attributes":{"GRID_NAME":"鼓楼1号网格","GRID_ID":""},)"
                          R"("polygon":[[128000,146000],[129000,147000]]}]})");
        QTest::newRow("search: a grid's id of blanks only")
            << "gis/find" << FakeServer::Fault::None
            << QByteArray(R"({"results":[{"attributes":{"GRID_NAME":"鼓楼1号网格","GRID_ID":"  "},)"
                          R"("polygon":[[128000,146000],[129000,147000]]}]})");
    }
    void lookupFailure_flashesTheStrip() {
        QFETCH(QString, route);
        QFETCH(FakeServer::Fault, fault);
        QFETCH(QByteArray, reply);
        openGrids();
        waitForPosition();
        env.server().setFault(route, "*", fault);
        env.server().setReply(route, "*", reply);
        const int asked = int(env.server().requests(route).size());
        if (route == QLatin1String("gis/identify")) {
            tapAt(kOwnGridCentre);
        } else {
            map->searchbar->setText(QStringLiteral("鼓楼"));
            emit map->searchbar->returnPressed();
        }
        QTRY_COMPARE(env.server().requests(route).size(), asked + 1);
        QTRY_COMPARE(strip(), QString("获取数据失败！"));
        QVERIFY(AlertPresenter::history().isEmpty());
        QVERIFY(!grid()->popover || !grid()->popover->isPresented());
        QCOMPARE(grid()->searchArray.size(), 0);
        for (const FakeServer::Request& figures : env.server().requests("JSONGrid")) {
            QVERIFY(!figures.param("gridId").isEmpty());
        }
    }

    // Of an answer's results only the grids count: a record without the grid's id beside one grid leaves
    // the one. A grid whose outline is missing or unreadable is listed and opens its figures, but moves
    // the map nowhere.
    void gridResults_onlyGridsCount_andNoOutlineMovesNothing_data() {
        QTest::addColumn<QByteArray>("outline"); // the grid's "polygon", as the answer gives it
        QTest::addColumn<bool>("moves");
        QTest::newRow("an outline") << QByteArray("[[128000,146000],[129000,147000]]") << true;
        QTest::newRow("no outline") << QByteArray() << false;
        QTest::newRow("corners of no numbers") << QByteArray(R"([["a","b"],["c","d"]])") << false;
        QTest::newRow("a corner of one number") << QByteArray("[[128000],[129000,147000]]") << false;
        QTest::newRow("a corner whose second value is no number")
            << QByteArray(R"([[128000,"146000"],[129000,147000]])") << false;
        QTest::newRow("an empty corner list") << QByteArray("[]") << false;
    }
    void gridResults_onlyGridsCount_andNoOutlineMovesNothing() {
        QFETCH(QByteArray, outline);
        QFETCH(bool, moves);
        openGrids();
        waitForPosition();
        QByteArray grid2533 = R"({"attributes":{"GRID_ID":"G2533","GRID_NAME":"建邺4号网格"})";
        if (!outline.isEmpty()) {
            grid2533 += R"(,"polygon":)" + outline;
        }
        env.server().setReply(
            "gis/find", "*", R"({"results":[{"attributes":{"GRID_NAME":"鼓楼1号网格"}},)" + grid2533 + "}]}");
        map->searchbar->setText(QStringLiteral("网格"));
        emit map->searchbar->returnPressed();
        QTRY_COMPARE(grid()->searchArray, QStringList{"建邺4号网格"});
        QCOMPARE(grid()->rowText(MapViewController::kGridSearchTable, 0), QString("1、建邺4号网格"));
        QTRY_VERIFY(!gis()->isAnimating());
        const QPointF before = gis()->center();
        const int asked = int(env.server().requests("JSONGrid").size());
        emit map->searchTable->didSelectRow({0, 0});
        QTRY_VERIFY(!gis()->isAnimating());
        QCOMPARE(gis()->center(), moves ? QPointF(128500, 146500) : before);
        QCOMPARE(gis()->resolution(), moves ? 2.0 : GisMath::resolutionToFit(kCity, gis()->size()));
        QTRY_COMPARE(env.server().requests("JSONGrid").size(), asked + 1);
        QCOMPARE(env.server().requests("JSONGrid").last().param("gridId"), QString("G2533"));
        QVERIFY(grid()->popover && grid()->popover->isPresented());
        QVERIFY(strip().isEmpty());
    }

    // A silent identify service holds one thread at most: each newer lookup stops the one under way and
    // the screen's going stops the last, so the next tap and the next screen are answered at once.
    void silentIdentify_holdsUpNeitherTheNextTapNorTheNextScreen() {
        env.server().setFault("gis/identify", "*", FakeServer::Fault::Silent);
        openGrids();
        QTRY_VERIFY_WITH_TIMEOUT(hasMarker(), kLoadMs);
        QTRY_COMPARE(env.server().requests("gis/identify").size(), 1); // the position's, unanswered
        gis()->zoomToResolution(2.0, kOwnGridCentre, false);
        for (int tap = 0; tap < 4; ++tap) {
            QElapsedTimer took;
            took.start();
            tapAt(kOwnGridCentre + QPointF(100 * tap, 0));
            QTRY_COMPARE_WITH_TIMEOUT(env.server().requests("gis/identify").size(), 2 + tap, 1000);
            QVERIFY2(took.elapsed() < 1000, QByteArray::number(took.elapsed()));
        }
        QTRY_VERIFY(WorkerPool::busyCount() - WorkerPool::mapBusyCount() <= 1);

        host.reset(); // the screen goes with its window
        QWidget next;
        bool answered = false;
        QElapsedTimer took;
        took.start();
        LoadRoad::start(
            &next, QStringLiteral("page"),
            [] {
                return ApplicationGlobal().getInfo(
                    Request(QLatin1StringView("JSONData"), QStringLiteral("sType=ios&queryType=qLatn")));
            },
            [&answered](const QJsonValue& reply) { answered = reply.isArray(); });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 1000);
        QVERIFY2(took.elapsed() < 1000, QByteArray::number(took.elapsed()));
        QTRY_COMPARE_WITH_TIMEOUT(WorkerPool::busyCount() - WorkerPool::mapBusyCount(), 0, 2000);
    }
};

QTEST_MAIN(TestGisMap)
#include "tst_gismap.moc"
