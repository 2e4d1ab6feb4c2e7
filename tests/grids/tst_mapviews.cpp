#include "TestEnvironment.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "platform/HttpClient.h"
#include "platform/LoadRoad.h"
#include "platform/WorkerPool.h"
#include "platform/map/GisMapView.h"
#include "platform/map/StreetMapView.h"
#include "platform/map/TileStore.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {
const QSize kMapSize(954, 698);
const GeoCoordinate kNanjing{32.0416, 118.7784};
const QPointF kCityCentre(128000, 146000); // inside the sample GIS city

bool near(const QPointF& a, const QPointF& b, double within = 0.01) {
    return qAbs(a.x() - b.x()) < within && qAbs(a.y() - b.y()) < within;
}
} // namespace

// The two map views as a finger and a mouse use them, and what they fetch: the
// street map's tap, long press and pinch; the grid map's drag, wheel, pinch and
// double tap; tiles that fail, tiles of an old address, a base layer that does
// not come, slow tiles that keep coming, and map traffic that never holds up a screen's own request.
// Tiles on a silent link or one cut by a request's limit, timed by the users' watches, are in
// tst_tiletimes.
class TestMapViews : public QObject {
    Q_OBJECT
private:
    TestEnvironment env;
    QPointingDevice* touchscreen = nullptr;

    QString gisService(const QString& name) {
        return QStringLiteral("http://%1/gismap/services/%2").arg(env.server().hostAndPort(), name);
    }
    GisCredential credential() {
        return {QStringLiteral("xqv_mobile"), QStringLiteral("pqrvzet"),
                QStringLiteral("http://%1/gismap/tokens").arg(env.server().hostAndPort())};
    }
    QString streetTiles(const QString& tag) {
        return QStringLiteral("http://%1/tiles/{z}/{x}/{y}.png?%2").arg(env.server().hostAndPort(), tag);
    }
    static std::unique_ptr<GisMapView> gisMap() {
        auto map = std::make_unique<GisMapView>();
        map->resize(kMapSize);
        map->zoomToResolution(2.0, kCityCentre, false);
        map->show();
        return map;
    }
    static std::unique_ptr<StreetMapView> streetMap() {
        auto map = std::make_unique<StreetMapView>();
        map->resize(kMapSize);
        map->setZoomLevel(15);
        map->setCenterCoordinate(kNanjing);
        map->show();
        return map;
    }

private slots:
    void initTestCase() { touchscreen = QTest::createTouchDevice(); }
    void cleanupTestCase() { delete touchscreen; }
    void init() {
        env.reset();
        TileStore::setTimeLimits(0, 0);
        // The queue is read first: work taken from it between two reads is counted as busy by then.
        QTRY_VERIFY(WorkerPool::queuedCount() == 0 && WorkerPool::busyCount() == 0);
        WorkerPool::resetFigures();
    }
    void cleanup() { env.checkIgnoredParameters(); }

    // Street map by touch ---------------------------------------------------------------------------

    // One finger tapping the ground reports the coordinate under it; held still, the press is a
    // long press once its timer ran, and its release is then no tap.
    void streetMap_tapAndLongPress() {
        auto map = streetMap();
        QSignalSpy tapped(map.get(), &StreetMapView::blankTapped);
        QSignalSpy held(map.get(), &StreetMapView::longPressed);
        const QPoint at(300, 200);
        const GeoCoordinate under = map->coordinateForPoint(at);

        QTest::touchEvent(map->windowHandle(), touchscreen).press(0, at);
        QTest::touchEvent(map->windowHandle(), touchscreen).release(0, at);
        QCOMPARE(tapped.size(), 1);
        QCOMPARE(tapped.first().first().value<GeoCoordinate>(), under);
        QCOMPARE(held.size(), 0);

        QTest::touchEvent(map->windowHandle(), touchscreen).press(0, at);
        QTest::qWait(StreetMapView::kLongPressMs / 2);
        QCOMPARE(held.size(), 0);
        QTRY_COMPARE(held.size(), 1);
        QCOMPARE(held.first().first().value<GeoCoordinate>(), under);
        QTest::touchEvent(map->windowHandle(), touchscreen).release(0, at);
        QCOMPARE(tapped.size(), 1);

        // A finger that moves away pans: neither a tap nor, however long, a long press.
        const GeoCoordinate centre = map->centerCoordinate();
        QTest::touchEvent(map->windowHandle(), touchscreen).press(0, at);
        QTest::touchEvent(map->windowHandle(), touchscreen).move(0, at + QPoint(60, 0));
        QTest::qWait(StreetMapView::kLongPressMs + 100);
        QTest::touchEvent(map->windowHandle(), touchscreen).release(0, at + QPoint(60, 0));
        QCOMPARE(tapped.size(), 1);
        QCOMPARE(held.size(), 1);
        QVERIFY(map->centerCoordinate().longitude < centre.longitude);
    }

    // Two fingers moving apart zoom in about their middle, by the log of their spread.
    void streetMap_pinch() {
        auto map = streetMap();
        QSignalSpy tapped(map.get(), &StreetMapView::blankTapped);
        const QPointF middle(500, 300);
        QTest::touchEvent(map.get(), touchscreen).press(0, QPoint(450, 300)).press(1, QPoint(550, 300));
        const GeoCoordinate held = map->coordinateForPoint(middle);
        QTest::touchEvent(map.get(), touchscreen).move(0, QPoint(400, 300)).move(1, QPoint(600, 300));
        QVERIFY(qAbs(map->zoomLevel() - 16.0) < 1e-9);
        QVERIFY(near(map->pointForCoordinate(held), middle));
        QTest::touchEvent(map.get(), touchscreen).move(0, QPoint(475, 300)).move(1, QPoint(525, 300));
        QVERIFY(qAbs(map->zoomLevel() - 14.0) < 1e-9);
        QTest::touchEvent(map.get(), touchscreen).release(0, QPoint(475, 300)).release(1, QPoint(525, 300));
        QCOMPARE(tapped.size(), 0);
    }

    // Grid map by mouse and touch ---------------------------------------------------------------------

    // A drag moves the map with the pointer; it is no tap.
    void gisMap_drag_data() {
        QTest::addColumn<bool>("touch");
        QTest::newRow("mouse") << false;
        QTest::newRow("one finger") << true;
    }
    void gisMap_drag() {
        QFETCH(bool, touch);
        auto map = gisMap();
        QSignalSpy tapped(map.get(), &GisMapView::tapped);
        const QPoint from(400, 300);
        const QPoint to(520, 250);
        const QPointF grabbed = map->toMap(from);
        if (touch) {
            QTest::touchEvent(map.get(), touchscreen).press(0, from);
            QTest::touchEvent(map.get(), touchscreen).move(0, from + QPoint(20, 0));
            QTest::touchEvent(map.get(), touchscreen).move(0, to);
            QTest::touchEvent(map.get(), touchscreen).release(0, to);
        } else {
            QTest::mousePress(map.get(), Qt::LeftButton, {}, from);
            QTest::mouseMove(map.get(), from + QPoint(20, 0));
            QTest::mouseMove(map.get(), to);
            QTest::mouseRelease(map.get(), Qt::LeftButton, {}, to);
        }
        QVERIFY(near(map->toScreen(grabbed), to));
        QCOMPARE(map->resolution(), 2.0);
        QCOMPARE(tapped.size(), 0);
    }

    // A wheel notch halves or doubles the resolution about the pointer, which keeps its map point.
    void gisMap_wheel() {
        auto map = gisMap();
        const QPointF pointer(700, 200);
        const QPointF under = map->toMap(pointer);
        QWheelEvent in(pointer, map->mapToGlobal(pointer), QPoint(), QPoint(0, 120), Qt::NoButton, {},
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(map.get(), &in);
        QCOMPARE(map->resolution(), 1.0);
        QVERIFY(near(map->toScreen(under), pointer));
        QWheelEvent out(pointer, map->mapToGlobal(pointer), QPoint(), QPoint(0, -240), Qt::NoButton, {},
                        Qt::NoScrollPhase, false);
        QApplication::sendEvent(map.get(), &out);
        QCOMPARE(map->resolution(), 4.0);
        QVERIFY(near(map->toScreen(under), pointer));
    }

    // Two fingers zoom about their middle: spread twice as far, the resolution halves; the map
    // point that lay under their middle stays under it as they move. No tap comes of it.
    void gisMap_pinch() {
        auto map = gisMap();
        QSignalSpy tapped(map.get(), &GisMapView::tapped);
        QSignalSpy moved(map.get(), &GisMapView::visibleAreaChanged);
        const QPointF start(500, 300);
        const QPointF held = map->toMap(start);
        QTest::touchEvent(map.get(), touchscreen).press(0, QPoint(450, 300)).press(1, QPoint(550, 300));
        QTest::touchEvent(map.get(), touchscreen).move(0, QPoint(400, 300)).move(1, QPoint(600, 300));
        QVERIFY(qAbs(map->resolution() - 1.0) < 1e-9);
        QVERIFY(near(map->toScreen(held), start));
        // Both fingers move right and close in: the held point follows their middle.
        QTest::touchEvent(map.get(), touchscreen).move(0, QPoint(600, 320)).move(1, QPoint(700, 320));
        QVERIFY(qAbs(map->resolution() - 2.0) < 1e-9);
        QVERIFY(near(map->toScreen(held), QPointF(650, 320)));
        QTest::touchEvent(map.get(), touchscreen).release(0, QPoint(600, 320)).release(1, QPoint(700, 320));
        QVERIFY(moved.size() >= 2); // the layers hear of every step, and redraw during the pinch
        QCOMPARE(tapped.size(), 0);
        QVERIFY(!map->isAnimating());
    }

    // A double tap zooms in one level (half the resolution) about the tap; its first tap is
    // reported at once, the second not. Two taps apart in place or time are two taps.
    void gisMap_doubleTap_data() {
        QTest::addColumn<bool>("touch");
        QTest::newRow("mouse") << false;
        QTest::newRow("finger") << true;
    }
    void gisMap_doubleTap() {
        QFETCH(bool, touch);
        auto map = gisMap();
        QSignalSpy tapped(map.get(), &GisMapView::tapped);
        const QPoint at(300, 500);
        const QPoint second = at + QPoint(5, 5);
        const QPointF under = map->toMap(second); // the zoom holds the second tap's point
        ulong clock = 1000;                       // the mouse's own event times, in ms
        const auto mouse = [&](QEvent::Type type, const QPoint& point) {
            QMouseEvent event(type, point, map->mapToGlobal(point), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
            event.setTimestamp(clock);
            QApplication::sendEvent(map.get(), &event);
        };
        const auto tap = [&](const QPoint& point) {
            if (touch) {
                QTest::touchEvent(map->windowHandle(), touchscreen).press(0, point);
                QTest::touchEvent(map->windowHandle(), touchscreen).release(0, point);
            } else {
                mouse(QEvent::MouseButtonPress, point);
                clock += 80;
                mouse(QEvent::MouseButtonRelease, point);
                clock += 1000;
            }
        };
        tap(at);
        if (touch) {
            tap(second);
        } else {
            // The mouse's second press of a double click comes as a double-click event.
            clock -= 1000 - 150;
            mouse(QEvent::MouseButtonDblClick, second);
            clock += 80;
            mouse(QEvent::MouseButtonRelease, second);
            clock += 1000;
        }
        QCOMPARE(tapped.size(), 1);
        QCOMPARE(tapped.first().first().toPointF(), QPointF(at));
        QTRY_VERIFY(!map->isAnimating());
        QVERIFY(qAbs(map->resolution() - 1.0) < 1e-9);
        QVERIFY(near(map->toScreen(under), second));

        // Far apart: two taps, no zoom.
        tap(QPoint(100, 100));
        tap(QPoint(400, 400));
        QCOMPARE(tapped.size(), 3);
        QVERIFY(qAbs(map->resolution() - 1.0) < 1e-9);
    }

    // Tiles ------------------------------------------------------------------------------------------

    // A tile that comes in for the store's old address (a token renewed, another service) after
    // the address changed is dropped: not kept, not drawn, not reported.
    void tilesOfAnOldAddress_areDropped_data() {
        QTest::addColumn<bool>("sameService");
        QTest::newRow("a new token for the same service") << true;
        QTest::newRow("another service") << false;
    }
    void tilesOfAnOldAddress_areDropped() {
        QFETCH(bool, sameService);
        TileStore store;
        // A disk cache of the row's own: nothing of another row is found there.
        const QString service = QString::fromUtf8(QTest::currentDataTag());
        store.setUrlTemplate(streetTiles(QStringLiteral("old")), service);
        QSignalSpy ready(&store, &TileStore::tileReady);
        const TileId tile{12, 3400, 1660};
        store.want({tile});
        // The fetch ends on its worker, its hand-over waiting for the GUI thread...
        QElapsedTimer waited;
        waited.start();
        while ((env.server().requests(QStringLiteral("tiles")).isEmpty() || WorkerPool::busyCount() > 0) &&
               waited.elapsed() < 5000) {
            QThread::msleep(5);
        }
        QCOMPARE(env.server().requests(QStringLiteral("tiles")).size(), 1);
        // ... when the address changes.
        store.setUrlTemplate(streetTiles(QStringLiteral("new")),
                             sameService ? service : service + QStringLiteral(" 2"));
        QTest::qWait(100);
        QCOMPARE(ready.size(), 0);
        QVERIFY(!store.contains(tile));
        // The same tile from the new address is kept.
        store.want({tile});
        QTRY_COMPARE(ready.size(), 1);
        QVERIFY(store.contains(tile));
        QVERIFY(env.server().requests(QStringLiteral("tiles")).last().target.endsWith("?new"));
    }

    // A tile that keeps failing is asked again after 5 s, then 10 s, ...; a run of failures is
    // said once, and a tile that comes ends the run.
    void failingTiles_backOffAndAreToldOnce() {
        env.server().setFault(QStringLiteral("tiles"), QStringLiteral("*"), FakeServer::Fault::Http500);
        TileStore store;
        store.setUrlTemplate(streetTiles(QStringLiteral("failing")));
        QSignalSpy failing(&store, &TileStore::keepsFailing);
        QList<TileId> tiles;
        for (int x = 0; x < TileStore::kFailuresToTell; ++x) {
            tiles.append({12, 3400 + x, 1660});
        }
        store.want(tiles);
        QTRY_COMPARE(store.pendingCount(), 0);
        QCOMPARE(env.server().requests(QStringLiteral("tiles")).size(), TileStore::kFailuresToTell);
        QCOMPARE(failing.size(), 1);
        QCOMPARE(store.retryDelayFor(tiles.first()), TileStore::kRetryMs);
        // Wanted again at once: nothing goes out before the tile's wait is over.
        store.want(tiles);
        QTest::qWait(200);
        QCOMPARE(env.server().requests(QStringLiteral("tiles")).size(), TileStore::kFailuresToTell);
        // After the first wait every tile is asked again and fails again: the next wait is twice as long,
        // and the run of failures is not told a second time.
        QTRY_VERIFY_WITH_TIMEOUT(env.server().requests(QStringLiteral("tiles")).size() ==
                                         2 * TileStore::kFailuresToTell &&
                                     store.pendingCount() == 0,
                                 TileStore::kRetryMs + 5000);
        QCOMPARE(store.retryDelayFor(tiles.first()), 2 * TileStore::kRetryMs);
        QCOMPARE(failing.size(), 1);
    }

    // A slow but live link: every tile's bytes come steadily, each tile taking longer than a tile may go
    // without a byte, the first ones longer than the map may stay grey unheard (a weak mobile signal).
    // Each tile is shown, none is cut off and asked again, and the map is never told as failing while
    // the bytes keep coming. The scaled row shortens the watch and the tiles alike.
    void slowLiveTiles_areShownAndNeverToldAsFailing_data() {
        QTest::addColumn<int>("tileMs");      // one tile's time on the link
        QTest::addColumn<int>("tellAfterMs"); // 0: the users' own watch
        QTest::addColumn<int>("rounds");      // of the map lane
        QTest::newRow("14 s tiles, two rounds") << 14000 << 0 << 2;
        QTest::newRow("30 s tiles, the users' watch") << 30000 << 0 << 1;
        QTest::newRow("scaled: tiles twice the watch") << 3000 << 1500 << 2;
    }
    void slowLiveTiles_areShownAndNeverToldAsFailing() {
        QFETCH(int, tileMs);
        QFETCH(int, tellAfterMs);
        QFETCH(int, rounds);
        const auto stall = TestEnvironment::serverStallLimit(); // the application's limits
        TileStore::setTimeLimits(0, tellAfterMs);
        env.server().setTrickle(QStringLiteral("tiles"), QStringLiteral("*"), tileMs);
        TileStore store;
        // A disk cache of the row's own: no tile of an earlier row is found there.
        store.setUrlTemplate(streetTiles(QStringLiteral("slow%1").arg(tileMs)));
        QSignalSpy ready(&store, &TileStore::tileReady);
        QSignalSpy failing(&store, &TileStore::keepsFailing);
        QList<TileId> tiles;
        for (int x = 0; x < rounds * WorkerPool::kMapLaneThreads; ++x) {
            tiles.append({12, 3400 + x, 1664});
        }
        QElapsedTimer took;
        took.start();
        store.want(tiles);
        QTRY_COMPARE_WITH_TIMEOUT(ready.size(), tiles.size(), rounds * tileMs + 20000);
        QVERIFY2(took.elapsed() > TileStore::tellAfterMs(), QByteArray::number(took.elapsed()));
        QCOMPARE(failing.size(), 0);
        QCOMPARE(env.server().requests(QStringLiteral("tiles")).size(), tiles.size());
        for (const TileId& tile : tiles) {
            QVERIFY(store.contains(tile));
        }
    }

    // A hidden map fetches nothing: hiding it stops its tiles, showing it asks for them again.
    void hiddenMaps_stopFetching() {
        // The tiles hang for the whole test: none gives up and makes way for another before the hide.
        const auto stall = TestEnvironment::serverStallLimit();
        TileStore::setTimeLimits(60, 600000);
        env.server().setFault(QStringLiteral("tiles"), QStringLiteral("*"), FakeServer::Fault::Silent);
        auto map = streetMap();
        map->tileStore()->setUrlTemplate(streetTiles(QStringLiteral("hidden")));
        map->setZoomLevel(14);
        QTRY_COMPARE(WorkerPool::mapBusyCount(), WorkerPool::kMapLaneThreads);
        // Every transfer under way has reached the server: none sent before the hide is counted after it.
        QTRY_COMPARE(env.server().requests(QStringLiteral("tiles")).size(), WorkerPool::kMapLaneThreads);
        map->hide();
        QCOMPARE(map->tileStore()->pendingCount(), 0);
        QTRY_COMPARE(WorkerPool::mapBusyCount(), 0); // the transfers under way were stopped
        // The tile that waited for the lane was never sent, though the stopped transfers freed the lane.
        const qsizetype asked = env.server().requests(QStringLiteral("tiles")).size();
        QCOMPARE(asked, WorkerPool::kMapLaneThreads);
        map->setZoomLevel(15);
        QTest::qWait(100);
        QCOMPARE(env.server().requests(QStringLiteral("tiles")).size(), asked);
        map->show();
        QVERIFY(map->tileStore()->pendingCount() > 0);
        QTRY_VERIFY(env.server().requests(QStringLiteral("tiles")).size() > asked);
        map.reset();
        QTRY_COMPARE(WorkerPool::mapBusyCount(), 0);
    }

    // Map fetches stopped at every moment of their connection's making (a map panned on and on) never
    // shut down a socket they do not own. A stopped transfer may have its socket closed by the transfer
    // library itself, and the number is then taken by the next socket the process opens: here a pair
    // of the test's own, opened after each stop, as the sample server's or the display's connection
    // would be. Each must still carry a byte at the end.
    void stoppedFetches_neverShutAnotherSocket() {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); // takes, never answers
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        QVERIFY(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0);
        QVERIFY(::listen(listener, 1024) == 0);
        QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0);
        const QByteArray url =
            "http://127.0.0.1:" + QByteArray::number(ntohs(address.sin_port)) + "/tile.png";
        std::vector<std::array<int, 2>> bystanders;
        for (int round = 0; round < 300; ++round) {
            auto ticket = std::make_shared<WorkTicket>();
            WorkerPool::run([url] { HttpClient::get(url); }, ticket, {}, WorkerPool::Lane::Map);
            QThread::usleep(50 * (round % 20)); // stops at different moments of the connection
            ticket->stop();
            QElapsedTimer ending;
            ending.start();
            while (WorkerPool::mapBusyCount() > 0 && ending.elapsed() < 10000) {
                QThread::msleep(1);
            }
            QCOMPARE(WorkerPool::mapBusyCount(), 0);
            std::array<int, 2> pair{};
            QVERIFY(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair.data()) == 0);
            bystanders.push_back(pair);
        }
        int cut = 0;
        for (const auto& [one, other] : bystanders) {
            char byte = 0;
            if (::send(one, "x", 1, MSG_NOSIGNAL) != 1 || ::recv(other, &byte, 1, MSG_DONTWAIT) != 1) {
                ++cut;
            }
            ::close(one);
            ::close(other);
        }
        ::close(listener);
        QCOMPARE(cut, 0);
    }

    // With every map service silent, two maps with tiles, a dynamic picture and an address lookup
    // under way, a screen's own request still leaves at once.
    void hangingMapServices_neverHoldUpAScreen() {
        for (const char* route : {"tiles", "gis/tiles", "gis/image", "geocode/reverse"}) {
            env.server().setFault(QString::fromLatin1(route), QStringLiteral("*"), FakeServer::Fault::Silent);
        }
        auto street = streetMap();
        street->tileStore()->setUrlTemplate(streetTiles(QStringLiteral("hanging")));
        auto gis = gisMap();
        gis->addLayer(new GisTiledLayer(gisService(QStringLiteral("base")), credential()),
                      QStringLiteral("Tiled Layer"));
        gis->addLayer(new GisTiledLayer(gisService(QStringLiteral("annotation")), credential()),
                      QStringLiteral("Tiled Layer2"));
        auto* dynamic = new GisDynamicLayer(gisService(QStringLiteral("grids")));
        dynamic->setVisibleLayers({3});
        gis->addLayer(dynamic, QStringLiteral("Dynamic Layer"));
        QTRY_VERIFY(env.server().requests(QStringLiteral("gis/tiles")).size() +
                        env.server().requests(QStringLiteral("tiles")).size() +
                        env.server().requests(QStringLiteral("gis/image")).size() >=
                    WorkerPool::kMapLaneThreads);
        QTRY_VERIFY(WorkerPool::queuedCount() > 0); // the lane is full and map work waits for it

        QWidget screen;
        bool answered = false;
        QElapsedTimer took;
        took.start();
        LoadRoad::start(
            &screen, QStringLiteral("page"),
            [] {
                return ApplicationGlobal().getInfo(
                    Request(QLatin1StringView("JSONData"), QStringLiteral("sType=ios&queryType=qLatn")));
            },
            [&answered](const QJsonValue& reply) { answered = reply.isArray(); });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 2000);
        QVERIFY2(took.elapsed() < 1000, QByteArray::number(took.elapsed()));
        QCOMPARE(WorkerPool::peakMapBusyCount(), WorkerPool::kMapLaneThreads);
        street.reset();
        gis.reset();
        QTRY_COMPARE_WITH_TIMEOUT(WorkerPool::mapBusyCount(), 0, 10000);
    }

    // Base layer ---------------------------------------------------------------------------------------

    // A base layer whose token or description does not come says so, and the user's next touch asks
    // again; the layer then draws.
    void baseLayerFailure_isToldAndAskedAgain_data() {
        QTest::addColumn<QString>("route");
        QTest::newRow("token") << "gis/token";
        QTest::newRow("description") << "gis/description";
    }
    void baseLayerFailure_isToldAndAskedAgain() {
        QFETCH(QString, route);
        env.server().setFault(route, QStringLiteral("*"), FakeServer::Fault::Http500);
        auto map = gisMap();
        QSignalSpy failing(map.get(), &GisMapView::baseLayerFailing);
        QSignalSpy loaded(map.get(), &GisMapView::layersLoaded);
        auto* base = new GisTiledLayer(gisService(QStringLiteral("base")), credential());
        map->addLayer(base, QStringLiteral("Tiled Layer"));
        QTRY_COMPARE(failing.size(), 1);
        QVERIFY(base->failing() && !base->isLoaded());
        QCOMPARE(base->loadCount(), 1);

        env.server().reset();
        QTest::touchEvent(map.get(), touchscreen).press(0, QPoint(100, 100));
        QTest::touchEvent(map.get(), touchscreen).move(0, QPoint(160, 100));
        QTest::touchEvent(map.get(), touchscreen).release(0, QPoint(160, 100));
        QCOMPARE(base->loadCount(), 2); // one more for the whole drag
        QTRY_VERIFY(base->isLoaded());
        QCOMPARE(loaded.size(), 1);
        QVERIFY(!base->failing());
        QTRY_VERIFY(base->tileStore()->memoryCount() > 0);
        QCOMPARE(failing.size(), 1);
        QTest::mouseClick(map.get(), Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(base->loadCount(), 2); // a layer that stands is not asked again
    }
};

QTEST_MAIN(TestMapViews)
#include "tst_mapviews.moc"
