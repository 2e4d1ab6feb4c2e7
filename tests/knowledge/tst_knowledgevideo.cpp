#include "KnowledgeTestData.h"
#include "MovieTestSupport.h"
#include "PaintWatch.h"
#include "TestEnvironment.h"

#include "FakeServer.h"
#include "knowledge/KnowledgeVideoViewController.h"
#include "platform/BusyLayer.h"
#include "platform/CameraBackend.h"
#include "platform/ImageResource.h"
#include "platform/ScrollView.h"
#include "platform/media/VideoPicture.h"
#include "widgets/tables/MessageStrip.h"

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QLibrary>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

namespace {

const QStringList kNames = {"智慧家庭组网演示", "Corvex云盘介绍",   "5G行业专网方案",
                            "IPTV高清点播",     "Corvex看家摄像头", "政企专线演示"};
const QStringList kFiles = {"product-1.mp4", "product-2.mp4", "product-3.mp4",
                            "product-1.mp4", "product-2.mp4", "product-3.mp4"};

// One colour of a test picture in YCbCr (video range) and in RGB.
struct Shade {
    uchar y, cb, cr;
    QColor rgb;
};

// A 4:2:0 frame in `format` whose quarters are shaded, left to right and top to bottom, as `quarters`.
QVideoFrame quarteredFrame(QVideoFrameFormat::PixelFormat format, const QSize& size,
                           const std::array<Shade, 4>& quarters) {
    QVideoFrame frame(QVideoFrameFormat(size, format));
    if (!frame.map(QVideoFrame::WriteOnly)) {
        return {};
    }
    const auto quarter = [&](int x, int y, int w, int h) -> const Shade& {
        return quarters[(y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1)];
    };
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            frame.bits(0)[y * frame.bytesPerLine(0) + x] = quarter(x, y, size.width(), size.height()).y;
        }
    }
    const bool interleaved =
        format == QVideoFrameFormat::Format_NV12 || format == QVideoFrameFormat::Format_NV21;
    const bool crFirst = format == QVideoFrameFormat::Format_NV21 || format == QVideoFrameFormat::Format_YV12;
    for (int y = 0; y < size.height() / 2; ++y) {
        for (int x = 0; x < size.width() / 2; ++x) {
            const Shade& shade = quarter(x, y, size.width() / 2, size.height() / 2);
            const uchar first = crFirst ? shade.cr : shade.cb;
            const uchar second = crFirst ? shade.cb : shade.cr;
            if (interleaved) {
                uchar* pair = frame.bits(1) + y * frame.bytesPerLine(1) + 2 * x;
                pair[0] = first;
                pair[1] = second;
            } else {
                frame.bits(1)[y * frame.bytesPerLine(1) + x] = first;
                frame.bits(2)[y * frame.bytesPerLine(2) + x] = second;
            }
        }
    }
    frame.unmap();
    return frame;
}

// A webcam's frame in `format`, 4:2:2 packed (YUYV, UYVY), planar 4:2:0 (YUV420P) or JPEG, with
// its quarters shaded as `quarters` (whose YCbCr is in the range the frame is marked with).
QVideoFrame webcamFrame(QVideoFrameFormat::PixelFormat format, const QSize& size,
                        const std::array<Shade, 4>& quarters, bool fullRange) {
    const auto quarter = [&](int x, int y) -> const Shade& {
        return quarters[(y < size.height() / 2 ? 0 : 2) + (x < size.width() / 2 ? 0 : 1)];
    };
    QVideoFrameFormat layout(size, format);
    layout.setColorRange(fullRange ? QVideoFrameFormat::ColorRange_Full
                                   : QVideoFrameFormat::ColorRange_Video);
    QVideoFrame frame(layout);
    if (!frame.map(QVideoFrame::WriteOnly)) {
        return {};
    }
    if (format == QVideoFrameFormat::Format_Jpeg) {
        QImage picture(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                picture.setPixelColor(x, y, quarter(x, y).rgb);
            }
        }
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        picture.save(&out, "JPG", 95);
        if (bytes.isEmpty() || bytes.size() > frame.mappedBytes(0)) {
            frame.unmap();
            return {};
        }
        std::copy(bytes.cbegin(), bytes.cend(), frame.bits(0));
        frame.unmap();
        return frame;
    }
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); x += 2) {
            const Shade& shade = quarter(x, y);
            if (format == QVideoFrameFormat::Format_YUV420P) {
                frame.bits(0)[y * frame.bytesPerLine(0) + x] = shade.y;
                frame.bits(0)[y * frame.bytesPerLine(0) + x + 1] = shade.y;
                frame.bits(1)[y / 2 * frame.bytesPerLine(1) + x / 2] = shade.cb;
                frame.bits(2)[y / 2 * frame.bytesPerLine(2) + x / 2] = shade.cr;
                continue;
            }
            uchar* pair = frame.bits(0) + y * frame.bytesPerLine(0) + 2 * x;
            const bool yuyv = format == QVideoFrameFormat::Format_YUYV;
            pair[0] = yuyv ? shade.y : shade.cb;
            pair[1] = yuyv ? shade.cb : shade.y;
            pair[2] = yuyv ? shade.y : shade.cr;
            pair[3] = yuyv ? shade.cr : shade.y;
        }
    }
    frame.unmap();
    return frame;
}

// A frame of 2 px wide upright stripes, 2 white and 2 black, as a screen recording of fine
// text or a striped shirt holds: shown smaller, it is an even grey.
QVideoFrame stripedFrame(const QSize& size) {
    QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_YUV420P));
    if (!frame.map(QVideoFrame::WriteOnly)) {
        return {};
    }
    for (int y = 0; y < size.height(); ++y) {
        uchar* row = frame.bits(0) + y * frame.bytesPerLine(0);
        for (int x = 0; x < size.width(); ++x) {
            row[x] = x % 4 < 2 ? 235 : 16;
        }
    }
    for (int plane = 1; plane < 3; ++plane) {
        std::fill_n(frame.bits(plane), frame.mappedBytes(plane), uchar(128));
    }
    frame.unmap();
    return frame;
}

// The lightest and darkest grey in `area` of `image`.
std::pair<int, int> greyRange(const QImage& image, const QRect& area) {
    int darkest = 255;
    int lightest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            darkest = std::min(darkest, grey);
            lightest = std::max(lightest, grey);
        }
    }
    return {darkest, lightest};
}

// Holds a loopback port bound without listening: a connection to it is refused, as by a
// stopped server, and no other socket (another test's server, an outgoing connection) takes
// the number before the server starts on it again.
class PortHold {
public:
    explicit PortHold(int port) : fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        held = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~PortHold() { release(); }
    void release() {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
    bool held = false;

private:
    int fd;
};

} // namespace

// The product videos: the list, the buttons in rows of four, the player playing
// the sample videos (frames decoded and shown), taps, full screen and leaving, a
// video of sound alone, a failed video tried again by the user, and the picture
// itself. Their downloads are tested in tst_videodownload.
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

    void cleanup() {
        stage.reset();
        MoviePlayer::setMaxMovieBytes(0);
        MoviePlayer::setFirstFrameWait(0);
        env.checkIgnoredParameters();
    }

    // The first player of a run, as the first test: it comes without the engine
    // (the media module loads on a worker). A video set and played meanwhile
    // shows the loading state and plays once the engine is there.
    void beforeTheEngine_aVideoSetAndPlayedPlaysOnceItIsThere() {
        MoviePlayer player(stage.get());
        player.setGeometry(7, 31, 662, 368);
        player.show();
        QVERIFY(!player.hasEngine());
        const QUrl video = QUrl::fromLocalFile(QUENDRA_FIXTURES_DIR "/static/knowledge/videos/product-1.mp4");
        player.setContentUrl(video);
        player.play();
        QVERIFY(player.isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(player.hasEngine(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 20000);
        QCOMPARE(player.contentUrl(), video);
        QTRY_VERIFY_WITH_TIMEOUT(!player.isLoading(), 20000); // at the first frame
    }

    // Nothing else ends the loading state of a video that was stopped on its way.
    void stopWhileLoading_endsTheLoadingState() {
        ListeningSocket host; // takes connections and never answers
        MoviePlayer player(stage.get());
        player.show();
        player.setContentUrl(QUrl(QString("http://127.0.0.1:%1/v.mp4").arg(host.port)));
        player.play();
        QVERIFY(player.isLoading() && BusyLayer::over(&player));
        player.stop();
        QVERIFY(!player.isLoading() && !BusyLayer::over(&player));
    }

    // From the opening, while the list loads and the first video is fetched and
    // opened, the player shows the spinner with "加载中..." in place of the
    // picture; at the first frame of the video the loading state goes and the
    // picture shows. The list comes late, so that the wait before it is seen.
    void loading_showsFromTheOpeningUntilTheFirstFrame() {
        env.server().setDelay("JSONSearch", "QTolvVideoInfo", 500);
        KnowledgeVideoViewController* screen = open();
        MoviePlayer* player = screen->player();
        const auto shown = [player] {
            BusyLayer* layer = BusyLayer::over(player);
            return player->isLoading() && layer && layer->isVisible() && layer->text() == "加载中..." &&
                   layer->geometry() == player->rect();
        };
        QVERIFY(shown());
        bool shownThroughout = true;
        bool listSeenLoading = false;
        bool loadingAtFrame = true;
        bool pictureAtFrame = false;
        bool framed = false;
        QPointer<QWidget> watched;
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, screen, [&] {
            if (framed) {
                return;
            }
            shownThroughout = shownThroughout && shown();
            listSeenLoading = listSeenLoading || (!screen->buttons().isEmpty() && shown());
            auto* picture = pictureOf(player);
            if (picture && !watched) {
                watched = picture;
                shownThroughout = shownThroughout && !picture->isVisible(); // the picture steps aside
                // The player hears of the frame first: this runs after it.
                connect(sinkOf(picture), &QVideoSink::videoFrameChanged, screen,
                        [&, picture](const QVideoFrame& frame) {
                            if (frame.isValid() && !framed) {
                                framed = true;
                                loadingAtFrame = player->isLoading() || BusyLayer::over(player);
                                pictureAtFrame = picture->isVisible();
                            }
                        });
            }
        });
        sampler.start(5);
        QTRY_VERIFY_WITH_TIMEOUT(framed, 30000);
        QVERIFY(listSeenLoading);
        QVERIFY(shownThroughout);
        QVERIFY(!loadingAtFrame);
        QVERIFY(pictureAtFrame);
        QVERIFY(screen->player()->isPlaying());
        QTest::qWait(200);
        QVERIFY(!player->isLoading() && !BusyLayer::over(player));
    }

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
    // decoded, and its frames reach the picture on the screen: the picture is
    // painted again as they come, by itself.
    void player_showsTheFramesOfTheSampleVideo() {
        KnowledgeVideoViewController* screen = open();
        // The first player of a run waits for it.
        QTRY_VERIFY_WITH_TIMEOUT(screen->player()->hasEngine(), 30000);
        auto* picture = pictureOf(screen->player());
        QVERIFY(picture);
        int frames = 0;
        int paints = 0;
        // The picture outlives the screen (the application keeps one player): the
        // watch ends with the screen.
        connect(sinkOf(picture), &QVideoSink::videoFrameChanged, screen, [&frames](const QVideoFrame& frame) {
            if (frame.isValid()) {
                ++frames;
            }
        });
        PaintWatch painted(picture, [&paints] { ++paints; });
        QSignalSpy finished(screen->player(), &MoviePlayer::playbackFinished);
        QTest::ignoreMessage(QtInfoMsg, "playbackFinished. Reason: Playback Ended");
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QCOMPARE(finished.first().first().value<MoviePlayer::FinishReason>(),
                 MoviePlayer::FinishReason::PlaybackEnded);
        // 4 seconds at 10 frames a second; a busy machine may drop a few.
        QVERIFY2(frames >= 20, qPrintable(QString("%1 frames shown").arg(frames)));
        // A busy window may paint two frames at once, not a frozen picture.
        QVERIFY2(paints >= frames / 2,
                 qPrintable(QString("%1 paints for %2 frames").arg(paints).arg(frames)));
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
        // In full screen the picture lies in the window, outside the screen: it goes with it all the same.
        QWidget* picture = stage->findChild<QWidget*>("moviePicture");
        QVERIFY(picture);
        QTRY_VERIFY_WITH_TIMEOUT(picture->isVisible(), 20000); // at the first frame
        QCOMPARE(player->isFullscreen(), fullscreen);
        screen->hide();
        QCOMPARE(player->isPlaying(), playsOn);
        QVERIFY(!picture->isVisible());
        // Back at once, still in full screen there: not later, by the end of the video.
        screen->show();
        QVERIFY(picture->isVisible());
        QCOMPARE(player->isFullscreen(), fullscreen);
    }

    // A video of sound alone brings no picture: once the engine has it open, the loading state
    // ends and the player shows it playing from its start on black, its length on the controls
    // (without a sound device its clock stands still here: it does not end); the watch for a
    // first picture never opens it again.
    void soundAlone_playsWithoutTheLoadingState() {
        const QByteArray movie = soundAlone();
        QVERIFY(!movie.isEmpty());
        QTemporaryDir folder;
        QVERIFY(writeFile(folder.filePath("sound.mp4"), movie));
        MoviePlayer::setFirstFrameWait(200);
        QTest::failOnWarning(QRegularExpression("opened again"));

        auto player = std::make_unique<MoviePlayer>(stage.get());
        player->setGeometry(7, 31, 662, 368);
        player->show();
        QTRY_VERIFY_WITH_TIMEOUT(player->hasEngine(), 30000);
        auto* picture = pictureOf(player.get());
        auto* time = player->findChild<QLabel*>("movieTime");
        QVERIFY(picture && time);
        QSignalSpy finished(player.get(), &MoviePlayer::playbackFinished);
        player->setContentUrl(QUrl::fromLocalFile(folder.filePath("sound.mp4")));
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(!player->isLoading(), 10000);
        QVERIFY(player->isPlaying());
        QVERIFY(!BusyLayer::over(player.get()));
        QVERIFY(player->notice().isEmpty());
        auto* watch = player->findChild<QTimer*>("firstFrameWatch");
        QVERIFY(!watch || !watch->isActive()); // nothing is waited for
        QVERIFY(picture->isVisible());
        QTRY_COMPARE(time->text(), QString("00:00 / 00:04"));
        const auto [darkest, lightest] = greyRange(picture->grab().toImage(), picture->rect());
        QVERIFY2(lightest == 0,
                 qPrintable(QString("greys from %1 to %2 in its picture").arg(darkest).arg(lightest)));
        QVERIFY(finished.isEmpty());
    }

    // A video that could not be fetched (its server stopped, or answering 404)
    // is told, and then the player says so until the user acts: no length or
    // position of the video played before is left in its controls. The picture
    // steps aside for the notice (no frame of the video before shows under it)
    // and the controls stay where they were. ▶ or a tap on the
    // picture fetches the same video again; with the server back, it plays.
    void failedVideo_isTriedAgainByTheUser_data() {
        QTest::addColumn<QString>("failure"); // "stopped" or "404"
        QTest::addColumn<QString>("action");  // "play" (▶) or "tap" (on the picture)
        QTest::newRow("server stopped, then ▶") << "stopped"
                                                << "play";
        QTest::newRow("404, then ▶") << "404"
                                     << "play";
        QTest::newRow("server stopped, then a tap on the picture") << "stopped"
                                                                   << "tap";
    }

    void failedVideo_isTriedAgainByTheUser() {
        QFETCH(QString, failure);
        QFETCH(QString, action);
        QTemporaryDir fixtures;
        QVERIFY(QDir().mkpath(fixtures.path() + "/static"));
        const QString served = fixtures.path() + "/static/v.mp4";
        FakeServer own(fixtures.path());
        QVERIFY(own.start());
        const int port = own.port();
        const QUrl url("http://" + own.hostAndPort() + "/v.mp4");
        std::optional<PortHold> hold;
        if (failure == "stopped") {
            own.stop();
            hold.emplace(port);
            QVERIFY(hold->held);
            QVERIFY(writeFile(served, sampleVideo("product-2.mp4")));
        }
        env.server().setReply(
            "JSONSearch", "QTolvVideoInfo",
            "[{\"videoName\":\"智慧家庭组网演示\",\"videoUrl\":\"" + videoUrl(0).toEncoded() +
                "\"},{\"videoName\":\"离线视频\",\"videoUrl\":\"" + url.toEncoded() + "\"}]");
        KnowledgeVideoViewController* screen = open();
        MoviePlayer* player = screen->player();
        QTRY_VERIFY_WITH_TIMEOUT(player->hasEngine(), 30000);
        auto* time = player->findChild<QLabel*>("movieTime");
        auto* position = player->findChild<QSlider*>("moviePosition");
        QVERIFY(time && position);
        QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying() && time->text().endsWith("/ 00:04"), 20000);
        auto* picture = pictureOf(player);
        auto* notice = player->findChild<QLabel*>("moviePlayerNotice");
        QVERIFY(picture && !notice);
        const auto state = [&] {
            return QString("playing %1, at %2 ms, loading %3, notice '%4'")
                .arg(player->isPlaying())
                .arg(player->currentPlaybackTime())
                .arg(player->isLoading())
                .arg(player->notice());
        };
        QTRY_VERIFY2_WITH_TIMEOUT(picture->isVisible(), qPrintable(state()), 20000); // at its first frame
        const QRect controls(position->mapTo(player, QPoint()), position->size());

        QSignalSpy finished(player, &MoviePlayer::playbackFinished);
        QTest::ignoreMessage(QtInfoMsg, "playbackFinished. Reason: Playback Error");
        QTest::mouseClick(screen->buttons().at(1), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
        QCOMPARE(MessageStrip::current(screen)->text(), QString("获取数据失败！"));
        // The strip goes; the player goes on saying what happened.
        QTRY_VERIFY_WITH_TIMEOUT(!MessageStrip::current(screen), 10000);
        QCOMPARE(player->notice(), QString("视频加载失败，点击重试"));
        notice = player->findChild<QLabel*>("moviePlayerNotice");
        QVERIFY(notice && notice->isVisible());
        QVERIFY(!picture->isVisible());
        QCOMPARE(QRect(position->mapTo(player, QPoint()), position->size()), controls);
        QCOMPARE(time->text(), QString("00:00 / 00:00"));
        QCOMPARE(position->value(), 0);
        QCOMPARE(position->maximum(), 0);
        QVERIFY(!player->isPlaying());
        QCOMPARE(player->contentUrl(), url);

        if (failure == "stopped") {
            hold->release();
            QVERIFY(own.start(port));
        } else {
            QCOMPARE(own.requests().size(), 1);
            QVERIFY(writeFile(served, sampleVideo("product-2.mp4")));
        }
        const qsizetype asked = own.requests().size();
        if (action == "play") {
            player->findChild<QToolButton*>("moviePlayButton")->click();
        } else {
            QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
        }
        QCOMPARE(player->notice(), QString());
        QVERIFY(!notice->isVisible() && player->isLoading());
        QTRY_COMPARE(own.requests().size(), asked + 1);
        QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(picture->isVisible(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(time->text().endsWith("/ 00:03"), 20000); // its own length
        QCOMPARE(finished.size(), 1);
        QCOMPARE(screen->chosenIndex(), 1);
    }

    // The picture draws each frame fitted with its proportions kept, centred on
    // black, in its true colours: the decoders' 4:2:0 layouts, standard and high
    // definition (whose colours are reckoned otherwise).
    void picture_drawsFramesFittedOnBlack_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("hd");
        using F = QVideoFrameFormat;
        QTest::newRow("YUV420P, the sample videos' size")
            << int(F::Format_YUV420P) << QSize(320, 180) << false;
        QTest::newRow("YV12") << int(F::Format_YV12) << QSize(320, 180) << false;
        QTest::newRow("NV12") << int(F::Format_NV12) << QSize(320, 180) << false;
        QTest::newRow("NV21") << int(F::Format_NV21) << QSize(320, 180) << false;
        QTest::newRow("YUV420P, 1280x720") << int(F::Format_YUV420P) << QSize(1280, 720) << true;
    }

    void picture_drawsFramesFittedOnBlack() {
        QFETCH(int, format);
        QFETCH(QSize, size);
        QFETCH(bool, hd);
        // Red, green, blue and white in each definition's own reckoning.
        const std::array<Shade, 4> sd = {Shade{81, 90, 240, Qt::red}, Shade{145, 54, 34, Qt::green},
                                         Shade{41, 240, 110, Qt::blue}, Shade{235, 128, 128, Qt::white}};
        const std::array<Shade, 4> high = {Shade{63, 102, 240, Qt::red}, Shade{173, 42, 26, Qt::green},
                                           Shade{32, 240, 118, Qt::blue}, Shade{235, 128, 128, Qt::white}};
        const std::array<Shade, 4>& quarters = hd ? high : sd;
        VideoPicture picture;
        picture.resize(662, 336); // the product player's picture
        picture.videoSink()->setVideoFrame(
            quarteredFrame(QVideoFrameFormat::PixelFormat(format), size, quarters));
        const QImage shot = picture.grab().toImage();
        const QRect fitted(32, 0, 597, 336);
        QCOMPARE(VideoPicture::fitted(size, picture.rect()), fitted);
        const auto near = [&shot](const QPoint& at, const QColor& want) {
            const QColor got = shot.pixelColor(at);
            return std::abs(got.red() - want.red()) <= 12 && std::abs(got.green() - want.green()) <= 12 &&
                   std::abs(got.blue() - want.blue()) <= 12;
        };
        for (const QPoint& side : {QPoint(5, 168), QPoint(656, 168), QPoint(30, 5), QPoint(631, 330)}) {
            QVERIFY2(near(side, Qt::black), qPrintable(QString("at %1,%2").arg(side.x()).arg(side.y())));
        }
        const int left = fitted.left() + fitted.width() / 4;
        const int right = fitted.left() + 3 * fitted.width() / 4;
        const QList<QPoint> centres = {{left, 84}, {right, 84}, {left, 252}, {right, 252}};
        for (int i = 0; i < 4; ++i) {
            QVERIFY2(
                near(centres.at(i), quarters.at(i).rgb),
                qPrintable(QString("quarter %1 is %2").arg(i).arg(shot.pixelColor(centres.at(i)).name())));
        }
        // An empty frame (the player stopped or unloaded) leaves black.
        picture.videoSink()->setVideoFrame(QVideoFrame());
        QCOMPARE(picture.grab().toImage().pixelColor(centres.at(3)), QColor(Qt::black));
    }

    // A movie of detail finer than the screen's pixels (2 px stripes in a 2560 x 1440 frame) is
    // reduced with every pixel weighed, in the player and in full screen: an even grey, without
    // the light and dark bands of pixels skipped. The picture shows, so the frame is converted
    // on the picture's own thread and the paint copies that image.
    void picture_reducesFineDetailToAnEvenGrey_data() {
        QTest::addColumn<QSize>("place");
        QTest::newRow("the player's picture") << QSize(662, 336);
        QTest::newRow("full screen") << QSize(1024, 716);
    }

    void picture_reducesFineDetailToAnEvenGrey() {
        QFETCH(QSize, place);
        const QSize source(2560, 1440);
        VideoPicture picture(stage.get());
        picture.setGeometry(QRect(QPoint(0, 0), place));
        picture.show();
        picture.videoSink()->setVideoFrame(stripedFrame(source));
        QCOMPARE(picture.conversions(), 1); // given to the picture's thread
        const QRect shown = VideoPicture::fitted(source, picture.rect());
        QImage shot;
        QTRY_VERIFY((shot = picture.grab().toImage()).pixelColor(shown.center()) != QColor(Qt::black));
        QCOMPARE(picture.conversions(), 1); // the paint drew the image made there
        const QRect centre(shown.center() - QPoint(100, 60), QSize(200, 120));
        const auto [darkest, lightest] = greyRange(shot, centre);
        QVERIFY2(lightest - darkest <= 24 && darkest >= 104 && lightest <= 152,
                 qPrintable(QString("grey from %1 to %2").arg(darkest).arg(lightest)));
    }

    // A picture that is covered (the next screen over the player) or hidden converts none of
    // the frames that reach it; shown again, it converts the newest one, once, and shows it.
    void picture_convertsNothingHiddenOrCovered_data() {
        QTest::addColumn<bool>("covered"); // else hidden
        QTest::newRow("covered by an opaque widget") << true;
        QTest::newRow("hidden") << false;
    }

    void picture_convertsNothingHiddenOrCovered() {
        QFETCH(bool, covered);
        VideoPicture picture(stage.get());
        picture.setGeometry(7, 31, 662, 336);
        picture.show();
        QWidget cover(stage.get());
        cover.setGeometry(0, 0, 700, 400);
        cover.setAutoFillBackground(true);
        cover.setVisible(covered);
        picture.setVisible(covered);
        const std::array<Shade, 4> grey = {
            Shade{126, 128, 128, QColor(128, 128, 128)}, Shade{126, 128, 128, QColor(128, 128, 128)},
            Shade{126, 128, 128, QColor(128, 128, 128)}, Shade{126, 128, 128, QColor(128, 128, 128)}};
        const std::array<Shade, 4> white = {Shade{235, 128, 128, Qt::white}, Shade{235, 128, 128, Qt::white},
                                            Shade{235, 128, 128, Qt::white}, Shade{235, 128, 128, Qt::white}};
        // Fed on the GUI thread, the frames are taken at once.
        for (int i = 0; i < 3; ++i) {
            picture.videoSink()->setVideoFrame(
                quarteredFrame(QVideoFrameFormat::Format_YUV420P, QSize(1280, 720), i < 2 ? grey : white));
        }
        QCOMPARE(picture.conversions(), 0);
        cover.hide();
        picture.show();
        QTRY_COMPARE(picture.conversions(), 1); // painted
        QCOMPARE(picture.grab().toImage().pixelColor(picture.rect().center()), QColor(Qt::white));
        QCOMPARE(picture.conversions(), 1);
    }

    // The camera module's preview is the same picture: a webcam's frames, packed 4:2:2, its
    // JPEG, or planar YUV in full range as its motion JPEG decodes, fed from a thread of their
    // own as a camera's come, show fitted on black in their colours.
    void cameraPreview_showsAWebcamsFrames_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("fullRange");
        using F = QVideoFrameFormat;
        QTest::newRow("YUYV") << int(F::Format_YUYV) << false;
        QTest::newRow("UYVY") << int(F::Format_UYVY) << false;
        QTest::newRow("JPEG") << int(F::Format_Jpeg) << true;
        QTest::newRow("decoded motion JPEG: YUV420P, full range") << int(F::Format_YUV420P) << true;
    }

    void cameraPreview_showsAWebcamsFrames() {
        QFETCH(int, format);
        QFETCH(bool, fullRange);
        QLibrary module(QStringLiteral(QUENDRA_CAMERA_MODULE_FILE));
        const auto openFed = reinterpret_cast<OpenFedCamera>(module.resolve(kOpenFedCameraSymbol));
        QVERIFY2(openFed, qPrintable(module.errorString()));
        QVideoSink* sink = nullptr;
        std::unique_ptr<CameraBackend> camera(
            openFed(stage.get(), CameraCallbacks(), [&sink](QVideoSink* fed) { sink = fed; }));
        QWidget* preview = camera->preview();
        QVERIFY(sink && preview && preview->parentWidget() == stage.get());
        preview->setGeometry(0, 0, 1024, 684); // the camera sheet's, above its shutter
        preview->show();

        // Red, green, blue and white in standard definition's video range; red, green, a dark
        // and a light grey in full range (greys that the other range would show 14 and 19 off).
        const std::array<Shade, 4> video = {Shade{81, 90, 240, Qt::red}, Shade{145, 54, 34, Qt::green},
                                            Shade{41, 240, 110, Qt::blue}, Shade{235, 128, 128, Qt::white}};
        const std::array<Shade, 4> full = {Shade{76, 85, 255, Qt::red}, Shade{150, 44, 21, Qt::green},
                                           Shade{30, 128, 128, QColor(30, 30, 30)},
                                           Shade{230, 128, 128, QColor(230, 230, 230)}};
        const std::array<Shade, 4>& quarters = fullRange ? full : video;
        const QSize size(640, 480);
        const QVideoFrame frame =
            webcamFrame(QVideoFrameFormat::PixelFormat(format), size, quarters, fullRange);
        QVERIFY(frame.isValid());
        std::thread([sink, frame] { sink->setVideoFrame(frame); }).join();

        const QRect fitted = VideoPicture::fitted(size, preview->rect());
        QCOMPARE(fitted, QRect(56, 0, 912, 684));
        const int left = fitted.left() + fitted.width() / 4;
        const int right = fitted.left() + 3 * fitted.width() / 4;
        const QList<QPoint> centres = {{left, 171}, {right, 171}, {left, 513}, {right, 513}};
        const auto wrong = [&]() -> QString {
            const QImage shot = preview->grab().toImage();
            for (const QPoint& side : {QPoint(20, 342), QPoint(1003, 342)}) {
                if (shot.pixelColor(side) != QColor(Qt::black)) {
                    return QString("%1,%2 is %3")
                        .arg(side.x())
                        .arg(side.y())
                        .arg(shot.pixelColor(side).name());
                }
            }
            for (int i = 0; i < 4; ++i) {
                const QColor got = shot.pixelColor(centres.at(i));
                const QColor want = quarters.at(i).rgb;
                if (std::abs(got.red() - want.red()) > 12 || std::abs(got.green() - want.green()) > 12 ||
                    std::abs(got.blue() - want.blue()) > 12) {
                    return QString("quarter %1 is %2").arg(i).arg(got.name());
                }
            }
            return {};
        };
        QTRY_VERIFY2(wrong().isEmpty(), qPrintable(wrong()));
    }

    // The application keeps one player (Qt 6.4's does not give back what a
    // destroyed one held): each opening shows the same picture, and a screen
    // opened while another still shows takes it over.
    void openings_shareOnePlayer() {
        QWidget* first = nullptr;
        for (int i = 0; i < 3; ++i) {
            KnowledgeVideoViewController* screen = open();
            QTRY_VERIFY(screen->player()->isPlaying());
            auto* picture = pictureOf(screen->player());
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
        QCOMPARE(pictureOf(older->player()), nullptr);
        QCOMPARE(pictureOf(newer->player()), first);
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
        QVERIFY(!screen->player()->isLoading() && !BusyLayer::over(screen->player()));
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
