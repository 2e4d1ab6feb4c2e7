#include "KnowledgeTestData.h"
#include "PaintWatch.h"
#include "TestEnvironment.h"

#include "FakeServer.h"
#include "knowledge/KnowledgeVideoViewController.h"
#include "platform/ImageResource.h"
#include "platform/ScrollView.h"
#include "widgets/tables/MessageStrip.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <QtEndian>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

const QStringList kNames = {"智慧家庭组网演示", "天翼云盘介绍",   "5G行业专网方案",
                            "IPTV高清点播",     "天翼看家摄像头", "政企专线演示"};
const QStringList kFiles = {"product-1.mp4", "product-2.mp4", "product-3.mp4",
                            "product-1.mp4", "product-2.mp4", "product-3.mp4"};

QByteArray sampleVideo(const QString& name) {
    QFile file(QStringLiteral(QUENDRA_FIXTURES_DIR "/static/knowledge/videos/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The sample video with sound, followed in its file by a "free" box (which a
// player skips) up to `bytes`: a long download of a known picture.
QByteArray paddedVideo(qint64 bytes) {
    QByteArray out = sampleVideo("product-1.mp4");
    QByteArray head(8, '\0');
    qToBigEndian<quint32>(quint32(bytes - out.size()), head.data());
    head.replace(4, 4, "free");
    out += head;
    out += QByteArray(bytes - out.size(), '\0');
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where the player keeps its copy of a video from the network.
QString keptCopy(const QUrl& url) {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/movies/" +
           QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha1).toHex() + ".mp4";
}

// A host that takes connections and never answers: a listening socket nobody accepts on.
class SilentHost {
public:
    SilentHost() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(fd, 8) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port = ntohs(address.sin_port);
        }
    }
    ~SilentHost() { ::close(fd); }
    int port = 0;

private:
    int fd = -1;
};

} // namespace

// The product videos: the list, the buttons in rows of four, the player playing
// the sample videos (frames decoded and shown), taps, full screen and leaving.
class KnowledgeVideoTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        env.reset();
        KnowledgeTestData::startSession();
        stage = std::make_unique<QWidget>();
        stage->resize(1024, 748);
        stage->show();
    }

    void cleanup() { stage.reset(); }

    void list_buttonsInRowsOfFourAndTheFirstVideoPlays() {
        KnowledgeVideoViewController* screen = open();
        QTRY_COMPARE(screen->buttons().size(), 6);
        QCOMPARE(env.query("JSONSearch"), "QType=QTolvVideoInfo&state=A&videoType=IndustryPro&pageNum=1" +
                                              KnowledgeTestData::shortLogSuffix());
        QCOMPARE(screen->player()->geometry(), QRect(7, 31, 662, 368));

        const QList<QPoint> origins = {{20, 20}, {185, 20}, {350, 20}, {515, 20}, {20, 65}, {185, 65}};
        for (int i = 0; i < origins.size(); ++i) {
            QPushButton* button = screen->buttons().at(i);
            QCOMPARE(screen->scrollView()->contentFrame(button), QRectF(origins.at(i), QSizeF(140, 25)));
            QCOMPARE(button->text(), kNames.at(i));
            QCOMPARE(ImageResource::backgroundImageName(button), QString(i == 0 ? "06.png" : "text.png"));
        }
        // The content holds every row of buttons, so each can be scrolled to.
        QCOMPARE(screen->scrollView()->contentSize().height(), 2 * 45 + 20.0);

        QCOMPARE(screen->chosenIndex(), 0);
        QCOMPARE(screen->titleLabel()->text(), kNames.at(0));
        QCOMPARE(screen->player()->contentUrl(), videoUrl(0));
        QTRY_VERIFY(screen->player()->isPlaying());
    }

    // The sample video (with sound, on a machine without a sound device) is
    // decoded, and its frames reach the picture on the screen.
    void player_showsTheFramesOfTheSampleVideo() {
        KnowledgeVideoViewController* screen = open();
        auto* picture = screen->player()->findChild<QVideoWidget*>();
        QVERIFY(picture);
        int frames = 0;
        // The picture outlives the screen (the application keeps one player): the
        // watch ends with the screen.
        connect(picture->videoSink(), &QVideoSink::videoFrameChanged, screen,
                [&frames](const QVideoFrame& frame) {
                    if (frame.isValid()) {
                        ++frames;
                    }
                });
        QSignalSpy finished(screen->player(), &MoviePlayer::playbackFinished);
        QTest::ignoreMessage(QtInfoMsg, "playbackFinished. Reason: Playback Ended");
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QCOMPARE(finished.first().first().value<MoviePlayer::FinishReason>(),
                 MoviePlayer::FinishReason::PlaybackEnded);
        // 4 seconds at 10 frames a second; a busy machine may drop a few.
        QVERIFY2(frames >= 20, qPrintable(QString("%1 frames shown").arg(frames)));
    }

    void tap_data() {
        QTest::addColumn<int>("tapped");
        QTest::newRow("another video") << 2;
        QTest::newRow("the chosen video again") << 0;
    }

    void tap() {
        QFETCH(int, tapped);
        KnowledgeVideoViewController* screen = open();
        QTRY_COMPARE(screen->buttons().size(), 6);
        MoviePlayer* player = screen->player();
        QTRY_VERIFY_WITH_TIMEOUT(player->currentPlaybackTime() > 1500, 20000);

        QTest::mouseClick(screen->buttons().at(tapped), Qt::LeftButton);
        QCOMPARE(screen->chosenIndex(), tapped);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(ImageResource::backgroundImageName(screen->buttons().at(i)),
                     QString(i == tapped ? "06.png" : "text.png"));
        }
        QCOMPARE(screen->titleLabel()->text(), kNames.at(tapped));
        QCOMPARE(player->contentUrl(), videoUrl(tapped));
        // Played from its start.
        QVERIFY(player->currentPlaybackTime() < 1000);
        QTRY_VERIFY(player->isPlaying());
    }

    // Full screen covers the window; leaving it, by the control or because the
    // video ended, brings the picture back into the screen and plays on.
    void fullscreen_returnsToTheScreen() {
        KnowledgeVideoViewController* screen = open();
        MoviePlayer* player = screen->player();
        QTRY_VERIFY(player->isPlaying());
        auto* picture = player->findChild<QWidget*>("moviePlayerSurface");
        auto* control = picture->findChild<QToolButton*>("movieFullscreenButton");

        QTest::ignoreMessage(QtInfoMsg, "enteredFullscreen");
        control->click();
        QVERIFY(player->isFullscreen());
        QCOMPARE(picture->parentWidget(), stage.get());
        QCOMPARE(picture->geometry(), stage->rect());

        QTest::ignoreMessage(QtInfoMsg, "willExitFullscreen");
        QTest::ignoreMessage(QtInfoMsg, "exitedFullscreen");
        control->click();
        QVERIFY(!player->isFullscreen());
        QCOMPARE(picture->parentWidget(), player);
        QCOMPARE(picture->geometry(), player->rect());
        QTRY_VERIFY(player->isPlaying());

        QTest::ignoreMessage(QtInfoMsg, "enteredFullscreen");
        control->click();
        QTest::ignoreMessage(QtInfoMsg, "playbackFinished. Reason: Playback Ended");
        QTest::ignoreMessage(QtInfoMsg, "willExitFullscreen");
        QTest::ignoreMessage(QtInfoMsg, "exitedFullscreen");
        QTRY_VERIFY_WITH_TIMEOUT(!player->isFullscreen(), 20000);
        QCOMPARE(picture->parentWidget(), player);
    }

    void leavingTheScreen_data() {
        QTest::addColumn<bool>("fullscreen");
        QTest::addColumn<bool>("playsOn");
        QTest::newRow("embedded: the video stops") << false << false;
        QTest::newRow("in full screen: it plays on") << true << true;
    }

    void leavingTheScreen() {
        QFETCH(bool, fullscreen);
        QFETCH(bool, playsOn);
        KnowledgeVideoViewController* screen = open();
        MoviePlayer* player = screen->player();
        QTRY_VERIFY(player->isPlaying());
        if (fullscreen) {
            QTest::ignoreMessage(QtInfoMsg, "enteredFullscreen");
            player->setFullscreen(true);
        }
        screen->hide();
        QCOMPARE(player->isPlaying(), playsOn);
    }

    void failedFetch_data() {
        QTest::addColumn<bool>("silent");
        QTest::newRow("the host cannot be reached") << false;
        QTest::newRow("the host accepts and never answers") << true;
    }

    // A video that cannot be fetched ends with an error. The player only ever
    // opens a fetched file (opening waits on the GUI thread for the host to
    // answer), so the window goes on painting while the fetch waits.
    void failedFetch() {
        QFETCH(bool, silent);
        QString url = "http://127.0.0.1:1/v.mp4";
        if (silent) {
            env.server().setFault("JSONSearch", "movie", FakeServer::Fault::Silent);
            url = env.server().baseUrl() + "JSONSearch?QType=movie";
        }
        env.server().setReply("JSONSearch", "QTolvVideoInfo",
                              "[{\"videoName\":\"离线视频\",\"videoUrl\":\"" + url.toUtf8() + "\"}]");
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
        }
        // The test environment's stall limit is a few seconds.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
        QCOMPARE(finished.first().first().value<MoviePlayer::FinishReason>(),
                 MoviePlayer::FinishReason::PlaybackError);
        QCOMPARE(screen->player()->contentUrl(), QUrl(url));
        QVERIFY(!screen->player()->isPlaying());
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
        SilentHost host;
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

    // A long video plays once its start is in, while the rest still arrives
    // (here 1 MB at 200 KB/s, five seconds in all), and the window paints on.
    // A stop while it downloads is at once and a play starts it again.
    void longVideo_playsWhileItDownloads() {
        QTemporaryDir fixtures;
        const QByteArray movie = paddedVideo(1000 * 1000);
        QVERIFY(writeFile(fixtures.path() + "/static/long.mp4", movie));
        FakeServer own(fixtures.path());
        own.setStaticRate(200 * 1000);
        QVERIFY(own.start());
        const QUrl url("http://" + own.hostAndPort() + "/long.mp4");

        auto* player = new MoviePlayer(stage.get());
        player->setGeometry(7, 31, 662, 368);
        player->show();
        auto* picture = player->findChild<QVideoWidget*>();
        QVERIFY(picture);
        QElapsedTimer tap;
        qint64 firstFrameMs = -1;
        bool downloadingAtFirstFrame = false;
        connect(picture->videoSink(), &QVideoSink::videoFrameChanged, player, [&](const QVideoFrame& frame) {
            if (frame.isValid() && firstFrameMs < 0) {
                firstFrameMs = tap.elapsed();
                downloadingAtFirstFrame = player->isStreaming();
            }
        });
        int paints = 0;
        PaintWatch watch(stage.get(), [&] { ++paints; });
        QSignalSpy finished(player, &MoviePlayer::playbackFinished);
        tap.start();
        player->setContentUrl(url);
        player->play();
        for (int round = 0; round < 3; ++round) {
            const int before = paints;
            stage->update();
            QTRY_VERIFY_WITH_TIMEOUT(paints > before, 1000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(firstFrameMs >= 0, 4000);
        QVERIFY2(downloadingAtFirstFrame, qPrintable(QString("first frame after %1 ms").arg(firstFrameMs)));

        QElapsedTimer stopping;
        stopping.start();
        player->stop();
        QVERIFY2(stopping.elapsed() < 500,
                 qPrintable(QString("the stop took %1 ms").arg(stopping.elapsed())));
        QVERIFY(!player->isPlaying());
        player->play();
        QTRY_VERIFY(player->isPlaying());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
        QCOMPARE(finished.first().first().value<MoviePlayer::FinishReason>(),
                 MoviePlayer::FinishReason::PlaybackEnded);
        QTRY_VERIFY_WITH_TIMEOUT(!player->isStreaming(), 10000);
        QTRY_COMPARE(readFile(keptCopy(url)), movie);
        delete player;
    }

    // The application keeps one player (Qt 6.4's does not give back what a
    // destroyed one held): each opening shows the same picture, and a screen
    // opened while another still shows takes it over.
    void openings_shareOnePlayer() {
        QVideoWidget* first = nullptr;
        for (int i = 0; i < 3; ++i) {
            KnowledgeVideoViewController* screen = open();
            QTRY_VERIFY(screen->player()->isPlaying());
            auto* picture = screen->player()->findChild<QVideoWidget*>();
            QVERIFY(picture);
            if (!first) {
                first = picture;
            }
            QCOMPARE(picture, first);
            delete screen;
        }
        KnowledgeVideoViewController* older = open();
        QTRY_VERIFY(older->player()->isPlaying());
        KnowledgeVideoViewController* newer = open();
        QVERIFY(!older->player()->hasEngine());
        QVERIFY(!older->player()->isPlaying());
        QCOMPARE(older->player()->findChild<QVideoWidget*>(), nullptr);
        QCOMPARE(newer->player()->findChild<QVideoWidget*>(), first);
        QTRY_VERIFY(newer->player()->isPlaying());
    }

    void list_failures_data() {
        QTest::addColumn<QByteArray>("reply"); // empty: the server fails
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("buttonShown");
        QTest::newRow("no reply: the failure strip") << QByteArray() << true << false;
        QTest::newRow("an object instead of a list: the failure strip")
            << QByteArray("{\"videoName\":\"智慧家庭组网演示\",\"videoUrl\":\"http://127.0.0.1:1/v.mp4\"}")
            << true << false;
        QTest::newRow("no videos") << QByteArray("[]") << false << false;
        QTest::newRow("a first video without an address")
            << QByteArray("[{\"videoName\":\"待上传\",\"videoUrl\":\"\"}]") << false << true;
    }

    void list_failures() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, failed);
        QFETCH(bool, buttonShown);
        if (reply.isEmpty()) {
            env.server().setFault("JSONSearch", "QTolvVideoInfo", FakeServer::Fault::Http500);
        } else {
            env.server().setReply("JSONSearch", "QTolvVideoInfo", reply);
        }
        KnowledgeVideoViewController* screen = open();
        QTRY_VERIFY(!screen->scrollView()->findChild<QWidget*>("indicator"));
        QCOMPARE(MessageStrip::current(screen) != nullptr, failed);
        if (failed) {
            QCOMPARE(MessageStrip::current(screen)->text(), QString("获取数据失败！"));
        }
        QCOMPARE(screen->buttons().size(), buttonShown ? 1 : 0);
        QCOMPARE(screen->player()->contentUrl(), QUrl());
        QVERIFY(!screen->player()->isPlaying());
        QCOMPARE(screen->titleLabel()->text(), QString());
        if (buttonShown) {
            QCOMPARE(ImageResource::backgroundImageName(screen->buttons().first()), QString("06.png"));
        }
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

    QUrl videoUrl(int index) {
        return QUrl("http://" + env.server().hostAndPort() + "/knowledge/videos/" + kFiles.at(index));
    }

    TestEnvironment env;
    std::unique_ptr<QWidget> stage;
};

QTEST_MAIN(KnowledgeVideoTest)
#include "tst_knowledgevideo.moc"
