// What a movie header costs to judge whatever it claims: the sample video's header with
// N more tracks of sound, each empty but claiming 2^32 samples of one size and of no length
// in time under an edit whose start they never reach. Per N, in ms: how the download's engine
// reads the movie (`MovieLayout::read`, with the header in and the movie said to be a megabyte
// longer: the header's kinds and length are read, no sample table) and whether the
// movie of sound alone with those tracks lists pictures (`movieFileListsPictures`, read from
// a file, as the player asks on the GUI thread). Each figure is the median of a few runs; a
// run over 2 s is not repeated.
//
// bench_movieheader [N ...]   (default: 1 16 64 256 990 3300)
#include "platform/MoviePlayerDownload.h"
#include "platform/MoviePlayerStream.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 5;
constexpr qint64 kOnceOver = 2000;         // ms
constexpr qint64 kMoreBytes = 1024 * 1024; // of the movie after what the reckoning reads

QByteArray be32(quint32 value) {
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(value, out.data());
    return out;
}

QByteArray plainBox(const char* type, const QByteArray& body) {
    return be32(quint32(8 + body.size())) + QByteArray(type, 4) + body;
}

QByteArray fullBox(const char* type, const QByteArray& body) {
    return plainBox(type, be32(0) + body);
}

QByteArray endlessTrack() {
    const QByteArray hdlr = fullBox("hdlr", be32(0) + QByteArray("soun") + QByteArray(13, '\0'));
    const QByteArray stbl = plainBox("stbl", fullBox("stsz", be32(1000) + be32(0xffffffff)) +
                                                 fullBox("stts", be32(1) + be32(0xffffffff) + be32(0)) +
                                                 fullBox("stsc", be32(1) + be32(1) + be32(4) + be32(1)) +
                                                 fullBox("stco", be32(1) + be32(5000)));
    const QByteArray edts =
        plainBox("edts", fullBox("elst", be32(1) + be32(1000) + be32(1000) + be32(0x10000)));
    return plainBox("trak", edts + plainBox("mdia", hdlr + plainBox("minf", stbl)));
}

// The sample video (its header first) with `count` endless tracks at the end of its header; its
// chunk offsets move with what follows the header. With `soundAlone` its picture track is
// renamed to a box that a player skips.
QByteArray withTracks(QByteArray movie, int count, bool soundAlone) {
    if (soundAlone) {
        movie.replace(movie.indexOf("trak"), 4, "free");
    }
    const qsizetype moov = movie.indexOf("moov") - 4;
    const quint32 moovSize = qFromBigEndian<quint32>(movie.constData() + moov);
    QByteArray extra;
    for (int i = 0; i < count; ++i) {
        extra += endlessTrack();
    }
    QByteArray body = movie.mid(moov + 8, moovSize - 8);
    for (qsizetype stco = body.indexOf("stco"); stco > 0; stco = body.indexOf("stco", stco + 4)) {
        const quint32 entries = qFromBigEndian<quint32>(body.constData() + stco + 8);
        for (quint32 i = 0; i < entries; ++i) {
            const qsizetype entry = stco + 12 + 4 * i;
            body.replace(entry, 4,
                         be32(qFromBigEndian<quint32>(body.constData() + entry) + quint32(extra.size())));
        }
    }
    return movie.left(moov) + plainBox("moov", body + extra) + movie.mid(moov + moovSize);
}

double medianMs(const std::function<void()>& work) {
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        runs.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (clock.elapsed() > kOnceOver) {
            break;
        }
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QFile sample(QStringLiteral(QUENDRA_FIXTURES_DIR "/static/knowledge/videos/product-1.mp4"));
    if (!sample.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no sample video at %s\n", qPrintable(sample.fileName()));
        return 1;
    }
    const QByteArray movie = sample.readAll();
    std::vector<int> counts;
    for (const QString& arg : app.arguments().mid(1)) {
        counts.push_back(arg.toInt());
    }
    if (counts.empty()) {
        counts = {1, 16, 64, 256, 990, 3300};
    }
    QTemporaryDir folder;
    std::printf("%8s %10s %14s %14s\n", "tracks", "header KB", "layout ms", "pictures ms");
    for (const int count : counts) {
        QByteArray whole = withTracks(movie, count, false);
        const QString soundFile = folder.filePath(QStringLiteral("sound-%1.mp4").arg(count));
        QFile sound(soundFile);
        if (!sound.open(QIODevice::WriteOnly) || sound.write(withTracks(movie, count, true)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(soundFile));
            return 1;
        }
        sound.close();
        const double playable = medianMs([&] {
            QBuffer reader(&whole);
            reader.open(QIODevice::ReadOnly);
            MovieLayout layout;
            static_cast<void>(layout.read(reader, whole.size(), whole.size() + kMoreBytes));
        });
        bool listed = true;
        const double pictures = medianMs([&] { listed = movieFileListsPictures(soundFile); });
        std::printf("%8d %10.1f %14.2f %14.2f%s\n", count, double(whole.size()) / 1024, playable, pictures,
                    listed ? "  (sound alone read as pictures!)" : "");
        std::fflush(stdout);
    }
    return 0;
}
