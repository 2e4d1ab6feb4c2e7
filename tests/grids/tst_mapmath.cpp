/*
 * Checks the arithmetic and the input handling under the maps: coordinates to tiles and pixels and
 * back, the tiles a rectangle needs, place replies, retry delays and request addresses. Most
 * checks feed a table of rows to functions that need no object and compare the result with numbers
 * worked out beforehand. The reply test goes further: what the reader returns is handed to a real
 * street map view, and a GIS view gets bad centres as well. Tests keep no members, but the address
 * test changes process-wide environment variables and removes them at its end.
 */
#include "core/ServerConfig.h"
#include "platform/map/GisMapView.h"
#include "platform/map/GisMath.h"
#include "platform/map/GisService.h"
#include "platform/map/PlaceClient.h"
#include "platform/map/StreetMapView.h"
#include "platform/map/TileMath.h"
#include "platform/map/TileStore.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTest>

#include <cmath>
#include <limits>

using namespace TileMath;

// Qt Test runs each private slot, and one with a _data twin once for each row of its table. QFETCH
// and QTEST find a column by its name, and the fetched type must be the one given to addColumn.
class TestMapMath : public QObject {
    Q_OBJECT
private slots:
    void coordinateToTileAndPixel_data() {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<TileId>("tile");
        QTest::addColumn<QPointF>("pixel");
        // At zoom 13 the world is 256 * 2^13 = 2097152 pixels wide. Longitude 118.7784 gives
        // (118.7784 + 180) / 360 * 2097152 = 1740510.33, and divided by 256 that is 6798.87, so
        // column 6798. Zoom 18 multiplies the pixels by 32.
        QTest::newRow("Xinjiekou at 13")
            << 32.0416 << 118.7784 << 13 << TileId{13, 6798, 3325} << QPointF(1740510.33088, 851353.65383);
        QTest::newRow("Xinjiekou at 18") << 32.0416 << 118.7784 << 18 << TileId{18, 217563, 106419}
                                         << QPointF(55696330.58816, 27243316.92257);
        QTest::newRow("southern hemisphere")
            << -33.8688 << 151.2093 << 13 << TileId{13, 7536, 4915} << QPointF(1929434.01643, 1258484.66533);
        // Row 0 is the northernmost, so a latitude beyond the projection's limit has to give y = 0
        // and not a negative row.
        QTest::newRow("past the north edge holds at row 0")
            << 89.0 << -180.0 << 3 << TileId{3, 0, 0} << QPointF(0, 0);
    }
    void coordinateToTileAndPixel() {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(int, zoom);
        QFETCH(QPointF, pixel);
        QTEST(tileAt({latitude, longitude}, zoom), "tile");
        const QPointF world = worldPixel({latitude, longitude}, zoom);
        QVERIFY2(qAbs(world.x() - pixel.x()) < 1e-3 && qAbs(world.y() - pixel.y()) < 1e-3,
                 qPrintable(QStringLiteral("%1, %2").arg(world.x(), 0, 'f', 5).arg(world.y(), 0, 'f', 5)));
        // And back: within a millionth of a degree (the six decimals the requests send).
        if (qAbs(latitude) < kMaxLatitude) {
            const GeoCoordinate back = coordinateAt(world, zoom);
            QVERIFY(qAbs(back.latitude - latitude) < 1e-6);
            QVERIFY(qAbs(back.longitude - longitude) < 1e-6);
        }
    }

    void regionToZoom_data() {
        QTest::addColumn<double>("span");
        QTest::addColumn<QSize>("view");
        QTest::addColumn<int>("zoom");
        // At zoom 13, 0.1 degree is about 583 pixels of longitude but 687 of latitude, because
        // Mercator stretches heights by 1 / cos(32.04°) = 1.18. That still fits 698; zoom 14 would
        // need 1374. The height decides here, not the width.
        QTest::newRow("0.1 degree on the map screen") << 0.1 << QSize(954, 698) << 13;
        QTest::newRow("0.01 degree") << 0.01 << QSize(954, 698) << 16;
        QTest::newRow("a street") << 0.002 << QSize(954, 698) << 18;
        QTest::newRow("half the world holds at the least zoom") << 120.0 << QSize(954, 698) << kMinZoom;
        // QSize() is -1 by -1, so there is no usable size to derive a zoom from and the least zoom
        // is the answer.
        QTest::newRow("an empty view") << 0.1 << QSize() << kMinZoom;
    }
    void regionToZoom() {
        QFETCH(double, span);
        QFETCH(QSize, view);
        QTEST(zoomForRegion({32.0416, 118.7784}, span, span, view), "zoom");
    }

    void tilesCovering_wrapsColumnsAndStopsAtRows() {
        // Two tiles wide across the date line, from above the top edge to row 0 at zoom 1.
        const QList<TileId> tiles = tilesCovering(QRectF(-100, -50, 200, 100), 1);
        QCOMPARE(tiles.size(), 2);
        QCOMPARE(wrappedColumn(tiles.at(0).x, 1), 1);
        QCOMPARE(wrappedColumn(tiles.at(1).x, 1), 0);
        QCOMPARE(tiles.at(0).y, 0);
        QCOMPARE(tileUrl(QStringLiteral("http://h/t/{z}/{x}/{y}.png"), {13, 6798, 3325}),
                 QStringLiteral("http://h/t/13/6798/3325.png"));
    }

    // Rectangles no view should make (a coordinate of 1e12 from a reply, a value that is
    // no number) give a bounded list of tiles in range, quickly and without overflow.
    void tilesCovering_hostileRectangles_data() {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("most");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("no number") << QRectF(nan, 0, 954, 698) << 15 << 0;
        QTest::newRow("infinite width") << QRectF(0, 0, inf, 698) << 15 << 0;
        // A view 954 wide touches at most 5 columns, and y from 1000 to 1698 covers rows 3 to 6,
        // hence 5 * 4 = 20. The raw column, 1e12 / 256 or about 3.9e9, is more than a 32-bit int
        // holds.
        QTest::newRow("far east, 1e12") << QRectF(1e12, 1000, 954, 698) << 15 << 20;
        QTest::newRow("far west, -1e12") << QRectF(-1e12, 1000, 954, 698) << 15 << 20;
        QTest::newRow("a rectangle of 1e12") << QRectF(-5e11, -5e11, 1e12, 1e12) << 19 << kMaxTilesCovering;
        // The world is 1024 pixels wide at zoom 2, so 5000 pixels pass each column several times,
        // yet each of the 4 may be listed once only. The bottom edge at 256 must not count as
        // touching row 1.
        QTest::newRow("wider than the world") << QRectF(-300, 0, 5000, 256) << 2 << 4;
        QTest::newRow("a zoom out of range") << QRectF(0, 0, 954, 698) << 40 << 0;
    }
    void tilesCovering_hostileRectangles() {
        QFETCH(QRectF, rect);
        QFETCH(int, zoom);
        QFETCH(int, most);
        QElapsedTimer took;
        took.start();
        const QList<TileId> tiles = tilesCovering(rect, zoom);
        QVERIFY2(took.elapsed() < 1000, QByteArray::number(took.elapsed()));
        // This also guards the loop below: the row with zoom 40 must give no tiles, as 1 << 40
        // would overflow an int.
        QVERIFY2(tiles.size() <= most, QByteArray::number(tiles.size()));
        // An empty list would meet the upper limit too, so rows that allow tiles must give at
        // least one.
        if (most > 0) {
            QVERIFY(!tiles.isEmpty());
        }
        QSet<TileId> distinct;
        for (const TileId& tile : tiles) {
            QVERIFY(tile.y >= 0 && tile.y < (1 << zoom));
            // Duplicates are looked for after wrapping, since two different raw columns can be the
            // same tile: -1 and 1 at zoom 1, for example.
            const TileId wrapped{zoom, wrappedColumn(tile.x, zoom), tile.y};
            QVERIFY(wrapped.x >= 0 && wrapped.x < (1 << zoom));
            QVERIFY2(!distinct.contains(wrapped), "a tile listed twice");
            distinct.insert(wrapped);
        }
    }

    void gisTilesCovering_hostileEnvelopes_data() {
        QTest::addColumn<GisEnvelope>("box");
        QTest::addColumn<int>("most");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("no number") << GisEnvelope{nan, 0, 1000, 1000} << 0;
        QTest::newRow("1e12 wide") << GisEnvelope{-1e12, -1e12, 1e12, 1e12} << 400;
        QTest::newRow("far away") << GisEnvelope{1e12, 1e12, 1e12 + 2000, 1e12 + 2000} << 0;
        // With tiles of 256 pixels at 2.0 units a pixel, a tile spans 512 units. Measured from the
        // origin, x runs from 20000 to 21000, columns 39 to 41, and y downwards from 19000 to
        // 20000, rows 37 to 39: 3 * 3 = 9.
        QTest::newRow("the city") << GisEnvelope{120000, 140000, 121000, 141000} << 9;
    }
    void gisTilesCovering_hostileEnvelopes() {
        QFETCH(GisEnvelope, box);
        QFETCH(int, most);
        GisTileScheme scheme;
        scheme.origin = QPointF(100000, 160000);
        scheme.resolutions = {2.0, 1.0};
        QElapsedTimer took;
        took.start();
        const QList<TileId> tiles = GisMath::tilesCovering(scheme, 0, box);
        QVERIFY(took.elapsed() < 1000);
        QVERIFY2(tiles.size() <= most, QByteArray::number(tiles.size()));
        for (const TileId& tile : tiles) {
            // This grid starts at the scheme's origin and does not wrap round as the street map
            // does, so a tile left of or above the origin must be dropped.
            QVERIFY(tile.x >= 0 && tile.y >= 0);
        }
    }

    // A coordinate from a reply is checked before a map centres on it.
    void replyCoordinates_areCheckedBeforeUse_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("places");
        QTest::addColumn<GeoCoordinate>("first");
        QTest::newRow("lng 1e12 is held at the edge")
            << QByteArray(R"({"status":0,"results":[{"name":"甲","lat":32.1,"lng":1e12}]})") << 1
            << GeoCoordinate{32.1, 180};
        QTest::newRow("a latitude past the pole")
            << QByteArray(R"({"status":0,"results":[{"name":"甲","lat":"-1e300","lng":"118.5"}]})") << 1
            << GeoCoordinate{-kMaxLatitude, 118.5};
        QTest::newRow("no number is left out")
            << QByteArray(R"({"status":0,"results":[{"name":"甲","lat":"nan","lng":1},)"
                          R"({"name":"乙","lat":32,"lng":"inf"},{"name":"丙","lat":32,"lng":118}]})")
            << 1 << GeoCoordinate{32, 118};
        QTest::newRow("a text, null or nothing is no number")
            << QByteArray(R"({"status":0,"results":[{"name":"甲","lat":"abc","lng":"118"},)"
                          R"({"name":"乙","lat":null,"lng":null},{"name":"丁"},)"
                          R"({"name":"戊","lat":true,"lng":118},{"name":"丙","lat":" 32.5 ","lng":"118"}]})")
            << 1 << GeoCoordinate{32.5, 118};
    }
    void replyCoordinates_areCheckedBeforeUse() {
        QFETCH(QByteArray, body);
        QFETCH(GeoCoordinate, first);
        const PlaceSearchResult result = PlaceClient::readSearch(body, true, 0);
        // A mismatch ends the test here, so first() below is not called on an empty list.
        QTEST(int(result.places.size()), "places");
        QCOMPARE(result.places.first().coordinate, first);
        QVERIFY(isValidCoordinate(result.places.first().coordinate));

        // A map centred on it draws a screenful of tiles, and one asked to centre on no number stays.
        StreetMapView view;
        view.resize(954, 698);
        view.setCenterCoordinate(first);
        QVERIFY(isValidCoordinate(view.centerCoordinate()));
        const QList<TileId> shown = view.visibleTiles();
        // At a whole zoom, 954 by 698 points touch at most 5 * 4 = 20 tiles of 256; the limit of
        // 64 leaves room for scaled tiles.
        QVERIFY(!shown.isEmpty() && shown.size() < 64);
        view.setCenterCoordinate({std::numeric_limits<double>::quiet_NaN(), 1e12});
        QVERIFY(isValidCoordinate(view.centerCoordinate()));

        GisMapView gis;
        gis.resize(954, 698);
        gis.zoomToResolution(2.0, QPointF(128000, 146000), false);
        // The two bad centres are treated differently: one that is no number leaves the map where
        // it was, while a finite one too far out is held at the limit on each axis.
        gis.centerAt(QPointF(std::numeric_limits<double>::quiet_NaN(), 0), false);
        QCOMPARE(gis.center(), QPointF(128000, 146000));
        gis.centerAt(QPointF(1e300, -1e300), false);
        QCOMPARE(gis.center(), QPointF(GisMapView::kMaxCoordinate, -GisMapView::kMaxCoordinate));
    }

    // A tile that keeps failing waits longer each time, up to a few minutes.
    void tileRetry_backsOff() {
        QCOMPARE(TileStore::retryDelayMs(1), TileStore::kRetryMs);
        QCOMPARE(TileStore::retryDelayMs(2), 2 * TileStore::kRetryMs);
        QCOMPARE(TileStore::retryDelayMs(3), 4 * TileStore::kRetryMs);
        // The delay doubles with each failure, so the 7th would be 64 * kRetryMs and is already
        // cut to the maximum. At 1000 failures the doubling itself would overflow unless it is
        // bounded too.
        QCOMPARE(TileStore::retryDelayMs(7), TileStore::kMaxRetryMs);
        QCOMPARE(TileStore::retryDelayMs(1000), TileStore::kMaxRetryMs);
        QVERIFY(TileStore::kMaxRetryMs >= 60000 && TileStore::kMaxRetryMs <= 600000);
    }

    // Where the GIS interface and the map services are asked.
    void gisAddresses_data() {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("demo");
        QTest::addColumn<QString>("correction"); // port 8001
        QTest::addColumn<QString>("token");      // port 8007
        QTest::addColumn<QString>("service");    // an address the business server gave
        const QString given = QStringLiteral("http://gismap.example.cn:8399/gismap/services/base");
        // A bare literal streamed into a row becomes a QString, so the QByteArray columns need
        // their type written out.
        QTest::newRow("compiled in") << QByteArray() << QByteArray() << "http://gis.quendra.invalid:8001"
                                     << "http://gis.quendra.invalid:8007" << given;
        QTest::newRow("a host keeps the ports")
            << QByteArray("gis.example.cn") << QByteArray() << "http://gis.example.cn:8001"
            << "http://gis.example.cn:8007" << given;
        // A port in the variable replaces both default ports, and the spaces around the value are
        // trimmed.
        QTest::newRow("a host and a port")
            << QByteArray(" 10.1.2.3:9000 ") << QByteArray() << "http://10.1.2.3:9000"
            << "http://10.1.2.3:9000" << given;
        // The demo server wins over the host variable. It alone also redirects an address the
        // business server gave, replacing host and port but keeping the path.
        QTest::newRow("the demo's sample server")
            << QByteArray("gis.example.cn") << QByteArray("127.0.0.1:18080") << "http://127.0.0.1:18080"
            << "http://127.0.0.1:18080"
            << "http://127.0.0.1:18080/gismap/services/base";
    }
    void gisAddresses() {
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, demo);
        qputenv("QUENDRA_GIS_HOST", host);
        qputenv(ServerConfig::kGisDemoServerVariable, demo);
        QTEST(ServerConfig::gisInterfaceAddress(8001), "correction");
        QTEST(ServerConfig::gisInterfaceAddress(8007), "token");
        QTEST(
            GisService::serviceAddress(QStringLiteral("http://gismap.example.cn:8399/gismap/services/base")),
            "service");
        qunsetenv("QUENDRA_GIS_HOST");
        qunsetenv(ServerConfig::kGisDemoServerVariable);
    }

    void placeAnswers_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("places");
        QTest::newRow("a page")
            << QByteArray(R"({"status":0,"results":[{"name":"甲","address":"乙","lat":"32.1","lng":118.5},)"
                          R"({"name":"丙","address":"丁","lat":32.2,"lng":118.6}]})")
            << true << PlaceClient::kOk << 2;
        QTest::newRow("past the last page")
            << QByteArray(R"({"status":0,"results":[]})") << true << PlaceClient::kOk << 0;
        // The service's own status is passed on as the error, apart from kNoReply, which stands
        // for a body that cannot be read as well as for no answer at all.
        QTest::newRow("the service's own error") << QByteArray(R"({"status":4})") << true << 4 << 0;
        QTest::newRow("not JSON") << QByteArray("<html>") << true << PlaceClient::kNoReply << 0;
        QTest::newRow("nothing came") << QByteArray() << false << PlaceClient::kNoReply << 0;
    }
    void placeAnswers() {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        const PlaceSearchResult result = PlaceClient::readSearch(body, ok, 1);
        QTEST(result.error, "error");
        QTEST(int(result.places.size()), "places");
        if (!result.places.isEmpty()) {
            QCOMPARE(result.places.first().name, QStringLiteral("甲"));
            // The latitude of this place is a text in the reply and its longitude a number; both
            // forms must be read.
            QCOMPARE(result.places.first().coordinate, (GeoCoordinate{32.1, 118.5}));
        }
    }

    void placeRequests_escapeEachValue() {
        QWidget owner;
        const PlaceClient client(&owner, QStringLiteral("http://127.0.0.1:1/"));
        // An unescaped & would end the q value and start another parameter. Spaces become %20,
        // Chinese characters their UTF-8 bytes, and the base address's closing slash is not
        // doubled.
        QCOMPARE(
            client.searchUrl(QStringLiteral("南京"), QStringLiteral("A&B 店"), 1),
            QByteArray("http://127.0.0.1:1/place/search?city=%E5%8D%97%E4%BA%AC&q=A%26B%20%E5%BA%97&page=1"
                       "&page_size=10"));
        // Coordinates go out with six decimals, about 0.1 m on the ground: 32.0415441 becomes
        // 32.041544.
        QCOMPARE(client.reverseUrl({32.0415441, 118.7674131}),
                 QByteArray("http://127.0.0.1:1/geocode/reverse?lat=32.041544&lng=118.767413"));
    }
};

// The tests create widgets, which need the QApplication that this macro sets up when Qt Widgets is
// in use.
QTEST_MAIN(TestMapMath)
#include "tst_mapmath.moc"
