// What the GUI thread pays per video frame at the product player's size (a
// 662 x 336 picture), for the picture the player draws in the widget stack
// (VideoPicture) against a QVideoWidget, the player's picture before it. Run it
// on a real X server (QT_QPA_PLATFORM=xcb, Xvfb will do): offscreen, a video
// widget's window is not drawn at all.
//
// The frames are the sample video's own, decoded once ahead (320 x 180, YUV
// 4:2:0), and frames of a 1280 x 720 picture in the same format. Each frame is
// handed to the picture's sink as the player's decoder hands it, then the event
// loop runs for one frame time (40 ms); the GUI thread's own processor time
// over that time is the frame's cost. An idle event loop for the same time is
// the floor. The two pictures take turns, 20 frames each, in one window.
#include "BenchSetup.h"

#include "platform/media/VideoPicture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaPlayer>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr int kFrameMs = 40;
constexpr int kTurns = 10;
constexpr int kFramesPerTurn = 20;
const QRect kPicture(7, 31, 662, 336);

double threadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double processMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The sample video's frames, as the player's decoder gives them.
std::vector<QVideoFrame> sampleFrames(const QString& file) {
    std::vector<QVideoFrame> frames;
    QMediaPlayer player;
    QVideoSink sink;
    player.setVideoOutput(&sink);
    // Copied out, so that the decoder does not run short of its own buffers.
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, [&frames](QVideoFrame frame) {
        QVideoFrame copy(frame.surfaceFormat());
        if (!frame.map(QVideoFrame::ReadOnly) || !copy.map(QVideoFrame::WriteOnly)) {
            return;
        }
        for (int plane = 0; plane < frame.planeCount(); ++plane) {
            std::memcpy(copy.bits(plane), frame.bits(plane),
                        size_t(std::min(frame.mappedBytes(plane), copy.mappedBytes(plane))));
        }
        copy.unmap();
        frame.unmap();
        frames.push_back(copy);
    });
    player.setSource(QUrl::fromLocalFile(file));
    player.play();
    QElapsedTimer clock;
    clock.start();
    while (player.mediaStatus() != QMediaPlayer::EndOfMedia && clock.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return frames;
}

// Frames of a 1280 x 720 picture, a moving pattern of colour.
std::vector<QVideoFrame> largeFrames(int count) {
    std::vector<QVideoFrame> frames;
    const QVideoFrameFormat format(QSize(1280, 720), QVideoFrameFormat::Format_YUV420P);
    for (int i = 0; i < count; ++i) {
        QVideoFrame frame(format);
        frame.map(QVideoFrame::WriteOnly);
        for (int plane = 0; plane < 3; ++plane) {
            const int h = plane == 0 ? 720 : 360;
            for (int y = 0; y < h; ++y) {
                uchar* row = frame.bits(plane) + y * frame.bytesPerLine(plane);
                for (int x = 0; x < frame.bytesPerLine(plane); ++x) {
                    row[x] = uchar((x + y + i * 7) * (plane + 1));
                }
            }
        }
        frame.unmap();
        frames.push_back(frame);
    }
    return frames;
}

// Runs the event loop for one frame time; the GUI thread's and the process's processor time.
std::pair<double, double> oneFrame(QVideoSink* sink, const QVideoFrame& frame) {
    const double thread0 = threadMs();
    const double process0 = processMs();
    // The loop sleeps between events, as the application's does.
    QEventLoop loop;
    QTimer::singleShot(kFrameMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    if (sink) {
        sink->setVideoFrame(frame);
    }
    loop.exec();
    return {threadMs() - thread0, processMs() - process0};
}

void measure(const char* name, const std::vector<QVideoFrame>& frames, QWidget& window) {
    QVideoWidget widget(&window);
    widget.setGeometry(kPicture);
    widget.setAspectRatioMode(Qt::KeepAspectRatio);
    VideoPicture picture(&window);
    picture.setGeometry(kPicture);

    struct Side {
        QWidget* view;
        QVideoSink* sink;
        std::vector<double> gui;
        std::vector<double> process;
    };
    Side sides[] = {{nullptr, nullptr, {}, {}},
                    {&widget, widget.videoSink(), {}, {}},
                    {&picture, picture.videoSink(), {}, {}}};
    size_t next = 0;
    for (int turn = 0; turn < kTurns; ++turn) {
        for (Side& side : sides) {
            widget.setVisible(side.view == &widget);
            picture.setVisible(side.view == &picture);
            for (int i = 0; i < 3; ++i) { // the switch settles, unmeasured
                oneFrame(side.sink, frames[next++ % frames.size()]);
            }
            for (int i = 0; i < kFramesPerTurn; ++i) {
                const auto [gui, all] = oneFrame(side.sink, frames[next++ % frames.size()]);
                side.gui.push_back(gui);
                side.process.push_back(all);
            }
        }
    }
    std::printf("%s, GUI thread per frame (median of %d; the process in brackets):\n", name,
                kTurns * kFramesPerTurn);
    std::printf("  idle event loop  %6.3f ms (%6.3f ms)\n", median(sides[0].gui), median(sides[0].process));
    std::printf("  QVideoWidget     %6.3f ms (%6.3f ms)\n", median(sides[1].gui), median(sides[1].process));
    std::printf("  VideoPicture     %6.3f ms (%6.3f ms)\n", median(sides[2].gui), median(sides[2].process));
}

} // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir home;
    prepareBenchProcess(home);
    QApplication app(argc, argv);
    nameBenchApplication();
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));

    QWidget window;
    window.resize(1024, 748);
    window.show();

    const std::vector<QVideoFrame> sample =
        sampleFrames(QStringLiteral(QUENDRA_FIXTURES_DIR "/static/knowledge/videos/product-1.mp4"));
    if (sample.empty()) {
        std::fprintf(stderr, "the sample video gave no frames\n");
        return 1;
    }
    std::printf("sample frames: %zu, %s %dx%d\n", sample.size(),
                qPrintable(QVideoFrameFormat::pixelFormatToString(sample.front().pixelFormat())),
                sample.front().width(), sample.front().height());
    measure("sample video 320x180", sample, window);
    measure("1280x720 YUV 4:2:0", largeFrames(10), window);
    return 0;
}
