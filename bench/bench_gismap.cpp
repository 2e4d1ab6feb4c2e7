// The grid map, three figures.
//
// Pinch: the GIS map at the map screen's size (954 x 698) with its base,
// annotation and grid layers from the sample server and more than 100 tiles in
// memory, zoomed in and out by a two-finger pinch of 120 steps (goal: no
// GUI-thread event over 16 ms, in the thread's own processor time).
//
// Identify: the map screen on the grid layer while the tile and picture
// services take 3 s for every answer and the map is panned between taps, so that
// tiles are always under way: how long after a tap on a grid the identify
// request reaches the server (goal: within 50 ms), and how long until the grid's
// figures popover shows (which waits out the double-tap time, so that the second
// tap of a double tap still reaches the map).
//
// Switch back: the map screen switched from the grid map, whose tiles never
// answer, back to the street map, and the street map zoomed to a new level: how
// long until its first tile there arrives.
#include "BenchSetup.h"
#include "FakeServer.h"
#include "TimedApplication.h"

#include "core/SettingsKeys.h"
#include "grids/GridGisLayer.h"
#include "grids/MapViewController.h"
#include "platform/Pause.h"
#include "platform/Popover.h"
#include "platform/SettingsStore.h"
#include "platform/TableView.h"
#include "platform/WorkerPool.h"
#include "platform/map/GisMapView.h"
#include "platform/map/StreetMapView.h"
#include "platform/map/TileStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointingDevice>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
const QSize kViewSize(954, 698);
const QPointF kCityCentre(128000, 146000);
const QPointF kOwnGrid(127500, 146500); // a grid of the sample data, away from the position and its callout
constexpr int kPinchSteps = 120;
constexpr int kTaps = 12;
constexpr int kSlowTilesMs = 3000;
constexpr int kSwitches = 5;

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, size_t(double(values.size()) * share))];
}

void spin(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

template <typename Done> bool waitFor(Done done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

int memoryTiles(GisMapView& map) {
    int count = 0;
    for (GisLayer* layer : map.layers()) {
        if (auto* tiled = qobject_cast<GisTiledLayer*>(layer); tiled && tiled->tileStore()) {
            count += tiled->tileStore()->memoryCount();
        }
    }
    return count;
}

bool allPending(GisMapView& map) {
    for (GisLayer* layer : map.layers()) {
        if (auto* tiled = qobject_cast<GisTiledLayer*>(layer); tiled && tiled->tileStore()) {
            if (tiled->tileStore()->pendingCount() > 0) {
                return false;
            }
        }
    }
    return true;
}

int pinch(TimedApplication& app, QPointingDevice* touchscreen) {
    GisMapView map;
    map.resize(kViewSize);
    map.zoomToResolution(4.0, kCityCentre, false);
    map.show();
    const QString base = QStringLiteral("http://%1/gismap/services/").arg(qEnvironmentVariable("BENCH_GIS"));
    const GisCredential credential{
        QStringLiteral("xqv_mobile"), QStringLiteral("pqrvzet"),
        QStringLiteral("http://%1/gismap/tokens").arg(qEnvironmentVariable("BENCH_GIS"))};
    map.addLayer(new GisTiledLayer(base + QStringLiteral("base"), credential), QStringLiteral("Tiled Layer"));
    map.addLayer(new GisTiledLayer(base + QStringLiteral("annotation"), credential),
                 QStringLiteral("Tiled Layer2"));
    auto* grids = new GisDynamicLayer(base + QStringLiteral("grids"));
    grids->setVisibleLayers({3});
    map.addLayer(grids, QStringLiteral("Dynamic Layer"));
    grids->setOpacity(0.5);
    if (!waitFor([&map] { return memoryTiles(map) > 0 && allPending(map); }, 20000)) {
        std::fprintf(stderr, "the base map did not come\n");
        return 1;
    }
    // Tiles of the levels the pinch passes through, about the pinch's middle.
    for (const double resolution : {8.0, 4.0, 2.0, 1.0}) {
        for (const QPointF& shift : {QPointF(0, 0), QPointF(-400, 0), QPointF(400, 0), QPointF(0, 300)}) {
            map.zoomToResolution(resolution, kCityCentre + shift * resolution, false);
            map.repaint();
            waitFor([&map] { return allPending(map); }, 20000);
        }
    }
    map.zoomToResolution(4.0, kCityCentre, false);
    spin(300);
    const int cached = memoryTiles(map);

    std::vector<double> busiest;
    std::vector<double> steps;
    QByteArray what;
    QByteArray worstWhat;
    double worst = 0;
    app.takeLongestEventMs(&what);
    const QPoint middle(477, 349);
    QTest::touchEvent(&map, touchscreen).press(0, middle - QPoint(60, 0)).press(1, middle + QPoint(60, 0));
    QElapsedTimer timer;
    for (int i = 1; i <= kPinchSteps; ++i) {
        // Out to three times the spread and back: the resolution goes from 4 to 4/3 and back.
        const double t = i <= kPinchSteps / 2 ? double(i) / (kPinchSteps / 2)
                                              : double(kPinchSteps - i) / (kPinchSteps / 2);
        const int half = int(60 + 120 * t);
        timer.start();
        QTest::touchEvent(&map, touchscreen)
            .move(0, middle - QPoint(half, 0))
            .move(1, middle + QPoint(half, 0));
        QCoreApplication::processEvents();
        steps.push_back(double(timer.nsecsElapsed()) / 1e6);
        const double ms = app.takeLongestEventMs(&what);
        busiest.push_back(ms);
        if (ms > worst) {
            worst = ms;
            worstWhat = what;
        }
    }
    QTest::touchEvent(&map, touchscreen)
        .release(0, middle - QPoint(60, 0))
        .release(1, middle + QPoint(60, 0));
    std::printf("pinch on the grid map %dx%d, %d tiles in memory at the start, %d steps\n", kViewSize.width(),
                kViewSize.height(), cached, kPinchSteps);
    std::printf(
        "  busiest GUI-thread event per step: median %.3f ms, worst %.3f ms (%s); goal: none over 16 ms\n",
        percentile(busiest, 0.5), worst, worstWhat.constData());
    std::printf(
        "  step (touch, handling, repaint), wall clock: median %.3f ms, 90th %.3f ms, worst %.3f ms\n",
        percentile(steps, 0.5), percentile(steps, 0.9), percentile(steps, 1.0));
    return 0;
}

// The map screen as the shell makes it, in a window of the tablet's size.
MapViewController* openMapScreen(QWidget& window) {
    window.resize(1024, 748);
    window.show();
    auto* map = new MapViewController(&window);
    map->setGeometry(70, 50, 954, 698);
    map->show();
    map->initWithBaiduMap();
    return map;
}

// Row 1 of the layer popover: from one map to the other.
void switchMaps(MapViewController* map) {
    map->addgridLayer();
    emit map->layerTable->didSelectRow({0, 1});
}

bool gridLayerLoaded(MapViewController* map) {
    return waitFor(
        [map] { return map->gisLayer && map->gisLayer->graphicsLayer && !map->gisLayer->isMyGrid; }, 20000);
}

int identify(FakeServer& server) {
    const QJsonObject record{{"managerID", "M2501"},
                             {"staffID", "S10086"},
                             {"latnId", "025"},
                             {"areaID", "320102"},
                             {"staffName", "钱经理"}};
    SettingsStore::setArray(SettingsKey::userInfo, QJsonArray{record});
    QWidget window;
    MapViewController* map = openMapScreen(window);
    switchMaps(map);
    if (!gridLayerLoaded(map)) {
        std::fprintf(stderr, "the grid layer did not load\n");
        return 1;
    }
    GisMapView* gis = map->gisLayer->mapView();
    waitFor([gis] { return !gis->isAnimating(); }, 5000);
    for (const char* route : {"gis/tiles", "gis/image", "tiles"}) {
        server.setDelay(QString::fromLatin1(route), QStringLiteral("*"), kSlowTilesMs);
    }
    std::vector<double> leaves;
    std::vector<double> shows;
    int busyAtTap = 0;
    int tapsSeen = 0;
    QObject::connect(gis, &GisMapView::tapped, gis, [&tapsSeen] { ++tapsSeen; });
    for (int i = 0; i < kTaps; ++i) {
        // A pan to ground not yet fetched, so that the tiles of the new view are under way.
        gis->zoomToResolution(2.0 - 0.1 * (i % 5), kOwnGrid + QPointF(100.0 * (i % 4), -80.0 * (i % 3)),
                              false);
        gis->repaint();
        spin(150);
        busyAtTap = std::max(busyAtTap, WorkerPool::mapBusyCount());
        // The last tap's figures popover takes the next touch to close itself (that touch does nothing
        // else), and its callout stands over the grid: both are closed first, as a user's tap outside
        // would, so that the measured tap reaches the map. The events' clock moves past the double-tap
        // interval, so that this tap is not the second of a double tap that zooms.
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* popover = qobject_cast<Popover*>(widget); popover && popover->isVisible()) {
                popover->dismiss();
            }
        }
        gis->hideCallout();
        spin(50);
        QTest::mouseMove(&window, QPoint(1, 1),
                         QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        const int before = int(server.requests(QStringLiteral("gis/identify")).size());
        QElapsedTimer took;
        took.start();
        QTest::mouseClick(gis, Qt::LeftButton, {}, gis->toScreen(kOwnGrid).toPoint());
        if (!waitFor(
                [&server, before] { return server.requests(QStringLiteral("gis/identify")).size() > before; },
                10000)) {
            std::fprintf(stderr, "no identify request after tap %d (%d taps seen by the map)\n", i + 1,
                         tapsSeen);
            return 1;
        }
        leaves.push_back(double(took.nsecsElapsed()) / 1e6);
        const auto shown = [map] { return map->gisLayer->popover && map->gisLayer->popover->isPresented(); };
        if (!waitFor(shown, 10000)) {
            std::fprintf(stderr, "no figures popover after tap %d\n", i + 1);
            return 1;
        }
        shows.push_back(double(took.nsecsElapsed()) / 1e6);
        spin(100);
    }
    std::printf("identify with tiles and pictures taking %d ms: %d map fetches running at a tap\n",
                kSlowTilesMs, busyAtTap);
    std::printf(
        "  tap to identify request at the server: median %.1f ms, worst %.1f ms (%d taps); goal: 50 ms\n",
        percentile(leaves, 0.5), percentile(leaves, 1.0), kTaps);
    std::printf("  tap to figures popover shown: median %.1f ms, worst %.1f ms (double-tap time %d ms)\n",
                percentile(shows, 0.5), percentile(shows, 1.0),
                QGuiApplication::styleHints()->mouseDoubleClickInterval());
    return 0;
}
// The street map after the grid map: the map screen on the grid layer while every
// tile of the grid map hangs, switched back to the street map, which then zooms to
// a level it has not fetched yet: how long until its first tile there arrives.
int switchBack(FakeServer& server) {
    server.reset();
    QWidget window;
    MapViewController* map = openMapScreen(window);
    StreetMapView* street = map->baidumapView;
    const auto settled = [street] {
        return !street->showsUserLocation() && street->tileStore()->pendingCount() == 0;
    };
    if (!waitFor(settled, 20000)) {
        std::fprintf(stderr, "the street map did not settle\n");
        return 1;
    }
    server.setFault(QStringLiteral("gis/tiles"), QStringLiteral("*"), FakeServer::Fault::Silent);
    std::vector<double> firstTiles;
    int hangingAtSwitch = 0;
    for (int round = 0; round < kSwitches; ++round) {
        switchMaps(map); // to the grid map
        if (!gridLayerLoaded(map) ||
            !waitFor([] { return WorkerPool::mapBusyCount() == WorkerPool::kMapLaneThreads; }, 5000)) {
            std::fprintf(stderr, "the grid map's tiles did not hang in round %d\n", round + 1);
            return 1;
        }
        hangingAtSwitch = std::max(hangingAtSwitch, WorkerPool::mapBusyCount());
        switchMaps(map); // back to the street map, which looks for the user again
        if (!waitFor(settled, 20000)) {
            std::fprintf(stderr, "the street map did not settle in round %d\n", round + 1);
            return 1;
        }
        street->setZoomLevel(16 - round); // a level not fetched yet
        const QList<TileId> wanted = street->visibleTiles();
        QElapsedTimer took;
        took.start();
        const auto anyTile = [street, &wanted] {
            return std::any_of(wanted.cbegin(), wanted.cend(),
                               [street](const TileId& tile) { return street->tileStore()->contains(tile); });
        };
        if (!waitFor(anyTile, 60000)) {
            std::fprintf(stderr, "no street tile came in round %d\n", round + 1);
            return 1;
        }
        firstTiles.push_back(double(took.nsecsElapsed()) / 1e6);
    }
    server.reset();
    std::printf(
        "street map after the grid map whose tiles hang (%d map fetches running before each switch)\n",
        hangingAtSwitch);
    std::printf("  first tile at a new zoom: median %.1f ms, worst %.1f ms (%d switches)\n",
                percentile(firstTiles, 0.5), percentile(firstTiles, 1.0), kSwitches);
    return 0;
}
} // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir home;
    prepareBenchProcess(home);
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    TimedApplication app(argc, argv);
    nameBenchApplication();
    Pause::setScale(0);
    FakeServer server;
    if (!startSampleServer(server)) {
        return 1;
    }
    const QString at = server.hostAndPort();
    qputenv("BENCH_GIS", at.toUtf8());
    qputenv("QUENDRA_TILE_URL", QStringLiteral("http://%1/tiles/{z}/{x}/{y}.png").arg(at).toUtf8());
    qputenv("QUENDRA_PLACE_URL", QStringLiteral("http://%1/").arg(at).toUtf8());
    qputenv("QUENDRA_GIS_DEMO_SERVER", at.toUtf8());
    qputenv("QUENDRA_GIS_USER", "xqv_mobile");
    qputenv("QUENDRA_GIS_PASSWORD", "pqrvzet");
    // The position the grid layer asks for at its load: a fix in Nanjing, as in the demo.
    qputenv("QUENDRA_POSITION_NMEA", QUENDRA_NMEA_FILE);
    QPointingDevice* touchscreen = QTest::createTouchDevice();
    if (const int failed = pinch(app, touchscreen)) {
        return failed;
    }
    if (const int failed = identify(server)) {
        return failed;
    }
    return switchBack(server);
}
