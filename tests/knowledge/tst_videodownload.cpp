#include "KnowledgeTestData.h"
#include "MovieTestSupport.h"
#include "PaintWatch.h"
#include "TestEnvironment.h"

#include "FakeServer.h"
#include "core/SettingsKeys.h"
#include "knowledge/KnowledgeVideoViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/LoadRoad.h"
#include "platform/MoviePlayerStream.h"
#include "platform/SettingsStore.h"
#include "session/loginViewController.h"
#include "shell/HomeViewController.h"
#include "widgets/tables/MessageStrip.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

const QStringList kFiles = {"product-1.mp4", "product-2.mp4", "product-3.mp4"};

// What the player's cache folder holds of a video: its kept copy, the download
// under way and what the server said of the copy.
QStringList cachedFiles(const QUrl& url) {
    const QFileInfo kept(keptCopy(url));
    return kept.dir().entryList({kept.fileName() + "*"}, QDir::Files);
}

} // namespace

// The product videos' downloads, on the screen with the real media engine: a failure told once,
// a download broken off or stalled, leaving the screen while it downloads, the size limit, https,
// other addresses refused, and a kept copy checked with its server.
class VideoDownloadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The engine comes once a run; a first player waits for it here, not in a test's budget.
        QWidget first;
        MoviePlayer player(&first);
        first.show();
        QTRY_VERIFY_WITH_TIMEOUT(player.hasEngine(), 60000);
    }

    void init() {
        env.reset();
        KnowledgeTestData::startSession();
        stage = std::make_unique<QWidget>();
        stage->resize(1024, 748);
        stage->show();
    }

    void cleanup() {
        stage.reset();
        MoviePlayer::setMaxMovieBytes(0);
        env.checkIgnoredParameters();
    }

    // A video that cannot be fetched or played is told on the screen with the
    // failure strip, once per failure: one error from the player, which then
    // does not claim to play; a second tap fails and is told again. The player
    // only ever opens a fetched file (opening waits on the GUI thread for the
    // host to answer), so the window goes on painting while a fetch waits.
    void failure_isToldOnce_data() {
        QTest::addColumn<QString>("address"); // empty: the sample server, which never answers
        QTest::newRow("the host cannot be reached") << "http://127.0.0.1:1/v.mp4";
        QTest::newRow("the host accepts and never answers") << "";
        QTest::newRow("a malformed address") << "http://127.0.0.1:99999/v.mp4";
        QTest::newRow("a local file that is not there") << "file:///nonexistent/quendra/v.mp4";
    }

    void failure_isToldOnce() {
        QFETCH(QString, address);
        const bool silent = address.isEmpty();
        if (silent) {
            env.server().setFault("JSONSearch", "movie", FakeServer::Fault::Silent);
            address = env.server().baseUrl() + "JSONSearch?QType=movie";
        }
        listVideo(address);
        QTest::ignoreMessage(QtInfoMsg, "playbackFinished. Reason: Playback Error");
        QTest::ignoreMessage(QtInfoMsg, "playbackFinished. Reason: Playback Error");
        KnowledgeVideoViewController* screen = open();
        QSignalSpy finished(screen->player(), &MoviePlayer::playbackFinished);
        int paints = 0;
        PaintWatch watch(screen, [&] { ++paints; });
        QTRY_COMPARE(screen->buttons().size(), 1);
        if (silent) {
            const auto asked = [this] {
                const QList<FakeServer::Request> sent = env.server().requests("JSONSearch");
                return std::any_of(sent.begin(), sent.end(),
                                   [](const FakeServer::Request& r) { return r.param("QType") == "movie"; });
            };
            QTRY_VERIFY(asked());
            for (int round = 0; round < 5; ++round) {
                const int before = paints;
                screen->update();
                QTRY_VERIFY_WITH_TIMEOUT(paints > before, 1000);
            }
            QCOMPARE(finished.size(), 0);
            QVERIFY(!MessageStrip::current(screen));
        }
        // The test environment's stall limit is a few seconds.
        for (int tap = 1; tap <= 2; ++tap) {
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), tap, 15000);
            QCOMPARE(finished.last().first().value<MoviePlayer::FinishReason>(),
                     MoviePlayer::FinishReason::PlaybackError);
            QVERIFY(MessageStrip::current(screen));
            QCOMPARE(MessageStrip::current(screen)->text(), QString("获取数据失败！"));
            QCOMPARE(screen->player()->contentUrl(), QUrl(address));
            QVERIFY(!screen->player()->isPlaying());
            QVERIFY(!screen->player()->isLoading());
            // Nothing more comes of the same failure.
            QTest::qWait(300);
            QCOMPARE(finished.size(), tap);
            QVERIFY(!screen->player()->isPlaying());
            if (tap == 1) {
                QTest::mouseClick(screen->buttons().first(), Qt::LeftButton);
            }
        }
    }

    // A download that breaks off while its start plays is told once; nothing
    // of it is kept, so the next play fetches the whole video again.
    void brokenDownload_isToldAndNothingKept() {
        MovieHost host;
        const QByteArray movie = paddedVideo(2 * 1000 * 1000);
        host.setMovie(movie);
        host.setRate(250 * 1000);
        host.setCutAt(1500 * 1000);
        listVideo(host.url().toString());
        KnowledgeVideoViewController* screen = open();
        MoviePlayer* player = screen->player();
        QSignalSpy finished(player, &MoviePlayer::playbackFinished);
        QTRY_VERIFY_WITH_TIMEOUT(player->isStreaming() && player->isPlaying(), 6000);
        QTest::ignoreMessage(QtInfoMsg, "playbackFinished. Reason: Playback Error");
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
        QCOMPARE(finished.first().first().value<MoviePlayer::FinishReason>(),
                 MoviePlayer::FinishReason::PlaybackError);
        QVERIFY(MessageStrip::current(screen));
        QCOMPARE(MessageStrip::current(screen)->text(), QString("获取数据失败！"));
        QCOMPARE(host.sent(), 1500 * 1000);
        QTRY_COMPARE(cachedFiles(host.url()), QStringList());
        QTest::qWait(300);
        QCOMPARE(finished.size(), 1);
        QVERIFY(!player->isPlaying());

        host.setCutAt(-1);
        host.setRate(0);
        QTest::mouseClick(screen->buttons().first(), Qt::LeftButton);
        QTRY_COMPARE(host.requests().size(), 2);
        QVERIFY(!host.requests().last().toLower().contains("if-none-match"));
        QTRY_VERIFY(player->isPlaying());
        QTRY_COMPARE(readFile(keptCopy(host.url())), movie);
        QCOMPARE(finished.size(), 1);
    }

    // A video whose download breaks off after its start has played a while
    // fails, and its controls keep its length and where it stopped under the
    // failure notice (a video that fails while it loads shows none: see
    // failedVideo_isTriedAgainByTheUser).
    void failureAfterPlaying_keepsItsTimeOnTheControls() {
        const auto stallLimit = TestEnvironment::serverStallLimit();
        MovieHost host;
        QByteArray movie = gappedVideo(600 * 1000);
        const qint64 start = kInsideTheGap;
        host.setMovie(movie);
        host.setHoldAt(start);
        listVideo(host.url().toString());
        QTest::ignoreMessage(QtInfoMsg, "playbackFinished. Reason: Playback Error");
        KnowledgeVideoViewController* screen = open();
        MoviePlayer* player = screen->player();
        QTRY_VERIFY_WITH_TIMEOUT(player->hasEngine(), 30000);
        auto* time = player->findChild<QLabel*>("movieTime");
        auto* position = player->findChild<QSlider*>("moviePosition");
        QVERIFY(time && position);
        QSignalSpy finished(player, &MoviePlayer::playbackFinished);
        QTRY_VERIFY_WITH_TIMEOUT(player->isStreaming() && position->value() > 500, 30000);
        const QString length = time->text().section(" / ", 1);
        QVERIFY2(length != "00:00" && position->maximum() > 1000, qPrintable(time->text()));

        host.setCutAt(start);
        host.setHoldAt(-1);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
        QCOMPARE(finished.first().first().value<MoviePlayer::FinishReason>(),
                 MoviePlayer::FinishReason::PlaybackError);
        QTest::qWait(300); // the failed video is unloaded meanwhile
        QCOMPARE(player->notice(), QString("视频加载失败，点击重试"));
        QCOMPARE(time->text().section(" / ", 1), length);
        QVERIFY2(position->value() > 500 && position->maximum() > 1000, qPrintable(time->text()));
        QVERIFY(!player->isPlaying());
    }

    // Leaving the screen while its video downloads over a slow line stops the
    // transfer, and no part of the video stays behind: closing the screen,
    // hiding it, and the log-out, which hides the signed-out session's screens
    // under the login form. The whole video would take ten seconds. A screen
    // shown again fetches its video anew when it is played.
    void leavingMidDownload_stopsTheTransfer_data() {
        QTest::addColumn<QString>("leaving"); // "close", "hide", "logout"
        QTest::newRow("the screen closed") << "close";
        QTest::newRow("the screen hidden, then shown and played") << "hide";
        QTest::newRow("logged out") << "logout";
    }

    void leavingMidDownload_stopsTheTransfer() {
        QFETCH(QString, leaving);
        MovieHost host;
        const QByteArray movie = paddedVideo(2 * 1000 * 1000);
        host.setMovie(movie);
        host.setRate(200 * 1000);
        listVideo(host.url().toString());
        std::unique_ptr<HomeViewController> shell;
        KnowledgeVideoViewController* screen = nullptr;
        if (leaving == "logout") { // signed in, the product videos opened from the menu
            shell = std::make_unique<HomeViewController>(stage.get());
            shell->show();
            QTRY_VERIFY_WITH_TIMEOUT(shell->home() && !LoadRoad::isShielded(shell.get()), 20000);
            SettingsStore::setString(SettingsKey::Shortcut, QStringLiteral("kmyProduct"));
            shell->viewAWillDoThisActionQ();
            QTRY_VERIFY((screen = shell->findChild<KnowledgeVideoViewController*>()) && screen->player());
        } else {
            screen = open();
        }
        QTRY_VERIFY_WITH_TIMEOUT(host.sent() > 300 * 1000, 10000);
        QVERIFY(!cachedFiles(host.url()).isEmpty()); // the download under way
        if (leaving == "logout") {
            shell->Canceled();
            QVERIFY(AlertPresenter::current()->pressButton(QStringLiteral("确定")));
            QVERIFY(shell->loginView() && shell->loginView()->isVisible());
            QVERIFY(!screen->isVisible() && !screen->player()->isLoading());
        } else if (leaving == "hide") {
            screen->hide();
            QVERIFY(!screen->player()->isLoading());
        } else {
            screen->canel();
        }
        QTRY_VERIFY_WITH_TIMEOUT(host.clientLeft(), 10000);
        QVERIFY(host.sent() < movie.size());
        QTRY_COMPARE(cachedFiles(host.url()), QStringList());
        if (leaving != "hide") {
            return;
        }
        host.setRate(0);
        screen->show();
        QCOMPARE(host.requests().size(), 1); // shown, it fetches nothing by itself
        screen->player()->play();
        QVERIFY(screen->player()->isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(screen->player()->isPlaying(), 20000);
        QCOMPARE(host.requests().size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(readFile(keptCopy(host.url())), movie, 20000);
    }

    // A video over the size the player takes (64 MiB, lowered here) stops
    // downloading at the limit and is told; nothing of it is kept.
    void overTheLimit_stopsAndIsTold() {
        MoviePlayer::setMaxMovieBytes(600 * 1000);
        MovieHost host;
        const QByteArray movie = paddedVideo(3 * 1000 * 1000);
        host.setMovie(movie);
        host.setRate(1000 * 1000);
        listVideo(host.url().toString());
        QTest::ignoreMessage(QtInfoMsg, "playbackFinished. Reason: Playback Error");
        KnowledgeVideoViewController* screen = open();
        QSignalSpy finished(screen->player(), &MoviePlayer::playbackFinished);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
        QCOMPARE(finished.first().first().value<MoviePlayer::FinishReason>(),
                 MoviePlayer::FinishReason::PlaybackError);
        QVERIFY(MessageStrip::current(screen));
        QCOMPARE(MessageStrip::current(screen)->text(), QString("获取数据失败！"));
        QVERIFY(!screen->player()->isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(host.clientLeft(), 10000);
        QVERIFY(host.sent() < movie.size());
        QTRY_COMPARE(cachedFiles(host.url()), QStringList());
    }

    // An https address is not refused: the player sets out to fetch it. This
    // host speaks no TLS, so the greeting it receives shows the attempt, and the
    // handshake that fails is told like any failed fetch.
    void httpsAddress_isFetched() {
        MovieHost host;
        listVideo(host.url("https").toString());
        QTest::ignoreMessage(QtInfoMsg, "playbackFinished. Reason: Playback Error");
        KnowledgeVideoViewController* screen = open();
        QSignalSpy finished(screen->player(), &MoviePlayer::playbackFinished);
        QTRY_COMPARE(host.requests().size(), 1);
        QVERIFY(host.requests().first().startsWith("\x16\x03")); // a TLS handshake record
        // The failed handshake may already be told here (a fast build), so the
        // player's notice is looked at only once the failure is in.
        QCOMPARE(screen->player()->contentUrl(), host.url("https"));
        // The TLS set-up alone may take seconds on a loaded machine in the sanitizer build.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        QCOMPARE(MessageStrip::current(screen)->text(), QString("获取数据失败！"));
        QTRY_COMPARE(screen->player()->notice(), QString("视频加载失败，点击重试"));
    }

    // A kept copy whose check the server answers with an error (a 404 or 500 of
    // a server under repair) plays as it is, as when the server cannot be
    // reached: a field worker on a poor link still sees the video.
    void keptCopy_playsWhenItsCheckFails_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("404") << 404;
        QTest::newRow("500") << 500;
    }

    void keptCopy_playsWhenItsCheckFails() {
        QFETCH(int, status);
        MovieHost host;
        const QByteArray movie = sampleVideo("product-2.mp4");
        host.setMovie(movie);
        listVideo(host.url().toString());
        KnowledgeVideoViewController* first = open();
        QTRY_VERIFY(first->player()->isPlaying());
        QTRY_COMPARE(readFile(keptCopy(host.url())), movie);
        delete first;

        host.setStatus(status);
        KnowledgeVideoViewController* again = open();
        QSignalSpy finished(again->player(), &MoviePlayer::playbackFinished);
        QTRY_COMPARE(host.requests().size(), 2);
        QVERIFY(host.requests().last().toLower().contains("if-none-match: \"m1\""));
        QTRY_VERIFY(again->player()->isPlaying());
        QVERIFY(!MessageStrip::current(again));
        QCOMPARE(finished.size(), 0);
        QCOMPARE(readFile(keptCopy(host.url())), movie);
    }

    // Only http(s) and local files are opened. Another address is refused at
    // once with a notice and never reaches the player, which would open it on
    // the GUI thread: against a host that takes the connection and never
    // answers, the window stopped painting.
    void otherAddress_isRefused_data() {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("rtsp") << "rtsp";
        QTest::newRow("rtmp") << "rtmp";
        QTest::newRow("mms") << "mmsh";
    }

    void otherAddress_isRefused() {
        QFETCH(QString, scheme);
        ListeningSocket host; // takes connections and never answers
        QVERIFY(host.port > 0);
        const QString url = QString("%1://127.0.0.1:%2/live/product").arg(scheme).arg(host.port);
        env.server().setReply("JSONSearch", "QTolvVideoInfo",
                              "[{\"videoName\":\"直播演示\",\"videoUrl\":\"" + url.toUtf8() + "\"}]");
        QTest::ignoreMessage(QtInfoMsg, "playbackFinished. Reason: Playback Error");
        KnowledgeVideoViewController* screen = open();
        QSignalSpy finished(screen->player(), &MoviePlayer::playbackFinished);
        int paints = 0;
        PaintWatch watch(screen, [&] { ++paints; });
        QTRY_COMPARE(screen->buttons().size(), 1);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().value<MoviePlayer::FinishReason>(),
                 MoviePlayer::FinishReason::PlaybackError);
        QCOMPARE(screen->player()->notice(), QString("无法播放此地址的视频"));
        QCOMPARE(screen->player()->contentUrl(), QUrl(url));
        QVERIFY(!screen->player()->isPlaying());
        for (int round = 0; round < 3; ++round) {
            const int before = paints;
            screen->update();
            QTRY_VERIFY_WITH_TIMEOUT(paints > before, 1000);
        }
        // A video after it plays, and the notice goes.
        screen->player()->setContentUrl(videoUrl(1));
        screen->player()->play();
        QCOMPARE(screen->player()->notice(), QString());
        QTRY_VERIFY(screen->player()->isPlaying());
    }

    // A kept copy is checked with its server (a conditional request) before it
    // plays: unchanged, it plays from the cache; replaced, the new video is
    // fetched; when the server cannot be reached, the kept copy plays.
    void keptCopy_isCheckedWithItsServer_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("unchanged: played from the kept copy") << "none";
        QTest::newRow("replaced: fetched again") << "replaced";
        QTest::newRow("server down: the kept copy plays") << "down";
    }

    void keptCopy_isCheckedWithItsServer() {
        QFETCH(QString, change);
        QTemporaryDir fixtures;
        const QString served = fixtures.path() + "/static/v.mp4";
        QVERIFY(writeFile(served, sampleVideo("product-2.mp4")));
        FakeServer own(fixtures.path());
        QVERIFY(own.start());
        const QUrl url("http://" + own.hostAndPort() + "/v.mp4");
        playToTheStart(url);
        QCOMPARE(readFile(keptCopy(url)), sampleVideo("product-2.mp4"));
        QCOMPARE(own.requests().size(), 1);
        QVERIFY(own.requests().first().headers.value("if-none-match").isEmpty());

        if (change == "replaced") {
            QVERIFY(writeFile(served, sampleVideo("product-3.mp4")));
        } else if (change == "down") {
            own.stop();
        }
        own.clearRequests();
        playToTheStart(url);
        if (change != "down") {
            QCOMPARE(own.requests().size(), 1);
            QVERIFY(!own.requests().first().headers.value("if-none-match").isEmpty());
            QVERIFY(!own.requests().first().headers.value("if-modified-since").isEmpty());
        }
        QCOMPARE(readFile(keptCopy(url)),
                 sampleVideo(change == "replaced" ? "product-3.mp4" : "product-2.mp4"));
    }

    // Stopping the video, leaving the screen or closing it while the video's
    // download stalls (the server keeps the connection open and sends nothing),
    // before its start is in or while its start plays, returns at once: the
    // stall limit is the application's own (a minute), so a wait for the
    // missing bytes would show. The window paints on, and a video plays next.
    void stalledDownload_stopOrLeaveReturnsAtOnce_data() {
        QTest::addColumn<bool>("playing");   // the stall comes after the start is in and plays
        QTest::addColumn<QString>("action"); // "stop", "leave", "close"
        for (const bool playing : {false, true}) {
            for (const char* action : {"stop", "leave", "close"}) {
                QTest::addRow("%s, %s", playing ? "while its start plays" : "before its start", action)
                    << playing << QString(action);
            }
        }
    }

    void stalledDownload_stopOrLeaveReturnsAtOnce() {
        QFETCH(bool, playing);
        QFETCH(QString, action);
        const auto stallLimit = TestEnvironment::serverStallLimit();
        MovieHost host;
        QByteArray movie = gappedVideo(600 * 1000);
        host.setMovie(movie);
        host.setHoldAt(playing ? kInsideTheGap : 0);
        env.server().setReply("JSONSearch", "QTolvVideoInfo",
                              "[{\"videoName\":\"离线视频\",\"videoUrl\":\"" + host.url().toEncoded() +
                                  "\"},{\"videoName\":\"智慧家庭组网演示\",\"videoUrl\":\"" +
                                  videoUrl(0).toEncoded() + "\"}]");
        QPointer<KnowledgeVideoViewController> screen = open();
        MoviePlayer* player = screen->player();
        QTRY_VERIFY_WITH_TIMEOUT(host.holding(), 10000);
        if (playing) {
            QTRY_VERIFY_WITH_TIMEOUT(player->isStreaming() && player->currentPlaybackTime() > 500, 30000);
        } else {
            QVERIFY(!player->isStreaming());
        }

        QElapsedTimer clock;
        clock.start();
        if (action == "stop") {
            player->stop();
        } else if (action == "leave") {
            screen->hide();
        } else {
            screen->canel();
            QTRY_VERIFY_WITH_TIMEOUT(screen.isNull(), 10000);
        }
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString("it took %1 ms").arg(clock.elapsed())));
        if (screen) {
            QVERIFY(!player->isPlaying());
        }
        int paints = 0;
        PaintWatch watch(stage.get(), [&] { ++paints; });
        for (int round = 0; round < 3; ++round) {
            const int before = paints;
            stage->update();
            QTRY_VERIFY_WITH_TIMEOUT(paints > before, 10000);
        }

        KnowledgeVideoViewController* next = screen ? screen.data() : open();
        next->show();
        QTRY_COMPARE(next->buttons().size(), 2);
        QTest::mouseClick(next->buttons().at(1), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(next->player()->isPlaying(), 20000);
    }

private:
    KnowledgeVideoViewController* open() {
        auto* screen = new KnowledgeVideoViewController(stage.get());
        screen->move(285, 0);
        screen->show();
        return screen;
    }

    // Plays the video in a player of its own until it plays, then closes it.
    void playToTheStart(const QUrl& url) {
        MoviePlayer player(stage.get());
        player.show();
        player.setContentUrl(url);
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 10000);
    }

    // The video list holds one video at `address`.
    void listVideo(const QString& address) {
        env.server().setReply("JSONSearch", "QTolvVideoInfo",
                              "[{\"videoName\":\"离线视频\",\"videoUrl\":\"" + address.toUtf8() + "\"}]");
    }

    QUrl videoUrl(int index) {
        return QUrl("http://" + env.server().hostAndPort() + "/knowledge/videos/" + kFiles.at(index));
    }

    TestEnvironment env;
    std::unique_ptr<QWidget> stage;
};

QTEST_MAIN(VideoDownloadTest)
#include "tst_videodownload.moc"
