#include "TestEnvironment.h"

#include "platform/HttpClient.h"
#include "platform/WorkerPool.h"
#include "platform/map/TileStore.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

// The street map's tiles on a link that is silent or cut by a request's limit, timed as the
// users' own watches time them. These rows wait seconds of real time each, so they run in a program of
// their own beside the map views' touch and fetch tests.
class TestTileTimes : public QObject {
    Q_OBJECT
private:
    TestEnvironment env;

    QString streetTiles(const QString& tag) {
        return QStringLiteral("http://%1/tiles/{z}/{x}/{y}.png?%2").arg(env.server().hostAndPort(), tag);
    }

private slots:
    void init() {
        env.reset();
        TileStore::setTimeLimits(0, 0);
        // The queue is read first: work taken from it between two reads is counted as busy by then.
        QTRY_VERIFY(WorkerPool::queuedCount() == 0 && WorkerPool::busyCount() == 0);
        WorkerPool::resetFigures();
    }
    void cleanup() { env.checkIgnoredParameters(); }

    // A silent service is told as a failing one: a tile that hangs past its limit has failed (six in a
    // row are told), and tiles missing for the telling limit with none arriving are told as well.
    void silentTiles_areToldOnce_data() {
        QTest::addColumn<int>("tileSeconds");
        QTest::addColumn<int>("tellAfterMs");
        QTest::addColumn<int>("toldWithinMs");
        QTest::newRow("hung tiles count as failures") << 1 << 600000 << 10000;
        QTest::newRow("missing too long") << 600 << 1500 << 10000;
        QTest::newRow("the users' limits") << 0 << 0 << 30000;
    }
    void silentTiles_areToldOnce() {
        QFETCH(int, tileSeconds);
        QFETCH(int, tellAfterMs);
        QFETCH(int, toldWithinMs);
        const auto stall = TestEnvironment::serverStallLimit(); // silent tiles hang as they would
        TileStore::setTimeLimits(tileSeconds, tellAfterMs);
        env.server().setFault(QStringLiteral("tiles"), QStringLiteral("*"), FakeServer::Fault::Silent);
        auto store = std::make_unique<TileStore>();
        store->setUrlTemplate(streetTiles(QStringLiteral("silent")));
        QSignalSpy failing(store.get(), &TileStore::keepsFailing);
        QList<TileId> tiles;
        for (int x = 0; x < TileStore::kFailuresToTell; ++x) {
            tiles.append({12, 3400 + x, 1661});
        }
        QElapsedTimer took;
        took.start();
        store->want(tiles);
        QTRY_COMPARE_WITH_TIMEOUT(failing.size(), 1, toldWithinMs + 5000);
        QVERIFY2(took.elapsed() < toldWithinMs, QByteArray::number(took.elapsed()));
        QTest::qWait(300);
        QCOMPARE(failing.size(), 1);
        store.reset();
        QTRY_COMPARE_WITH_TIMEOUT(WorkerPool::mapBusyCount(), 0, 10000);
    }

    // A tile whose server never sends a byte is given up once it has gone the tile's stall limit
    // without one, long before a request's own limits, and waits for its retry.
    void silentTile_isGivenUpAfterItsStallLimit() {
        const auto stall = TestEnvironment::serverStallLimit(); // the application's limits
        env.server().setFault(QStringLiteral("tiles"), QStringLiteral("*"), FakeServer::Fault::Silent);
        TileStore store;
        store.setUrlTemplate(streetTiles(QStringLiteral("mute")));
        const TileId tile{12, 3400, 1663};
        QElapsedTimer took;
        took.start();
        store.want({tile});
        QTRY_VERIFY_WITH_TIMEOUT(store.retryDelayFor(tile) > 0, 30000);
        const qint64 seconds = took.elapsed() / 1000;
        QVERIFY2(seconds >= TileStore::kTileSeconds - 1 && seconds <= TileStore::kTileSeconds + 3,
                 QByteArray::number(took.elapsed()));
        QCOMPARE(store.pendingCount(), 0);
        QCOMPARE(env.server().requests(QStringLiteral("tiles")).size(), 1);
    }

    // A link too slow to finish a tile within a request's overall limit: the limit cuts every tile, and
    // the bytes of the tiles that take the cut ones' places then no longer keep the map from being told.
    // The map is told within the grey-map watch of the first cut, long before a run of failures would
    // tell it (the map lane's third round of cuts). A tile that comes slowly but within the limit is
    // shown and nothing is told. The limit is 60 s in the application and a few seconds here.
    void tilesCutByTheRequestLimit_areToldSoon_data() {
        QTest::addColumn<int>("tileMs");       // one tile's time on the link
        QTest::addColumn<int>("limitSeconds"); // a request's overall limit
        QTest::addColumn<bool>("cut");
        QTest::newRow("cut by the limit") << 8000 << 3 << true;
        QTest::newRow("within the limit") << 2500 << 6 << false;
    }
    void tilesCutByTheRequestLimit_areToldSoon() {
        QFETCH(int, tileMs);
        QFETCH(int, limitSeconds);
        QFETCH(bool, cut);
        constexpr int kTellAfterMs = 1500; // shorter than a tile: only the bytes coming hold it back
        constexpr int kSlackMs = 2500;
        HttpClient::setTotalSeconds(limitSeconds);
        const auto restore = qScopeGuard([] { HttpClient::setTotalSeconds(0); });
        TileStore::setTimeLimits(0, kTellAfterMs);
        env.server().setTrickle(QStringLiteral("tiles"), QStringLiteral("*"), tileMs);
        TileStore store;
        store.setUrlTemplate(streetTiles(QStringLiteral("cut%1").arg(tileMs)));
        QSignalSpy ready(&store, &TileStore::tileReady);
        QSignalSpy failing(&store, &TileStore::keepsFailing);
        QList<TileId> tiles;
        for (int x = 0; x < 4 * WorkerPool::kMapLaneThreads; ++x) { // a map's worth: more than one round
            tiles.append({12, 3400 + x, 1665});
        }
        store.want(tiles);
        if (!cut) {
            QTRY_COMPARE_WITH_TIMEOUT(ready.size(), tiles.size(), 4 * tileMs + 20000);
            QCOMPARE(failing.size(), 0);
            QCOMPARE(env.server().requests(QStringLiteral("tiles")).size(), tiles.size());
            return;
        }
        const auto anyCut = [&] {
            return std::any_of(tiles.cbegin(), tiles.cend(),
                               [&](const TileId& tile) { return store.retryDelayFor(tile) > 0; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(anyCut(), limitSeconds * 1000 + 20000);
        QElapsedTimer sinceCut;
        sinceCut.start();
        QCOMPARE(failing.size(), 0); // not told while the bytes came
        QCOMPARE(ready.size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(failing.size(), 1, 20000);
        QVERIFY2(sinceCut.elapsed() < kTellAfterMs + kSlackMs, QByteArray::number(sinceCut.elapsed()));
        QVERIFY(kTellAfterMs + kSlackMs < 2 * limitSeconds * 1000); // sooner than the third round of cuts
    }

    // What a cut leaves behind lasts only until the link proves itself again, and only a cut leaves it:
    // after the row's first event, slow but live tiles (each longer on the link than the grey-map watch)
    // are shown and the map is not told as failing. A whole tile ends what a cut began, a new address
    // starts without the old one's cut, and a tile refused by an error or one that is no image is no cut.
    void slowLiveTiles_afterACutIsOverOrAnotherFailure_areNotTold_data() {
        QTest::addColumn<QString>("before");
        QTest::newRow("a cut, then a whole tile") << "whole tile";
        QTest::newRow("a cut, then a new address") << "new address";
        QTest::newRow("refused by an error") << "error";
        QTest::newRow("no image") << "no image";
    }
    void slowLiveTiles_afterACutIsOverOrAnotherFailure_areNotTold() {
        QFETCH(QString, before);
        const QString tag = QString(before).remove(QLatin1Char(' ')); // the row's own tiles, none on the disk
        constexpr int kTellAfterMs = 1500;
        constexpr int kSlowTileMs = 2 * kTellAfterMs;           // only the bytes coming keep the watch back
        const auto stall = TestEnvironment::serverStallLimit(); // the application's limits
        const auto restore = qScopeGuard([] { HttpClient::setTotalSeconds(0); });
        TileStore::setTimeLimits(0, kTellAfterMs);
        TileStore store;
        store.setUrlTemplate(streetTiles(tag));
        const QString tiles = QStringLiteral("tiles");
        const TileId first{12, 3400, 1666};
        if (before == QLatin1String("error")) {
            env.server().setFault(tiles, QStringLiteral("*"), FakeServer::Fault::Http500);
        } else if (before == QLatin1String("no image")) {
            env.server().setReply(tiles, QStringLiteral("*"), QByteArrayLiteral("<html>no tile here</html>"));
        } else { // cut by a request's overall limit, part of the tile there
            HttpClient::setTotalSeconds(1);
            env.server().setTrickle(tiles, QStringLiteral("*"), kSlowTileMs);
        }
        store.want({first});
        QTRY_VERIFY_WITH_TIMEOUT(store.retryDelayFor(first) > 0, 20000);
        env.server().reset();
        HttpClient::setTotalSeconds(0);
        if (before == QLatin1String("whole tile")) {
            const TileId whole{12, 3401, 1666};
            store.want({whole});
            QTRY_VERIFY(store.contains(whole));
        } else if (before == QLatin1String("new address")) {
            store.setUrlTemplate(streetTiles(tag + QStringLiteral("-new")));
        }

        env.server().setTrickle(tiles, QStringLiteral("*"), kSlowTileMs);
        QSignalSpy failing(&store, &TileStore::keepsFailing);
        QList<TileId> slow;
        for (int x = 0; x < WorkerPool::kMapLaneThreads; ++x) {
            slow.append({12, 3402 + x, 1666});
        }
        store.want(slow);
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(slow.cbegin(), slow.cend(),
                                             [&store](const TileId& tile) { return store.contains(tile); }),
                                 kSlowTileMs + 20000);
        QCOMPARE(failing.size(), 0);
    }
};

QTEST_MAIN(TestTileTimes)
#include "tst_tiletimes.moc"
