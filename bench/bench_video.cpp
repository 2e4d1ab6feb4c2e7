// The product video player. Two figures:
//
// - the time from the tap (a new address given to the player, then play) to the
//   first frame shown, for a 20 MB clip served at 1 MB/s by a throttled server
//   on the loopback; the clip is the sample video with sound, followed in its
//   file by filler up to 20 MB, so the picture is known and the download takes 20 s;
// - the resident memory after each of 20 openings (a player made in a screen,
//   a short video played to its first frame, the screen closed), as the
//   product videos are opened again and again from the menu.
#include "BenchSetup.h"

#include "platform/MoviePlayer.h"

#include <httplib.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr qint64 kClipBytes = 20 * 1000 * 1000;
constexpr qint64 kBytesPerSecond = 1000 * 1000;
constexpr qint64 kSliceBytes = 50 * 1000; // sent every 50 ms
constexpr int kOpenings = 20;

// The sample clip followed by a "free" box (which players skip) up to `bytes`.
QByteArray paddedClip(const QByteArray& clip, qint64 bytes) {
    QByteArray out = clip;
    const qint64 filler = bytes - clip.size();
    QByteArray head(8, '\0');
    qToBigEndian<quint32>(quint32(filler), head.data());
    head.replace(4, 4, "free");
    out += head;
    out += QByteArray(filler - 8, '\0');
    return out;
}

double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return 0;
}

// Waits until the player's picture has shown a frame; the time in ms, or -1.
qint64 untilFirstFrame(MoviePlayer& player, const QElapsedTimer& since, int limitMs) {
    auto* picture = player.findChild<QWidget*>(QStringLiteral("moviePicture"));
    QVideoSink* sink =
        picture ? qobject_cast<QVideoSink*>(picture->property("videoSink").value<QObject*>()) : nullptr;
    if (!sink) {
        return -1;
    }
    qint64 shownAt = -1;
    const QMetaObject::Connection watch =
        QObject::connect(sink, &QVideoSink::videoFrameChanged, &player, [&](const QVideoFrame& frame) {
            if (frame.isValid() && shownAt < 0) {
                shownAt = since.elapsed();
            }
        });
    while (shownAt < 0 && since.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QObject::disconnect(watch);
    return shownAt;
}

} // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir home;
    prepareBenchProcess(home);
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    QApplication app(argc, argv);
    nameBenchApplication();

    QFile sample(QStringLiteral(QUENDRA_FIXTURES_DIR "/static/knowledge/videos/product-1.mp4"));
    if (!sample.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no sample video at %s\n", qPrintable(sample.fileName()));
        return 1;
    }
    const std::string clip = paddedClip(sample.readAll(), kClipBytes).toStdString();

    // The throttled server: the clip in slices, one every 50 ms.
    httplib::Server server;
    std::atomic<bool> stopping{false};
    server.Get("/clip.mp4", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(
            clip.size(), "video/mp4", [&](size_t offset, size_t length, httplib::DataSink& sink) {
                const size_t slice = std::min<size_t>(length, kSliceBytes);
                std::this_thread::sleep_for(std::chrono::milliseconds(1000 * kSliceBytes / kBytesPerSecond));
                sink.write(clip.data() + offset, slice);
                return !stopping.load();
            });
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&server] { server.listen_after_bind(); });

    QWidget window;
    window.resize(1024, 748);
    window.show();

    {
        MoviePlayer player(&window);
        player.setGeometry(7, 31, 662, 368);
        player.show();
        // The first player of a run gets the engine once the media module is in.
        QElapsedTimer loading;
        loading.start();
        while (!player.hasEngine() && loading.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        QElapsedTimer tap;
        tap.start();
        player.setContentUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/clip.mp4").arg(port)));
        player.play();
        const qint64 firstFrame = untilFirstFrame(player, tap, 90000);
        std::printf("20 MB clip at 1 MB/s: first frame %lld ms after the tap\n",
                    static_cast<long long>(firstFrame));
    }

    const QUrl shortClip = QUrl::fromLocalFile(sample.fileName());
    double first = 0;
    for (int i = 1; i <= kOpenings; ++i) {
        auto* screen = new QWidget(&window);
        screen->setGeometry(285, 0, 676, 698);
        screen->show();
        auto* player = new MoviePlayer(screen);
        player->setGeometry(7, 31, 662, 368);
        player->show();
        QElapsedTimer tap;
        tap.start();
        player->setContentUrl(shortClip);
        player->play();
        untilFirstFrame(*player, tap, 20000);
        delete screen;
        QCoreApplication::processEvents();
        const double rss = residentMiB();
        if (i == 1) {
            first = rss;
        }
        if (i == 1 || i % 5 == 0) {
            std::printf("opening %2d: resident %.1f MiB (%+.1f MiB since the first)\n", i, rss, rss - first);
        }
    }

    stopping = true;
    server.stop();
    serving.join();
    return 0;
}
