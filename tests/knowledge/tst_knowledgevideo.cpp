#include "KnowledgeTestData.h"
#include "PaintWatch.h"
#include "TestEnvironment.h"

#include "knowledge/KnowledgeVideoViewController.h"
#include "platform/ImageResource.h"
#include "platform/ScrollView.h"
#include "widgets/tables/MessageStrip.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include <algorithm>
#include <memory>

namespace {

const QStringList kNames = {"智慧家庭组网演示", "天翼云盘介绍",   "5G行业专网方案",
                            "IPTV高清点播",     "天翼看家摄像头", "政企专线演示"};
const QStringList kFiles = {"product-1.mp4", "product-2.mp4", "product-3.mp4",
                            "product-1.mp4", "product-2.mp4", "product-3.mp4"};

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
        connect(picture->videoSink(), &QVideoSink::videoFrameChanged, this,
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

    void list_failures_data() {
        QTest::addColumn<QByteArray>("reply"); // empty: the server fails
        QTest::addColumn<bool>("buttonShown");
        QTest::newRow("no reply: the failure strip") << QByteArray() << false;
        QTest::newRow("no videos") << QByteArray("[]") << false;
        QTest::newRow("a first video without an address")
            << QByteArray("[{\"videoName\":\"待上传\",\"videoUrl\":\"\"}]") << true;
    }

    void list_failures() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, buttonShown);
        if (reply.isEmpty()) {
            env.server().setFault("JSONSearch", "QTolvVideoInfo", FakeServer::Fault::Http500);
        } else {
            env.server().setReply("JSONSearch", "QTolvVideoInfo", reply);
        }
        KnowledgeVideoViewController* screen = open();
        QTRY_VERIFY(!screen->scrollView()->findChild<QWidget*>("indicator"));
        QCOMPARE(MessageStrip::current(screen) != nullptr, reply.isEmpty());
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

    QUrl videoUrl(int index) {
        return QUrl("http://" + env.server().hostAndPort() + "/knowledge/videos/" + kFiles.at(index));
    }

    TestEnvironment env;
    std::unique_ptr<QWidget> stage;
};

QTEST_MAIN(KnowledgeVideoTest)
#include "tst_knowledgevideo.moc"
