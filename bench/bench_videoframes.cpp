// What the GUI thread pays per video frame, for the picture the player draws in
// the widget stack (VideoPicture) against a QVideoWidget, the player's picture
// before it, and against copying the frame's bytes once on the same thread. Run
// it on a real X server (QT_QPA_PLATFORM=xcb, Xvfb will do): offscreen, a video
// widget's window is not drawn at all.
//
// The frames are the sample video's own, decoded once ahead (320 x 180, YUV
// 4:2:0), and frames of a 1280 x 720 and a 1920 x 1080 picture in the same
// format. Each frame is handed to the picture's sink as the player's decoder
// hands it, then the event loop runs for one frame time (40 ms); the GUI
// thread's own processor time over that time is the frame's cost. An idle event
// loop for the same time is the floor; the copy side copies the frame's planes
// into a buffer of its own at the start of its frame time. The sides take turns,
// 20 frames each, in one window: the product player's picture (662 x 336), and
// full screen (the window less the control bar, 1024 x 716), where the same
// picture also runs covered by an opaque widget.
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
const QRect kFullScreen(0, 0, 1024, 716);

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

// Frames of a picture of `size`, a moving pattern of colour.
std::vector<QVideoFrame> largeFrames(const QSize& size, int count) {
    std::vector<QVideoFrame> frames;
    const QVideoFrameFormat format(size, QVideoFrameFormat::Format_YUV420P);
    for (int i = 0; i < count; ++i) {
        QVideoFrame frame(format);
        frame.map(QVideoFrame::WriteOnly);
        for (int plane = 0; plane < 3; ++plane) {
            const int h = plane == 0 ? size.height() : size.height() / 2;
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

// The frame's planes copied into `into`, as a picture that took the frame's bytes as they are would.
void copyFrame(const QVideoFrame& frame, std::vector<uchar>& into) {
    QVideoFrame mapped(frame);
    if (!mapped.map(QVideoFrame::ReadOnly)) {
        return;
    }
    size_t at = 0;
    for (int plane = 0; plane < mapped.planeCount(); ++plane) {
        const size_t bytes = size_t(mapped.mappedBytes(plane));
        if (into.size() < at + bytes) {
            into.resize(at + bytes);
        }
        std::memcpy(into.data() + at, mapped.bits(plane), bytes);
        at += bytes;
    }
    mapped.unmap();
}

// Runs the event loop for one frame time after handing the frame over (to a sink, or copied into
// `copy`); the GUI thread's and the process's processor time.
std::pair<double, double> oneFrame(QVideoSink* sink, std::vector<uchar>* copy, const QVideoFrame& frame) {
    const double thread0 = threadMs();
    const double process0 = processMs();
    // The loop sleeps between events, as the application's does.
    QEventLoop loop;
    QTimer::singleShot(kFrameMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    if (sink) {
        sink->setVideoFrame(frame);
    }
    if (copy) {
        copyFrame(frame, *copy);
    }
    loop.exec();
    return {threadMs() - thread0, processMs() - process0};
}

void measure(const char* name, const std::vector<QVideoFrame>& frames, QWidget& window, const QRect& place) {
    QVideoWidget widget(&window);
    widget.setGeometry(place);
    widget.setAspectRatioMode(Qt::KeepAspectRatio);
    VideoPicture picture(&window);
    picture.setGeometry(place);
    // An opaque widget over the picture, as the next screen lies over the player's.
    QWidget cover(&window);
    cover.setGeometry(place);
    cover.setAutoFillBackground(true);
    std::vector<uchar> bytes;

    struct Side {
        const char* name;
        QWidget* view;
        QVideoSink* sink;
        std::vector<uchar>* copy;
        bool covered;
        std::vector<double> gui;
        std::vector<double> process;
    };
    Side sides[] = {{"idle event loop", nullptr, nullptr, nullptr, false, {}, {}},
                    {"copy of the bytes", nullptr, nullptr, &bytes, false, {}, {}},
                    {"QVideoWidget", &widget, widget.videoSink(), nullptr, false, {}, {}},
                    {"VideoPicture", &picture, picture.videoSink(), nullptr, false, {}, {}},
                    {"VideoPicture covered", &picture, picture.videoSink(), nullptr, true, {}, {}}};
    size_t next = 0;
    const int conversions = picture.conversions();
    for (int turn = 0; turn < kTurns; ++turn) {
        for (Side& side : sides) {
            widget.setVisible(side.view == &widget);
            picture.setVisible(side.view == &picture);
            cover.setVisible(side.covered);
            cover.raise();
            for (int i = 0; i < 3; ++i) { // the switch settles, unmeasured
                oneFrame(side.sink, side.copy, frames[next++ % frames.size()]);
            }
            const int before = picture.conversions();
            for (int i = 0; i < kFramesPerTurn; ++i) {
                const auto [gui, all] = oneFrame(side.sink, side.copy, frames[next++ % frames.size()]);
                side.gui.push_back(gui);
                side.process.push_back(all);
            }
            if (side.covered && picture.conversions() != before) {
                std::printf("  (the covered picture converted %d frames)\n", picture.conversions() - before);
            }
        }
    }
    std::printf("%s, GUI thread per frame (median of %d; the process in brackets):\n", name,
                kTurns * kFramesPerTurn);
    for (const Side& side : sides) {
        std::printf("  %-22s %6.3f ms (%6.3f ms)\n", side.name, median(side.gui), median(side.process));
    }
    const double idle = median(sides[0].gui);
    std::printf("  VideoPicture / copy of the bytes: %.2f, above the idle loop %.2f (frames converted: %d)\n",
                median(sides[3].gui) / median(sides[1].gui),
                (median(sides[3].gui) - idle) / std::max(1e-6, median(sides[1].gui) - idle),
                picture.conversions() - conversions);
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
    measure("sample video 320x180 in the player", sample, window, kPicture);
    measure("1280x720 YUV 4:2:0 in the player", largeFrames(QSize(1280, 720), 10), window, kPicture);
    measure("1920x1080 YUV 4:2:0 in full screen", largeFrames(QSize(1920, 1080), 10), window, kFullScreen);
    measure("1280x720 YUV 4:2:0 in full screen", largeFrames(QSize(1280, 720), 10), window, kFullScreen);
    return 0;
}
