// What the movie engine costs the GUI thread, with movies made by a real muxer and served by a
// movie host of the bench's own on loopback. For each case, the longest gap of a 10-ms heartbeat
// on the GUI thread (what a user sees as a frozen window) over the case:
//
// - stall at N %: a fragmented 12-s movie whose sound starts 3 s in, its download held at N % of
//   its bytes for 2 s, then let go: from play() to its end;
// - 4K open: a 2-s 3840 x 2160 movie from a local file: from play() to its first picture;
// - 56-MB header: a movie whose header holds 56 MB (a box the engine reads past): from play() to
//   its first picture;
// - fragmented download's end: a fragmented 12-s movie served slower than it plays: from play()
//   to its end (the download ends while it plays);
// - stop, full pipe: the same movie paused once its download is whole and the pipe full: the
//   stop() call itself, and the gap over it;
//
// then the first picture after the bytes: a movie held inside its header, let go at once (on
// loopback the rest arrives within milliseconds): ms from the release to the first picture, for
// the header first, the header last and a fragmented movie;
//
// and the processor time per picture shown: a 10-s 1280 x 720 movie played to its end from a local
// file by the player (its engine on its thread) and by a QMediaPlayer made on the GUI thread into the
// same picture widget at the player's picture size (as the engine lived before), in one run, with
// their ratio.
//
// bench_movieengine [--runs N] [--cpu]   (default 3 runs, medians; --cpu: the processor time alone)
#include "BenchSetup.h"
#include "Heartbeat.h"
#include "MovieMaker.h"
#include "MovieTestSupport.h"

#include "platform/MoviePlayer.h"
#include "platform/media/VideoPicture.h"

#include <QMediaPlayer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return -1;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// `movie` (header first) with a box of `bytes` at the start of its header's body: the header grows
// by that much and the chunk offsets move with the data after it.
QByteArray largeHeader(QByteArray movie, qint64 bytes) {
    const qint64 moov = topBoxes(movie, "moov").value(0, -1);
    if (moov < 0) {
        return {};
    }
    const qint64 moovSize = qFromBigEndian<quint32>(movie.constData() + moov);
    for (qsizetype stco = movie.indexOf("stco", moov); stco > 0 && stco < moov + moovSize;
         stco = movie.indexOf("stco", stco + 4)) {
        const quint32 entries = qFromBigEndian<quint32>(movie.constData() + stco + 8);
        for (quint32 i = 0; i < entries; ++i) {
            char* entry = movie.data() + stco + 12 + 4 * i;
            qToBigEndian<quint32>(qFromBigEndian<quint32>(entry) + quint32(bytes), entry);
        }
    }
    qToBigEndian<quint32>(quint32(moovSize + bytes), movie.data() + moov);
    QByteArray box(bytes, '\0');
    qToBigEndian<quint32>(quint32(bytes), box.data());
    box.replace(4, 4, "free");
    movie.insert(moov + 8, box);
    return movie;
}

// The longest gap from play() of `url` until `done` holds (or 30 s).
double gapUntil(MoviePlayer& player, const QUrl& url, const std::function<bool()>& done) {
    player.setContentUrl(url);
    player.play();
    return Heartbeat::run(done).longestMs;
}

} // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir home;
    prepareBenchProcess(home);
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    QApplication app(argc, argv);
    nameBenchApplication();
    int runs = 3;
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--runs")); at > 0 && at + 1 < args.size()) {
        runs = std::max(1, args.at(at + 1).toInt());
    }
    const bool cpuOnly = args.contains(QStringLiteral("--cpu"));

    QWidget window;
    window.resize(1024, 748);
    window.show();

    MovieRecipe lateSound;
    lateSound.seconds = 12;
    lateSound.layout = MovieRecipe::Layout::Fragmented;
    lateSound.fragmentSeconds = 0.5;
    lateSound.keyEvery = 5;
    lateSound.soundFrom = 3.0;
    lateSound.kbps = 800;
    MovieRecipe fourK;
    fourK.width = 3840;
    fourK.height = 2160;
    fourK.seconds = 2;
    fourK.kbps = 8000;
    fourK.layout = MovieRecipe::Layout::IndexFirst;
    MovieRecipe plain;
    plain.layout = MovieRecipe::Layout::IndexFirst;
    plain.seconds = 4;
    MovieRecipe fragmented = lateSound;
    fragmented.soundFrom = 0;
    fragmented.kbps = 3000;
    MovieRecipe headerLast = plain;
    headerLast.layout = MovieRecipe::Layout::IndexAtEnd;
    MovieRecipe hd;
    hd.width = 1280;
    hd.height = 720;
    hd.fps = 25;
    hd.seconds = 10;
    hd.kbps = 2000;
    hd.layout = MovieRecipe::Layout::IndexFirst;

    const QByteArray lateMovie = makeMovie(lateSound);
    const QByteArray fourKMovie = makeMovie(fourK);
    const QByteArray plainMovie = makeMovie(plain);
    const QByteArray bigHeader = largeHeader(plainMovie, 56 * 1024 * 1024);
    const QByteArray fragmentedMovie = makeMovie(fragmented);
    const QByteArray lastMovie = makeMovie(headerLast);
    const QByteArray hdMovie = makeMovie(hd);
    if (lateMovie.isEmpty() || fourKMovie.isEmpty() || bigHeader.isEmpty() || fragmentedMovie.isEmpty() ||
        lastMovie.isEmpty() || hdMovie.isEmpty()) {
        std::fprintf(stderr, "cannot make the movies\n");
        return 1;
    }
    const auto local = [&](const QString& name, const QByteArray& bytes) {
        const QString path = home.filePath(name);
        writeFile(path, bytes);
        return QUrl::fromLocalFile(path);
    };
    const QUrl fourKFile = local(QStringLiteral("4k.mp4"), fourKMovie);
    const QUrl bigHeaderFile = local(QStringLiteral("header.mp4"), bigHeader);
    const QUrl hdFile = local(QStringLiteral("hd.mp4"), hdMovie);

    std::printf("GUI thread's longest gap, ms (median of %d runs; each run a new movie address)\n", runs);
    std::fflush(stdout);
    const auto report = [](const char* what, const std::vector<double>& values) {
        std::printf("  %-34s %8.1f  (", what, median(values));
        for (const double value : values) {
            std::printf(" %.1f", value);
        }
        std::printf(" )\n");
        std::fflush(stdout);
    };

    if (!cpuOnly) {
        // Stalls at several points of a fragmented movie whose sound starts late.
        for (const int percent : {5, 20, 40, 60, 80, 95}) {
            std::vector<double> gaps;
            for (int run = 0; run < runs; ++run) {
                MovieHost host;
                host.setMovie(lateMovie);
                host.setHoldAt(lateMovie.size() * percent / 100);
                auto player = playerWithEngine(&window);
                int finished = 0;
                QObject::connect(player.get(), &MoviePlayer::playbackFinished, player.get(),
                                 [&] { ++finished; });
                QElapsedTimer released;
                bool let = false;
                gaps.push_back(gapUntil(*player, host.url(QStringLiteral("http")), [&] {
                    if (!let && host.holding()) {
                        if (!released.isValid()) {
                            released.start();
                        } else if (released.elapsed() > 2000) {
                            host.setHoldAt(-1);
                            let = true;
                        }
                    }
                    return finished > 0;
                }));
            }
            const QByteArray what = QStringLiteral("stall at %1 %, 2 s").arg(percent).toUtf8();
            report(what.constData(), gaps);
        }

        const auto untilFirstPicture = [&](const QUrl& url) {
            std::vector<double> gaps;
            for (int run = 0; run < runs; ++run) {
                auto player = playerWithEngine(&window);
                bool framed = false;
                QObject::connect(sinkOf(pictureOf(player.get())), &QVideoSink::videoFrameChanged,
                                 player.get(),
                                 [&](const QVideoFrame& frame) { framed = framed || frame.isValid(); });
                gaps.push_back(gapUntil(*player, url, [&] { return framed; }));
            }
            return gaps;
        };
        report("4K open, to its first picture", untilFirstPicture(fourKFile));
        report("56-MB header, to its first picture", untilFirstPicture(bigHeaderFile));

        {
            std::vector<double> gaps;
            for (int run = 0; run < runs; ++run) {
                MovieHost host;
                host.setMovie(fragmentedMovie);
                host.setRate(fragmentedMovie.size() / 16); // it downloads in 16 s, plays in 12
                auto player = playerWithEngine(&window);
                int finished = 0;
                QObject::connect(player.get(), &MoviePlayer::playbackFinished, player.get(),
                                 [&] { ++finished; });
                gaps.push_back(gapUntil(*player, host.url(), [&] { return finished > 0; }));
            }
            report("fragmented download's end, to end", gaps);
        }
        {
            std::vector<double> gaps;
            std::vector<double> calls;
            for (int run = 0; run < runs; ++run) {
                MovieHost host;
                host.setMovie(fragmentedMovie);
                auto player = playerWithEngine(&window);
                bool framed = false;
                QObject::connect(sinkOf(pictureOf(player.get())), &QVideoSink::videoFrameChanged,
                                 player.get(),
                                 [&](const QVideoFrame& frame) { framed = framed || frame.isValid(); });
                gapUntil(*player, host.url(), [&] { return framed; });
                player->findChild<QToolButton*>(QStringLiteral("moviePlayButton"))->click();
                Heartbeat::run(
                    [&] { return host.sent() == fragmentedMovie.size() && !player->isStreaming(); });
                QElapsedTimer call;
                bool stopped = false;
                gaps.push_back(Heartbeat::run([&] {
                                   if (!stopped) {
                                       call.start();
                                       player->stop();
                                       calls.push_back(double(call.nsecsElapsed()) / 1e6);
                                       stopped = true;
                                       call.restart();
                                   }
                                   return call.elapsed() > 500;
                               }).longestMs);
            }
            report("stop with a full pipe: the call", calls);
            report("stop with a full pipe: the gap", gaps);
        }

        std::printf("first picture after the bytes the engine needs arrived, ms\n");
        const auto afterRelease = [&](const QByteArray& movie) {
            std::vector<double> after;
            for (int run = 0; run < runs; ++run) {
                MovieHost host;
                host.setMovie(movie);
                const qint64 moov = topBoxes(movie, "moov").value(0, 0);
                host.setHoldAt(moov + 16); // inside the header: nothing opens
                auto player = playerWithEngine(&window);
                bool framed = false;
                QElapsedTimer released;
                QObject::connect(sinkOf(pictureOf(player.get())), &QVideoSink::videoFrameChanged,
                                 player.get(), [&](const QVideoFrame& frame) {
                                     if (frame.isValid() && !framed && released.isValid()) {
                                         framed = true;
                                         after.push_back(double(released.nsecsElapsed()) / 1e6);
                                     }
                                 });
                player->setContentUrl(host.url());
                player->play();
                Heartbeat::run([&] { return host.holding(); });
                released.start();
                host.setHoldAt(-1);
                Heartbeat::run([&] { return framed; });
            }
            return after;
        };
        report("header first", afterRelease(plainMovie));
        report("header last (the whole file)", afterRelease(lastMovie));
        report("fragmented", afterRelease(fragmentedMovie));
    }

    std::printf("processor time per picture shown, ms (10-s 1280 x 720 movie at 25 pictures a second)\n");
    std::vector<double> ours;
    std::vector<double> bare;
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        double perPicture = 0;
        {
            auto player = playerWithEngine(&window);
            int finished = 0;
            QObject::connect(player.get(), &MoviePlayer::playbackFinished, player.get(), [&] { ++finished; });
            int frames = 0;
            QObject::connect(sinkOf(pictureOf(player.get())), &QVideoSink::videoFrameChanged, player.get(),
                             [&](const QVideoFrame& frame) { frames += frame.isValid() ? 1 : 0; });
            const double before = processCpuMs();
            gapUntil(*player, hdFile, [&] { return finished > 0; });
            perPicture = (processCpuMs() - before) / std::max(frames, 1);
            ours.push_back(perPicture);
        }
        {
            QMediaPlayer player;
            VideoPicture picture(&window);
            picture.setGeometry(7, 31, 662, 336); // the player's picture above its control bar
            picture.show();
            player.setVideoOutput(picture.videoSink());
            int frames = 0;
            QObject::connect(picture.videoSink(), &QVideoSink::videoFrameChanged, &picture,
                             [&](const QVideoFrame& frame) { frames += frame.isValid() ? 1 : 0; });
            const double before = processCpuMs();
            player.setSource(hdFile);
            player.play();
            Heartbeat::run([&] { return player.mediaStatus() == QMediaPlayer::EndOfMedia; });
            const double theirs = (processCpuMs() - before) / std::max(frames, 1);
            bare.push_back(theirs);
            ratios.push_back(perPicture / theirs);
        }
    }
    report("the player, engine on its thread", ours);
    report("a player on the GUI thread", bare);
    report("ratio", ratios);
    return 0;
}
