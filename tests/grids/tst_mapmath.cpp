#include "platform/map/PlaceClient.h"
#include "platform/map/TileMath.h"

#include <QTest>

using namespace TileMath;

class TestMapMath : public QObject {
    Q_OBJECT
private slots:
    void coordinateToTileAndPixel_data() {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<TileId>("tile");
        QTest::addColumn<QPointF>("pixel");
        QTest::newRow("Xinjiekou at 13")
            << 32.0416 << 118.7784 << 13 << TileId{13, 6798, 3325} << QPointF(1740510.33088, 851353.65383);
        QTest::newRow("Xinjiekou at 18") << 32.0416 << 118.7784 << 18 << TileId{18, 217563, 106419}
                                         << QPointF(55696330.58816, 27243316.92257);
        QTest::newRow("southern hemisphere")
            << -33.8688 << 151.2093 << 13 << TileId{13, 7536, 4915} << QPointF(1929434.01643, 1258484.66533);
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
        QTest::newRow("0.1 degree on the map screen") << 0.1 << QSize(954, 698) << 13;
        QTest::newRow("0.01 degree") << 0.01 << QSize(954, 698) << 16;
        QTest::newRow("a street") << 0.002 << QSize(954, 698) << 18;
        QTest::newRow("half the world holds at the least zoom") << 120.0 << QSize(954, 698) << kMinZoom;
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
            QCOMPARE(result.places.first().coordinate, (GeoCoordinate{32.1, 118.5}));
        }
    }

    void placeRequests_escapeEachValue() {
        QWidget owner;
        const PlaceClient client(&owner, QStringLiteral("http://127.0.0.1:1/"));
        QCOMPARE(
            client.searchUrl(QStringLiteral("南京"), QStringLiteral("A&B 店"), 1),
            QByteArray("http://127.0.0.1:1/place/search?city=%E5%8D%97%E4%BA%AC&q=A%26B%20%E5%BA%97&page=1"
                       "&page_size=10"));
        QCOMPARE(client.reverseUrl({32.0415441, 118.7674131}),
                 QByteArray("http://127.0.0.1:1/geocode/reverse?lat=32.041544&lng=118.767413"));
    }
};

QTEST_MAIN(TestMapMath)
#include "tst_mapmath.moc"
