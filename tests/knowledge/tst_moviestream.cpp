#include "KnowledgeTestData.h"
#include "MovieTestSupport.h"
#include "PaintWatch.h"
#include "TestEnvironment.h"

#include "FakeServer.h"
#include "knowledge/KnowledgeVideoViewController.h"
#include "platform/MoviePlayer.h"
#include "platform/MoviePlayerDownload.h"
#include "platform/MoviePlayerStream.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QSet>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtEndian>

#include <algorithm>
#include <limits>
#include <memory>
#include <thread>

namespace {

// The longest a header may take to be judged here (ms): its reading takes a few milliseconds
// whatever it claims; one without a bound over its tracks takes minutes.
constexpr qint64 kJudgedWithin = 1000;

// A unit of filler data (type 12) of `bytes` bytes in all, as it lies in a picture's sample:
// its 4-byte length, all ones, then its stop bit. A decoder skips it.
QByteArray fillerUnit(quint32 bytes) {
    QByteArray filler(bytes, char(0xff));
    qToBigEndian<quint32>(bytes - 4, filler.data());
    filler[4] = 0x0c;
    filler[bytes - 1] = char(0x80);
    return filler;
}

// `movie` (the sample video with sound, or made from it) with its first picture
// `extra` bytes larger, as the detailed key frame of a sharp, large video is: a
// filler unit that the decoder skips comes before the picture's own units (so
// that a picture cut short lacks them), and the chunk offsets in the header and
// the size of the "mdat" box move with it.
QByteArray largeFirstPicture(QByteArray movie, quint32 extra) {
    const auto at32 = [&movie](qint64 offset) { return qFromBigEndian<quint32>(movie.constData() + offset); };
    // The pictures are the first track; their first chunk starts with the first picture.
    const qsizetype hdlr = movie.indexOf("hdlr");
    if (hdlr < 0 || movie.mid(hdlr + 12, 4) != "vide") {
        return {};
    }
    const qsizetype sizes = movie.indexOf("stsz", hdlr);
    const quint32 picture = at32(movie.indexOf("stco", hdlr) + 12);
    const quint32 end = picture + at32(sizes + 16);
    qToBigEndian<quint32>(at32(sizes + 16) + extra, movie.data() + sizes + 16);
    return inserted(movie, picture, fillerUnit(extra), end);
}

// The brightness plane of a decoded frame, row by row without padding: the same
// picture decoded from the same bytes gives the same plane.
QByteArray lumaOf(QVideoFrame frame) {
    if (!frame.map(QVideoFrame::ReadOnly)) {
        return {};
    }
    QByteArray plane;
    const int width = frame.planeCount() == 1 ? frame.bytesPerLine(0) : frame.width();
    for (int y = 0; y < frame.height(); ++y) {
        plane.append(reinterpret_cast<const char*>(frame.bits(0)) + y * frame.bytesPerLine(0), width);
    }
    frame.unmap();
    return plane;
}

// MP4 boxes for the start reckoning: a size, a type and a body of that size.
QByteArray box(const char* type, qint64 size) {
    QByteArray out(8, '\0');
    qToBigEndian<quint32>(quint32(size), out.data());
    out.replace(4, 4, type);
    return out + QByteArray(size - 8, '\0');
}

// A box whose 64-bit size field says `size`, followed by nothing.
QByteArray largeBox(const char* type, quint64 size) {
    QByteArray out(16, '\0');
    qToBigEndian<quint32>(1, out.data());
    out.replace(4, 4, type);
    qToBigEndian<quint64>(size, out.data() + 8);
    return out;
}

// Big-endian fields and boxes for the movies the tests write.
QByteArray be32(quint64 value) {
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(value), out.data());
    return out;
}

QByteArray be64(quint64 value) {
    QByteArray out(8, '\0');
    qToBigEndian<quint64>(value, out.data());
    return out;
}

QByteArray plainBox(const char* type, const QByteArray& body) {
    return be32(8 + body.size()) + QByteArray(type, 4) + body;
}

QByteArray fullBox(const char* type, quint8 version, quint32 flags, const QByteArray& body) {
    return plainBox(type, be32((quint32(version) << 24) | flags) + body);
}

// A box read from a movie: its type, the whole box and its body.
struct Part {
    QByteArray type;
    QByteArray whole;
    QByteArray body;
};

QList<Part> partsOf(const QByteArray& bytes) {
    QList<Part> out;
    for (qsizetype at = 0; bytes.size() - at >= 8;) {
        const qsizetype size = qFromBigEndian<quint32>(bytes.constData() + at);
        if (size < 8 || size > bytes.size() - at) {
            break;
        }
        out.append({bytes.mid(at + 4, 4), bytes.mid(at, size), bytes.mid(at + 8, size - 8)});
        at += size;
    }
    return out;
}

Part partOf(const QByteArray& bytes, const char* type) {
    for (const Part& part : partsOf(bytes)) {
        if (part.type == type) {
            return part;
        }
    }
    return {};
}

quint32 u32At(const QByteArray& bytes, qsizetype at) {
    return at + 4 <= bytes.size() ? qFromBigEndian<quint32>(bytes.constData() + at) : 0;
}

// One sample of a track as it plays: its bytes, its duration and composition offset in the
// track's time scale, and whether decoding may start at it.
struct Sample {
    QByteArray bytes;
    quint32 duration = 0;
    quint32 offset = 0;
    bool key = true;
};

// A track of the sample video: the boxes that describe it, kept as they are, and its samples.
struct Track {
    QByteArray tkhd, edts, mdhd, hdlr, mediaHeader, dinf, stsd;
    QList<Sample> samples;

    bool pictures() const { return hdlr.mid(16, 4) == "vide"; }
    quint32 id() const { return u32At(tkhd, 20); }
};

// The tracks of a movie whose header comes first and whose sample tables are plain (as the
// sample video's are), with their samples read from the file.
QList<Track> tracksOf(const QByteArray& movie) {
    QList<Track> tracks;
    for (const Part& trak : partsOf(partOf(movie, "moov").body)) {
        if (trak.type != "trak") {
            continue;
        }
        const Part mdia = partOf(trak.body, "mdia");
        const Part minf = partOf(mdia.body, "minf");
        const QByteArray stbl = partOf(minf.body, "stbl").body;
        Track track;
        track.tkhd = partOf(trak.body, "tkhd").whole;
        track.edts = partOf(trak.body, "edts").whole;
        track.mdhd = partOf(mdia.body, "mdhd").whole;
        track.hdlr = partOf(mdia.body, "hdlr").whole;
        track.mediaHeader = partOf(minf.body, track.pictures() ? "vmhd" : "smhd").whole;
        track.dinf = partOf(minf.body, "dinf").whole;
        track.stsd = partOf(stbl, "stsd").whole;
        const QByteArray stsz = partOf(stbl, "stsz").body;
        const QByteArray stsc = partOf(stbl, "stsc").body;
        const QByteArray stco = partOf(stbl, "stco").body;
        const QByteArray stts = partOf(stbl, "stts").body;
        const QByteArray ctts = partOf(stbl, "ctts").body;
        const QByteArray stss = partOf(stbl, "stss").body;
        const quint32 count = u32At(stsz, 8);
        QList<quint32> durations;
        for (quint32 run = 0; run < u32At(stts, 4); ++run) {
            durations.append(QList<quint32>(u32At(stts, 8 + 8 * run), u32At(stts, 12 + 8 * run)));
        }
        QList<quint32> offsets;
        for (quint32 run = 0; run < u32At(ctts, 4); ++run) {
            offsets.append(QList<quint32>(u32At(ctts, 8 + 8 * run), u32At(ctts, 12 + 8 * run)));
        }
        QSet<quint32> keys;
        for (quint32 i = 0; i < u32At(stss, 4); ++i) {
            keys.insert(u32At(stss, 8 + 4 * i) - 1);
        }
        quint32 sample = 0;
        quint32 run = 0;
        quint32 perChunk = 0;
        for (quint32 chunk = 1; chunk <= u32At(stco, 4) && sample < count; ++chunk) {
            while (run < u32At(stsc, 4) && u32At(stsc, 8 + 12 * run) <= chunk) {
                perChunk = u32At(stsc, 12 + 12 * run);
                ++run;
            }
            qint64 at = u32At(stco, 4 + 4 * chunk);
            for (quint32 i = 0; i < perChunk && sample < count; ++i, ++sample) {
                const quint32 size = u32At(stsz, 4) != 0 ? u32At(stsz, 4) : u32At(stsz, 12 + 4 * sample);
                track.samples.append({movie.mid(at, size), durations.value(sample), offsets.value(sample),
                                      stss.isNull() || keys.contains(sample)});
                at += size;
            }
        }
        tracks.append(track);
    }
    return tracks;
}

// The sample tables of samples that lie at `at` in the file, one a chunk; empty for a
// fragmented movie's header, whose samples lie in its fragments.
QByteArray sampleTable(const Track& track, const QList<Sample>& samples, const QList<qint64>& at) {
    QByteArray stts, ctts, stss, stsz, stco;
    quint32 runs = 0;
    quint32 offsetRuns = 0;
    quint32 keys = 0;
    bool reordered = false;
    for (int i = 0; i < samples.size(); ++i) {
        const Sample& sample = samples.at(i);
        if (i == 0 || sample.duration != samples.at(i - 1).duration) {
            stts += be32(1) + be32(sample.duration);
            ++runs;
        } else {
            stts.replace(stts.size() - 8, 4, be32(u32At(stts, stts.size() - 8) + 1));
        }
        ctts += be32(1) + be32(sample.offset);
        ++offsetRuns;
        reordered = reordered || sample.offset != 0;
        if (sample.key) {
            stss += be32(i + 1);
            ++keys;
        }
        stsz += be32(sample.bytes.size());
        stco += be32(at.value(i));
    }
    QByteArray table = track.stsd + fullBox("stts", 0, 0, be32(runs) + stts);
    if (reordered) {
        table += fullBox("ctts", 0, 0, be32(offsetRuns) + ctts);
    }
    if (keys < quint32(samples.size())) {
        table += fullBox("stss", 0, 0, be32(keys) + stss);
    }
    table += fullBox("stsc", 0, 0, samples.isEmpty() ? be32(0) : be32(1) + be32(1) + be32(1) + be32(1));
    table += fullBox("stsz", 0, 0, be32(0) + be32(samples.size()) + stsz);
    table += fullBox("stco", 0, 0, be32(samples.size()) + stco);
    return plainBox("stbl", table);
}

QByteArray trakBox(const Track& track, const QByteArray& edts, const QByteArray& mdhd,
                   const QByteArray& stbl) {
    return plainBox(
        "trak",
        track.tkhd + edts +
            plainBox("mdia", mdhd + track.hdlr + plainBox("minf", track.mediaHeader + track.dinf + stbl)));
}

// The sample video's pictures played twice over in one track (the second time from a key
// picture of its own), trimmed by an edit list to the second time: a movie whose first 4 s
// were cut away in an editor, which starts 4 s into its track. `gap` bytes lie before the
// second time and after its first 3 s, so that its opening lies far past its file's first
// pictures and the rest of it further still.
QByteArray trimmedMovie(qint64 gap) {
    const QByteArray sample = sampleVideo("product-1.mp4");
    const QList<Track> tracks = tracksOf(sample);
    if (tracks.isEmpty() || !tracks.first().pictures() || tracks.first().samples.size() != 40) {
        return {};
    }
    const Track& video = tracks.first();
    const QList<Sample> samples = video.samples + video.samples;
    quint64 length = 0; // in the track's time scale
    for (const Sample& picture : video.samples) {
        length += picture.duration;
    }
    // The second time's first picture shows at its decoding time plus its composition offset.
    const quint64 start = length + video.samples.first().offset;
    const QByteArray edts =
        plainBox("edts", fullBox("elst", 0, 0,
                                 be32(1) + be32(4000) + be32(start) + be32(0x10000))); // 4 s from `start`
    QByteArray mdhd = video.mdhd;
    mdhd.replace(24, 4, be32(2 * length));
    const auto header = [&](const QList<qint64>& at) {
        return plainBox("moov", partOf(partOf(sample, "moov").body, "mvhd").whole +
                                    trakBox(video, edts, mdhd, sampleTable(video, samples, at)));
    };
    const QByteArray ftyp = partOf(sample, "ftyp").whole;
    const qint64 dataStart = ftyp.size() + header({}).size() + 8;
    QList<qint64> at;
    QByteArray data;
    for (int i = 0; i < samples.size(); ++i) {
        if (i == video.samples.size() || i == video.samples.size() + 30) {
            data += QByteArray(gap, '\0');
        }
        at.append(dataStart + data.size());
        data += samples.at(i).bytes;
    }
    return ftyp + header(at) + plainBox("mdat", data);
}

// The sample video with sound written as a fragmented movie, as screen recorders and
// streaming encoders write one: a header that lists the tracks but no samples (its sample
// tables are empty and an "mvex" box announces the fragments), then a fragment ("moof" and
// its "mdat") for every `seconds` of the movie. The first picture of the movie is `first`
// bytes larger and the first picture of each later fragment `each` bytes larger (a filler
// unit that the decoder skips), so that the fragments have the size of a sharper movie's.
// The sample's 4 s are played `times` over (each time from its key picture).
QByteArray fragmentedMovie(double seconds, quint32 first, quint32 each, int times = 1) {
    const QByteArray source = sampleVideo("product-1.mp4");
    QList<Track> tracks = tracksOf(source);
    if (tracks.size() != 2 || !tracks.first().pictures()) {
        return {};
    }
    for (Track& track : tracks) {
        const QList<Sample> once = track.samples;
        for (int time = 1; time < times; ++time) {
            track.samples += once;
        }
    }
    const QByteArray moovBody = partOf(source, "moov").body;
    QByteArray header = partOf(moovBody, "mvhd").whole;
    QByteArray trex;
    for (const Track& track : tracks) {
        header += trakBox(track, track.edts, track.mdhd, sampleTable(track, {}, {}));
        trex += fullBox("trex", 0, 0, be32(track.id()) + be32(1) + be32(0) + be32(0) + be32(0));
    }
    header += plainBox("mvex", trex);
    QByteArray out = partOf(source, "ftyp").whole + plainBox("moov", header);

    // Each track's samples by fragment: those whose decoding time falls in the fragment's seconds.
    QList<quint64> decodeTime(tracks.size(), 0);
    QList<int> next(tracks.size(), 0);
    for (quint32 fragment = 1;; ++fragment) {
        const double end = seconds * fragment;
        QList<QList<Sample>> taken(tracks.size());
        QList<quint64> base = decodeTime;
        bool any = false;
        for (int t = 0; t < tracks.size(); ++t) {
            const Track& track = tracks.at(t);
            const quint32 scale = u32At(track.mdhd, 20);
            while (next[t] < track.samples.size() && double(decodeTime[t]) / scale < end - 1e-9) {
                Sample sample = track.samples.at(next[t]);
                if (track.pictures() && taken[t].isEmpty()) {
                    const quint32 extra = next[t] == 0 ? first : each;
                    if (extra > 0) {
                        sample.bytes.prepend(fillerUnit(extra));
                    }
                }
                decodeTime[t] += sample.duration;
                taken[t].append(sample);
                ++next[t];
                any = true;
            }
        }
        if (!any) {
            break;
        }
        // The trun's data offsets count from the start of the fragment's moof.
        const auto moof = [&](qint64 moofSize) {
            QByteArray trafs;
            qint64 dataAt = moofSize + 8;
            for (int t = 0; t < tracks.size(); ++t) {
                if (taken[t].isEmpty()) {
                    continue;
                }
                QByteArray entries;
                for (const Sample& sample : taken[t]) {
                    entries += be32(sample.duration) + be32(sample.bytes.size()) +
                               be32(sample.key ? 0x02000000 : 0x01010000) + be32(sample.offset);
                }
                trafs += plainBox(
                    "traf", fullBox("tfhd", 0, 0x020000, be32(tracks.at(t).id())) +
                                fullBox("tfdt", 1, 0, be64(base[t])) +
                                fullBox("trun", 0, 0x000f01, be32(taken[t].size()) + be32(dataAt) + entries));
                for (const Sample& sample : taken[t]) {
                    dataAt += sample.bytes.size();
                }
            }
            return plainBox("moof", fullBox("mfhd", 0, 0, be32(fragment)) + trafs);
        };
        QByteArray data;
        for (const QList<Sample>& samples : taken) {
            for (const Sample& sample : samples) {
                data += sample.bytes;
            }
        }
        out += moof(moof(0).size()) + plainBox("mdat", data);
    }
    return out;
}

// A track of a header of the test's own: its kind, its sample table and its edit list.
QByteArray trackBox(const char* handler, const QByteArray& table, const QByteArray& edts = {}) {
    const QByteArray hdlr = fullBox("hdlr", 0, 0, be32(0) + QByteArray(handler, 4) + QByteArray(13, '\0'));
    return plainBox("trak", edts + plainBox("mdia", hdlr + plainBox("minf", plainBox("stbl", table))));
}

// An empty track of sound that claims 2^32 samples of one size and of no length in time,
// under an edit whose start they never reach: a walk through its samples for the edit's
// start finds no end of its own.
QByteArray endlessTrack(const char* handler = "soun") {
    return trackBox(
        handler,
        fullBox("stsz", 0, 0, be32(1000) + be32(0xffffffff)) +
            fullBox("stts", 0, 0, be32(1) + be32(0xffffffff) + be32(0)) +
            fullBox("stsc", 0, 0, be32(1) + be32(1) + be32(4) + be32(1)) +
            fullBox("stco", 0, 0, be32(1) + be32(5000)),
        plainBox("edts", fullBox("elst", 0, 0, be32(1) + be32(1000) + be32(1000) + be32(0x10000))));
}

// The sample video's header with `count` endless tracks after its own two (or in place of
// its pictures, for sound alone), as a crafted movie may list: its header grows by some
// 150 bytes a track, its pictures and sound stay where they were in the file.
QByteArray manyTracks(const QByteArray& movie, int count) {
    const Part moov = partOf(movie, "moov");
    QByteArray extra;
    for (int i = 0; i < count; ++i) {
        extra += endlessTrack();
    }
    // The chunk offsets of its own tracks move with what follows the header.
    QByteArray body = moov.body;
    for (qsizetype stco = body.indexOf("stco"); stco > 0; stco = body.indexOf("stco", stco + 4)) {
        for (quint32 i = 0; i < u32At(body, stco + 8); ++i) {
            const qsizetype entry = stco + 12 + 4 * i;
            body.replace(entry, 4, be32(u32At(body, entry) + extra.size()));
        }
    }
    const qsizetype at = movie.indexOf(moov.whole);
    return movie.left(at) + plainBox("moov", body + extra) + movie.mid(at + moov.whole.size());
}

// A movie served as a static file by a sample server of the test's own, which can hold it at a
// byte count.
struct ServedMovie {
    explicit ServedMovie(const QByteArray& movie) : server(fixtures.path()) {
        started = writeFile(fixtures.path() + "/static/v.mp4", movie) && server.start();
    }
    QUrl url() const { return QUrl("http://" + server.hostAndPort() + "/v.mp4"); }
    QString file() const { return fixtures.path() + "/static/v.mp4"; }

    QTemporaryDir fixtures;
    FakeServer server;
    bool started = false;
};

// Waits until the player's download of `url` holds `bytes`, then takes in what the download
// handed over by then.
bool downloadedTo(const QUrl& url, qint64 bytes) {
    const bool reached =
        QTest::qWaitFor([&] { return QFileInfo(keptCopy(url) + ".part").size() >= bytes; }, 10000);
    QCoreApplication::processEvents();
    return reached;
}

} // namespace

// What a player opens of a movie that is still on its way, and how it plays: where the start
// of a movie is reckoned to be in, a file read while it grows, and movies played while they
// download (a long one, one whose first picture is large, a fragmented one, a trimmed one).
class MovieStreamTest : public QObject {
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
    }

    // A growing file is opened as soon as its first boxes tell how it is read: held inside its
    // header, the player waits and shows nothing. Then it plays while the rest arrives, and ends
    // once, with every picture shown.
    void growingFile_opensOnceItsStartIsIn() {
        MovieHost host;
        QByteArray movie = paddedVideo(1000 * 1000);
        const qint64 headerEnd = movie.indexOf("mdat") - 4;
        host.setMovie(movie);
        host.setHoldAt(headerEnd - 100);
        listVideo(host.url().toString());
        KnowledgeVideoViewController* screen = open();
        MoviePlayer* player = screen->player();
        QTRY_VERIFY_WITH_TIMEOUT(player->hasEngine(), 30000);
        auto* picture = pictureOf(player);
        QVERIFY(picture);
        int frames = 0;
        connect(sinkOf(picture), &QVideoSink::videoFrameChanged, screen,
                [&frames](const QVideoFrame& frame) { frames += frame.isValid() ? 1 : 0; });
        QSignalSpy finished(player, &MoviePlayer::playbackFinished);
        QTRY_VERIFY(host.holding());
        QVERIFY(downloadedTo(host.url(), headerEnd - 100));
        QVERIFY(!player->isStreaming());
        QVERIFY(!player->isPlaying() || player->isLoading());
        QCOMPARE(frames, 0);

        host.setRate(200 * 1000);
        host.setHoldAt(-1);
        QTRY_VERIFY_WITH_TIMEOUT(player->isStreaming(), 10000);
        QTest::ignoreMessage(QtInfoMsg, "playbackFinished. Reason: Playback Ended");
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QCOMPARE(finished.first().first().value<MoviePlayer::FinishReason>(),
                 MoviePlayer::FinishReason::PlaybackEnded);
        QVERIFY2(frames >= 20 && frames <= 40, qPrintable(QString("%1 frames shown").arg(frames)));
        QTRY_COMPARE(readFile(keptCopy(host.url())), movie);
        QCOMPARE(finished.size(), 1);
    }

    // Reads of a movie still on its way: a read waits for its bytes, wherever it comes from, and
    // never comes back short (the engine would take that for the movie's end); an abandoned read
    // ends at once with an error; the end of a whole movie reads as its end, a broken-off one as
    // an error.
    void growingFile_reads_data() {
        QTest::addColumn<QString>("state"); // "arriving", "abandoned", "whole", "broken"
        QTest::addColumn<qint64>("at");
        QTest::addColumn<qint64>("read");
        QTest::newRow("a read waits for bytes on their way") << "arriving" << qint64(150) << qint64(100);
        QTest::newRow("an abandoned read: an error") << "abandoned" << qint64(150) << qint64(-1);
        QTest::newRow("the end of a whole movie") << "whole" << qint64(300) << qint64(0);
        QTest::newRow("past a broken-off download: an error") << "broken" << qint64(150) << qint64(-1);
    }

    void growingFile_reads() {
        QFETCH(QString, state);
        QFETCH(qint64, at);
        QFETCH(qint64, read);
        QTemporaryDir folder;
        const QString path = folder.filePath("movie.part");
        QVERIFY(writeFile(path, QByteArray(300, 'm')));
        auto arrival = std::make_shared<MovieArrival>(path);
        arrival->setExpected(state == "whole" ? 300 : 400);
        arrival->arrived(state == "whole" ? 300 : 100);
        if (state == "whole") {
            arrival->finish(true);
        } else if (state == "broken") {
            arrival->finish(false);
        }
        MovieStreamDevice device(arrival);
        QVERIFY(device.open(QIODevice::ReadOnly));
        QVERIFY(device.seek(at));
        char buffer[100];
        std::atomic<qint64> got{-2};
        std::thread engine([&] { got = device.read(buffer, sizeof(buffer)); });
        if (state == "arriving" || state == "abandoned") {
            // The read waits: nothing comes back while the bytes are missing.
            QTest::qWait(100);
            QCOMPARE(got.load(), qint64(-2));
            if (state == "arriving") {
                arrival->arrived(300);
            } else {
                device.abandon();
            }
        }
        engine.join();
        QCOMPARE(got.load(), read);
    }

    // How the engine reads a movie that is still downloading, from the boxes that have arrived:
    // in place (its reads wait for their bytes), in order (a fragmented movie, through a pipe), or
    // only once whole (an unknown size). Sizes read from the file may be as large as their 64-bit
    // fields hold; the reading stays within range (the sanitizer build stops on an overflow), and
    // takes a few milliseconds whatever the header claims.
    void layout_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("reading"); // "not yet", "in place", "in order", "whole"
        QTest::addColumn<bool>("pictures");
        QTest::addColumn<qint64>("lengthMs");
        constexpr qint64 big = 10 * 1000 * 1000;
        constexpr qint64 top = std::numeric_limits<qint64>::max();
        const QByteArray ftyp = box("ftyp", 24);
        const QByteArray empty = fullBox("stts", 0, 0, be32(0)) + fullBox("stsc", 0, 0, be32(0)) +
                                 fullBox("stsz", 0, 0, be32(0) + be32(0)) + fullBox("stco", 0, 0, be32(0));
        // A movie header (version 0) of `length` units at `scale` a second.
        const auto mvhd = [](quint32 scale, quint32 length) {
            return fullBox("mvhd", 0, 0,
                           be32(0) + be32(0) + be32(scale) + be32(length) + QByteArray(80, '\0'));
        };
        const auto mvex = [](const QByteArray& more) {
            return plainBox("mvex",
                            more + fullBox("trex", 0, 0, be32(1) + be32(1) + be32(0) + be32(0) + be32(0)));
        };
        const QByteArray sample = sampleVideo("product-1.mp4");
        QTest::newRow("the sample video, header first")
            << sample << big << "in place" << true << qint64(4000);
        QTest::newRow("its header not yet whole")
            << sample.left(2000) << big << "not yet" << false << qint64(0);
        QTest::newRow("sound alone") << soundAlone() << big << "in place" << false << qint64(4000);
        QTest::newRow("unknown size") << sample << qint64(-1) << "whole" << false << qint64(0);
        QTest::newRow("too little yet")
            << ftyp + QByteArray(4, '\0') << big << "not yet" << false << qint64(0);
        QTest::newRow("pictures before the header")
            << ftyp + box("mdat", 1000) << big << "in place" << false << qint64(0);
        QTest::newRow("not MP4") << box("RIFF", 100) << big << "in place" << false << qint64(0);
        QTest::newRow("fragmented, its length in the fragments' header")
            << ftyp +
                   plainBox("moov", mvhd(1000, 0) + trackBox("vide", empty) +
                                        mvex(fullBox("mehd", 0, 0, be32(12500)))) +
                   box("moof", 100)
            << big << "in order" << true << qint64(12500);
        QTest::newRow("fragmented, its length in the movie's header")
            << ftyp + plainBox("moov", mvhd(600, 6000) + trackBox("soun", empty) + mvex({})) << big
            << "in order" << false << qint64(10000);
        QTest::newRow("fragmented, no length given")
            << ftyp + plainBox("moov", mvhd(1000, 0) + trackBox("vide", empty) + mvex({})) << big
            << "in order" << true << qint64(0);
        QTest::newRow("fragmented, an unknown length")
            << ftyp + plainBox("moov", mvhd(1000, 0xffffffff) + trackBox("vide", empty) + mvex({})) << big
            << "in order" << true << qint64(0);
        QTest::newRow("a header said to run past the end")
            << ftyp + largeBox("moov", quint64(top)) << big << "not yet" << false << qint64(0);
        QTest::newRow("a box said to run past the end")
            << ftyp + largeBox("free", quint64(top - 8)) << big << "in place" << false << qint64(0);
        QTest::newRow("a size past the signed range")
            << ftyp + largeBox("free", ~quint64(0)) << big << "in place" << false << qint64(0);
        QTest::newRow("the largest movie, a box to its end")
            << ftyp + largeBox("free", quint64(top)) << top << "in place" << false << qint64(0);
        QTest::newRow("the largest movie, a header to its end")
            << ftyp + largeBox("moov", quint64(top - 24)) << top << "not yet" << false << qint64(0);
        QTest::newRow("the header near the end, all in")
            << ftyp + plainBox("moov", trackBox("vide", empty))
            << qint64(ftyp.size() + 8 + trackBox("vide", empty).size()) << "in place" << true << qint64(0);
        // A header that claims more than it holds: its tracks' kinds are read, no sample table.
        QTest::newRow("pictures, sound and 990 tracks of samples without end")
            << manyTracks(sample, 990) << big << "in place" << true << qint64(4000);
        QByteArray boxes;
        for (int i = 0; i < 5000; ++i) {
            boxes += box("free", 8);
        }
        QTest::newRow("a track of pictures after 5000 boxes")
            << ftyp + plainBox("moov", boxes + trackBox("soun", empty) + trackBox("vide", empty)) << big
            << "in place" << true << qint64(0);
    }

    void layout() {
        QFETCH(QByteArray, head);
        QFETCH(qint64, total);
        QFETCH(QString, reading);
        QFETCH(bool, pictures);
        QFETCH(qint64, lengthMs);
        QBuffer file(&head);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QElapsedTimer clock;
        clock.start();
        MovieLayout layout;
        const MovieLayout::Reading read = layout.read(file, head.size(), total);
        const qint64 took = clock.elapsed();
        QVERIFY2(took < kJudgedWithin, qPrintable(QString("judged in %1 ms").arg(took)));
        const QHash<MovieLayout::Reading, QString> names{{MovieLayout::Reading::NotYet, "not yet"},
                                                         {MovieLayout::Reading::InPlace, "in place"},
                                                         {MovieLayout::Reading::InOrder, "in order"},
                                                         {MovieLayout::Reading::Whole, "whole"}};
        QCOMPARE(names.value(read), reading);
        QCOMPARE(layout.listsPictures(), pictures);
        QCOMPARE(layout.lengthMs(), lengthMs);
    }

    // Read as the download reads it, a piece at a time: each box's head is read once, and the
    // header once it is whole, whatever the number of pieces.
    void layout_readsEachBoxOnce() {
        const QByteArray ftyp = box("ftyp", 24);
        QByteArray boxes;
        for (int i = 0; i < 2000; ++i) {
            boxes += box("free", 8);
        }
        const QByteArray empty = fullBox("stsz", 0, 0, be32(0) + be32(0));
        QByteArray movie =
            ftyp + boxes +
            plainBox("moov", boxes + trackBox("vide", empty) + plainBox("mvex", QByteArray())) +
            box("moof", 1000);
        // Counts what is read of the file.
        class Counting : public QBuffer {
        public:
            using QBuffer::QBuffer;
            qint64 bytes = 0;

        protected:
            qint64 readData(char* data, qint64 size) override {
                const qint64 got = QBuffer::readData(data, size);
                bytes += std::max<qint64>(got, 0);
                return got;
            }
        } file(&movie);
        QVERIFY(file.open(QIODevice::ReadOnly));
        MovieLayout layout;
        MovieLayout::Reading read = MovieLayout::Reading::NotYet;
        for (qint64 present = 16; present <= movie.size() && read == MovieLayout::Reading::NotYet;
             present += 16) {
            read = layout.read(file, present, movie.size() * 2);
        }
        QCOMPARE(read, MovieLayout::Reading::InOrder);
        QVERIFY(layout.listsPictures());
        // 4002 heads of 16 bytes at most, and the header's 2000 boxes read in blocks once.
        QVERIFY2(file.bytes < 4002 * 16 + 2 * movie.size(), qPrintable(QString::number(file.bytes)));
    }

    // Whether a whole movie's header lists a track of pictures, as the player asks on the GUI thread
    // of a movie that showed none: by the tracks' kinds alone, wherever a track lies in its header,
    // in a few milliseconds whatever the header claims of its samples.
    void listsPictures_data() {
        QTest::addColumn<QByteArray>("movie");
        QTest::addColumn<bool>("pictures");
        const QByteArray ftyp = box("ftyp", 24);
        const QByteArray empty = fullBox("stts", 0, 0, be32(0)) + fullBox("stsc", 0, 0, be32(0)) +
                                 fullBox("stsz", 0, 0, be32(0) + be32(0)) + fullBox("stco", 0, 0, be32(0));
        QByteArray boxes;
        for (int i = 0; i < 5000; ++i) {
            boxes += box("free", 8);
        }
        QTest::newRow("the sample video") << sampleVideo("product-1.mp4") << true;
        QTest::newRow("sound alone") << soundAlone() << false;
        QTest::newRow("sound alone and 990 tracks of samples without end")
            << manyTracks(soundAlone(), 990) << false;
        QTest::newRow("pictures, sound and 990 tracks of samples without end")
            << manyTracks(sampleVideo("product-1.mp4"), 990) << true;
        QTest::newRow("a track of pictures after 5000 boxes")
            << ftyp + plainBox("moov", boxes + trackBox("soun", empty) + trackBox("vide", empty)) << true;
        const QByteArray hdlr = fullBox("hdlr", 0, 0, be32(0) + QByteArray("vide") + QByteArray(13, '\0'));
        QTest::newRow("a handler of pictures after 5000 boxes of its track")
            << ftyp + plainBox("moov", plainBox("trak", boxes + plainBox("mdia", boxes + hdlr))) << true;
        QTest::newRow("the header after the pictures")
            << ftyp + box("mdat", 1000) + plainBox("moov", trackBox("vide", empty)) << true;
        QTest::newRow("not MP4") << box("RIFF", 100) + plainBox("moov", trackBox("vide", empty)) << false;
    }

    void listsPictures() {
        QFETCH(QByteArray, movie);
        QFETCH(bool, pictures);
        QTemporaryDir folder;
        const QString path = folder.filePath("movie.mp4");
        QVERIFY(writeFile(path, movie));
        QElapsedTimer clock;
        clock.start();
        const bool listed = movieFileListsPictures(path);
        const qint64 took = clock.elapsed();
        QVERIFY2(took < kJudgedWithin, qPrintable(QString("read in %1 ms").arg(took)));
        QCOMPARE(listed, pictures);
    }

    // A long video plays once its start is in, while the rest still arrives, and
    // the window paints on. The download is held inside the pictures until the
    // test lets it go, so that what is checked while it downloads does not depend
    // on how fast the machine decodes: the first picture comes while the video
    // still downloads, a stop then returns without waiting for the missing bytes
    // (the stall limit is the application's own, a minute), and a play starts it
    // again; let go, it plays to its end and is kept whole.
    void longVideo_playsWhileItDownloads() {
        const auto stallLimit = TestEnvironment::serverStallLimit();
        MovieHost host;
        QByteArray movie = gappedVideo(600 * 1000);
        host.setMovie(movie);
        host.setHoldAt(kInsideTheGap);

        auto* player = new MoviePlayer(stage.get());
        player->setGeometry(7, 31, 662, 368);
        player->show();
        QTRY_VERIFY_WITH_TIMEOUT(player->hasEngine(), 30000);
        auto* picture = pictureOf(player);
        QVERIFY(picture);
        bool framed = false;
        bool downloadingAtFirstFrame = false;
        connect(sinkOf(picture), &QVideoSink::videoFrameChanged, player, [&](const QVideoFrame& frame) {
            if (frame.isValid() && !framed) {
                framed = true;
                downloadingAtFirstFrame = player->isStreaming() && host.holding();
            }
        });
        int paints = 0;
        PaintWatch watch(stage.get(), [&] { ++paints; });
        QSignalSpy finished(player, &MoviePlayer::playbackFinished);
        player->setContentUrl(host.url());
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(framed, 30000);
        QVERIFY(downloadingAtFirstFrame);
        // It plays on to where its pictures are missing.
        QTRY_VERIFY_WITH_TIMEOUT(player->currentPlaybackTime() > 500, 30000);
        QVERIFY(host.holding());
        for (int round = 0; round < 3; ++round) {
            const int before = paints;
            stage->update();
            QTRY_VERIFY_WITH_TIMEOUT(paints > before, 10000);
        }

        QElapsedTimer stopping;
        stopping.start();
        player->stop();
        QVERIFY2(stopping.elapsed() < 5000,
                 qPrintable(QString("the stop took %1 ms").arg(stopping.elapsed())));
        QVERIFY(!player->isPlaying());
        QVERIFY(host.holding()); // the download is still held: the stop did not wait for it
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 30000);

        host.setHoldAt(-1);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        QCOMPARE(finished.first().first().value<MoviePlayer::FinishReason>(),
                 MoviePlayer::FinishReason::PlaybackEnded);
        QTRY_VERIFY_WITH_TIMEOUT(!player->isStreaming(), 30000);
        QTRY_COMPARE(readFile(keptCopy(host.url())), movie);
        delete player;
    }

    // A video whose first picture is large (the sharp key frame of a large video) opens once that
    // picture is in, while the rest still downloads. Held at its header and a little, it shows
    // nothing and tells no end; held past its first picture, its first picture shows, one the whole
    // file shows too (an
    // opening that met that picture cut short shows a decoder's guess, or nothing); let go, it
    // plays to its end, told once, and ▶ then plays it again from its kept file, with no second
    // download.
    void largeFirstPicture_showsOnceItIsIn() {
        const auto stallLimit = TestEnvironment::serverStallLimit(); // the holds are no stall
        const QByteArray movie = largeFirstPicture(gappedVideo(1000 * 1000), 600 * 1000);
        QVERIFY(!movie.isEmpty());
        const qint64 headerEnd = movie.indexOf("mdat") - 4;
        const qint64 pictureEnd = headerEnd + 8 + 600 * 1000 + 2555; // the sample video's first picture
        // Its first picture and the first seconds after it are in; the gap after them is held.
        const qint64 start = pictureEnd + 280 * 1000;

        ServedMovie served(movie);
        QVERIFY(served.started);
        FakeServer& own = served.server;
        own.holdStaticAt(headerEnd + 64 * 1024);
        const QUrl url = served.url();

        const auto player = playerWithEngine(stage.get());
        QVERIFY(player->hasEngine());
        auto* picture = pictureOf(player.get());
        int frames = 0;
        bool streamingAtFirstFrame = false;
        int finishedAtFirstFrame = -1;
        QByteArray firstPicture;
        // Every picture the plays of the whole file showed. A busy machine may drop a picture here or
        // there, so the whole file is played twice: before the download and from its kept copy after.
        QSet<QByteArray> wholeFile;
        bool playsWholeFile = false;
        QSignalSpy finished(player.get(), &MoviePlayer::playbackFinished);
        connect(sinkOf(picture), &QVideoSink::videoFrameChanged, player.get(), [&](const QVideoFrame& frame) {
            if (frame.isValid() && playsWholeFile) {
                wholeFile.insert(lumaOf(frame));
            }
            if (frame.isValid() && frames++ == 0) {
                streamingAtFirstFrame = player->isStreaming();
                finishedAtFirstFrame = int(finished.size());
                firstPicture = lumaOf(frame);
            }
        });
        playsWholeFile = true;
        player->setContentUrl(QUrl::fromLocalFile(served.file()));
        player->play();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        playsWholeFile = false;
        QVERIFY(!wholeFile.isEmpty());
        player->stop();
        finished.clear();

        player->setContentUrl(url);
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(own.holdsStatic(), 10000);
        // The frames of the file's play come through the event loop: one decoded before its
        // stop may arrive after it. The new movie unloaded the file's; what the file's play
        // sent is in by now, and no frame counted from here on is the file's.
        QCoreApplication::sendPostedEvents();
        frames = 0;
        QVERIFY(player->isLoading());
        // Then held half way through its first picture: the engine has the movie, and waits.
        const qint64 half = (headerEnd + pictureEnd) / 2;
        own.holdStaticAt(half);
        QVERIFY(downloadedTo(url, half));
        QVERIFY(player->isLoading());
        QVERIFY(finished.isEmpty());
        QCOMPARE(frames, 0);

        own.holdStaticAt(start);
        QTRY_VERIFY_WITH_TIMEOUT(frames > 0, 30000);
        QVERIFY(!firstPicture.isEmpty());
        QVERIFY(streamingAtFirstFrame); // the rest is still held at the server
        QCOMPARE(finishedAtFirstFrame, 0);
        QVERIFY(!player->isLoading());

        own.release();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        QCOMPARE(finished.first().first().value<MoviePlayer::FinishReason>(),
                 MoviePlayer::FinishReason::PlaybackEnded);
        // 4 seconds at 10 frames a second; a busy machine may drop a few.
        QVERIFY2(frames >= 20, qPrintable(QString("%1 frames shown").arg(frames)));
        QTRY_COMPARE(readFile(keptCopy(url)), movie);

        const int before = frames;
        auto* play = player->findChild<QToolButton*>("moviePlayButton");
        QVERIFY(play);
        playsWholeFile = true;
        play->click();
        QTRY_VERIFY_WITH_TIMEOUT(frames > before, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 60000);
        // The first picture shown while the rest was held is one of the movie's own.
        QVERIFY2(wholeFile.contains(firstPicture),
                 qPrintable(QString("not among the %1 pictures of the whole file").arg(wholeFile.size())));
        const QList<FakeServer::Request> sent = own.requests();
        QCOMPARE(std::count_if(sent.cbegin(), sent.cend(),
                               [](const FakeServer::Request& r) { return r.path == "/v.mp4"; }),
                 1);
    }

    // A fragmented movie (its samples in fragments after a header that lists none) is read in
    // order while it downloads: held inside its first fragment, it shows nothing and tells no end;
    // held before its last fragment, its first picture shows while the rest waits at the server;
    // let go at less than it plays, it shows every picture once (10 a second; the picture's sink
    // drops a few on a busy machine, so four in five count) and one end is told after the last.
    // Paused while it downloads, it stays paused across the end of its download, and plays on from
    // where it stood. Once whole it plays again from its start, and its position moves, from its
    // kept file, with no second download.
    void fragmentedMovie_playsWhileItDownloads_data() {
        QTest::addColumn<QByteArray>("movie");
        QTest::addColumn<int>("length"); // ms
        QTest::addColumn<bool>("paused");
        QTest::newRow("a first fragment larger than 1 MB")
            << fragmentedMovie(1.0, 1050 * 1000, 300 * 1000) << 4000 << false;
        QTest::newRow("fragments of half a second, 12 s")
            << fragmentedMovie(0.5, 0, 100 * 1000, 3) << 12000 << false;
        QTest::newRow("paused across the end of its download")
            << fragmentedMovie(0.5, 0, 100 * 1000, 3) << 12000 << true;
    }

    void fragmentedMovie_playsWhileItDownloads() {
        QFETCH(QByteArray, movie);
        QFETCH(int, length);
        QFETCH(bool, paused);
        const int pictures = length / 100;
        QVERIFY(!movie.isEmpty());
        const auto stallLimit = TestEnvironment::serverStallLimit(); // the holds are no stall
        const qint64 inFirstFragment = movie.indexOf("moof") + 200;
        const qint64 lastFragment = movie.lastIndexOf("moof") - 4;
        ServedMovie served(movie);
        QVERIFY(served.started);
        served.server.holdStaticAt(inFirstFragment);

        const auto player = playerWithEngine(stage.get());
        QVERIFY(player->hasEngine());
        QSignalSpy finished(player.get(), &MoviePlayer::playbackFinished);
        int frames = 0;
        qsizetype endsBeforeLastFrame = -1;
        connect(sinkOf(pictureOf(player.get())), &QVideoSink::videoFrameChanged, player.get(),
                [&](const QVideoFrame& frame) {
                    if (frame.isValid()) {
                        ++frames;
                        endsBeforeLastFrame = finished.size();
                    }
                });
        player->setContentUrl(served.url());
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(served.server.holdsStatic(), 10000);
        QVERIFY(downloadedTo(served.url(), inFirstFragment));
        QVERIFY(player->isLoading());
        QVERIFY(finished.isEmpty());
        QCOMPARE(frames, 0);

        served.server.holdStaticAt(lastFragment);
        QTRY_VERIFY_WITH_TIMEOUT(frames > 0, 30000);
        QVERIFY(served.server.holdsStatic()); // its last fragment is still at the server
        QVERIFY(player->isStreaming());
        QVERIFY(finished.isEmpty());

        if (paused) {
            QTRY_VERIFY_WITH_TIMEOUT(player->currentPlaybackTime() > 1000, 20000);
            auto* play = player->findChild<QToolButton*>("moviePlayButton");
            QVERIFY(play);
            play->click(); // a pause
            QTRY_VERIFY(!player->isPlaying());
            const qint64 stood = player->currentPlaybackTime();
            const int shown = frames;
            served.server.release();
            QTRY_VERIFY_WITH_TIMEOUT(!player->isStreaming(), 30000); // the download's outcome is in
            QTRY_COMPARE(readFile(keptCopy(served.url())), movie);
            QCoreApplication::processEvents();
            QVERIFY(!player->isPlaying());
            QCOMPARE(player->currentPlaybackTime(), stood);
            QVERIFY2(frames <= shown + 1,
                     qPrintable(QString("%1 pictures after the pause").arg(frames - shown)));
            play->click();
            QTRY_VERIFY_WITH_TIMEOUT(player->currentPlaybackTime() > stood + 500, 20000);
        } else {
            served.server.setStaticRate(150 * 1000); // less than the 200 KB a second it plays
            served.server.release();
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        QCOMPARE(finished.first().first().value<MoviePlayer::FinishReason>(),
                 MoviePlayer::FinishReason::PlaybackEnded);
        QCOMPARE(endsBeforeLastFrame, 0);
        // Every picture once: none shown twice, none skipped but a few the sink drops.
        QVERIFY2(frames >= pictures * 4 / 5 && frames <= pictures,
                 qPrintable(QString("%1 of %2 pictures shown").arg(frames).arg(pictures)));
        QTRY_COMPARE(readFile(keptCopy(served.url())), movie);
        QCOMPARE(finished.size(), 1);
        QVERIFY(!player->isLoading());

        // Played again, it starts from its kept file, from its start; moved, it plays on from there
        // to its end.
        frames = 0;
        qint64 replayedFrom = -1;
        connect(sinkOf(pictureOf(player.get())), &QVideoSink::videoFrameChanged, player.get(),
                [&](const QVideoFrame& frame) {
                    if (frame.isValid() && replayedFrom < 0) {
                        replayedFrom = frame.startTime() / 1000;
                    }
                });
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(frames > 0 && player->currentPlaybackTime() > 0, 20000);
        QVERIFY2(replayedFrom >= 0 && replayedFrom < 1000,
                 qPrintable(QString("from %1 ms").arg(replayedFrom)));
        auto* position = player->findChild<QSlider*>("moviePosition");
        QVERIFY(position);
        QVERIFY(position->isEnabled());
        // Played on from where it stood, it could not stand half a second before its end so soon.
        const qint64 before = player->currentPlaybackTime();
        QElapsedTimer moving;
        moving.start();
        position->setSliderDown(true);
        position->setSliderPosition(length - 500);
        position->setSliderDown(false);
        QTRY_VERIFY_WITH_TIMEOUT(player->currentPlaybackTime() >= length - 500, 10000);
        QVERIFY2(moving.elapsed() < length - 500 - before,
                 qPrintable(QString("at %1 ms after %2 ms").arg(before).arg(moving.elapsed())));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 30000);
        QCOMPARE(finished.last().first().value<MoviePlayer::FinishReason>(),
                 MoviePlayer::FinishReason::PlaybackEnded);
        const QList<FakeServer::Request> sent = served.server.requests();
        QCOMPARE(std::count_if(sent.cbegin(), sent.cend(),
                               [](const FakeServer::Request& r) { return r.path == "/v.mp4"; }),
                 1);
    }

    // A fragmented movie whose download breaks off after some fragments shows what was in, then
    // tells the failure, never an end.
    void fragmentedMovie_cutShort_showsThenFails() {
        const QByteArray movie = fragmentedMovie(0.5, 0, 200 * 1000);
        QVERIFY(!movie.isEmpty());
        const auto stallLimit = TestEnvironment::serverStallLimit(); // the hold is no stall
        // Its first seconds (each fragment 200 KB and half a second) are in; the rest is held.
        const qint64 start = movie.indexOf("moof", 1000 * 1000) - 4;
        QVERIFY2(start > 0 && start < movie.size() - 150 * 1000, qPrintable(QString::number(start)));
        MovieHost host;
        host.setMovie(movie);
        host.setHoldAt(start);

        const auto player = playerWithEngine(stage.get());
        QVERIFY(player->hasEngine());
        QSignalSpy finished(player.get(), &MoviePlayer::playbackFinished);
        int frames = 0;
        connect(sinkOf(pictureOf(player.get())), &QVideoSink::videoFrameChanged, player.get(),
                [&](const QVideoFrame& frame) { frames += frame.isValid() ? 1 : 0; });
        player->setContentUrl(host.url());
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(frames > 0, 30000);
        QVERIFY(host.holding());
        QVERIFY(finished.isEmpty());

        host.setCutAt(start + 100 * 1000);
        host.setHoldAt(-1);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        QCOMPARE(finished.first().first().value<MoviePlayer::FinishReason>(),
                 MoviePlayer::FinishReason::PlaybackError);
        QTest::qWait(500); // an end told after the failure would come by now
        QCOMPARE(finished.size(), 1);
        QVERIFY(!player->isLoading());
    }

    // A trimmed movie (an edit list starts it 4 s into its track, at a key picture far into the
    // file) opens once the pictures where it starts are in, not its file's first pictures: held
    // between the two, it shows nothing; held just past where it starts, its first picture shows
    // while the rest still downloads; let go, it plays to its end, told once.
    void trimmedMovie_opensWhereItStarts() {
        const auto stallLimit = TestEnvironment::serverStallLimit(); // the holds are no stall
        const QByteArray movie = trimmedMovie(600 * 1000);
        QVERIFY(!movie.isEmpty());
        qint64 firstTime = 0; // the bytes of the pictures played the first time
        const QList<Track> tracks = tracksOf(sampleVideo("product-1.mp4"));
        for (const Sample& sample : tracks.first().samples) {
            firstTime += sample.bytes.size();
        }
        const qint64 trimmedFrom = movie.indexOf("mdat") + 4 + firstTime + 600 * 1000; // where it starts
        // Its first three seconds from where it starts are in, the gap after them held.
        const qint64 start = trimmedFrom + 280 * 1000;
        ServedMovie served(movie);
        QVERIFY(served.started);
        served.server.holdStaticAt(trimmedFrom - 100 * 1000);

        const auto player = playerWithEngine(stage.get());
        QVERIFY(player->hasEngine());
        QSignalSpy finished(player.get(), &MoviePlayer::playbackFinished);
        int frames = 0;
        bool streamingAtFirstFrame = false;
        connect(sinkOf(pictureOf(player.get())), &QVideoSink::videoFrameChanged, player.get(),
                [&](const QVideoFrame& frame) {
                    if (frame.isValid() && frames++ == 0) {
                        streamingAtFirstFrame = player->isStreaming();
                    }
                });
        player->setContentUrl(served.url());
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(served.server.holdsStatic(), 10000);
        QVERIFY(downloadedTo(served.url(), trimmedFrom - 100 * 1000));
        QCOMPARE(frames, 0);
        QVERIFY(player->isLoading());

        served.server.holdStaticAt(start);
        QTRY_VERIFY_WITH_TIMEOUT(frames > 0, 30000);
        QVERIFY(streamingAtFirstFrame); // the rest is still held at the server
        QVERIFY(served.server.holdsStatic());
        QVERIFY(finished.isEmpty());

        served.server.release();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        QCOMPARE(finished.first().first().value<MoviePlayer::FinishReason>(),
                 MoviePlayer::FinishReason::PlaybackEnded);
        // The 40 pictures of its second time; a busy machine may drop a few.
        QVERIFY2(frames >= 20, qPrintable(QString("%1 pictures shown").arg(frames)));
        QTRY_COMPARE(readFile(keptCopy(served.url())), movie);
        QCOMPARE(finished.size(), 1);
    }

private:
    KnowledgeVideoViewController* open() {
        auto* screen = new KnowledgeVideoViewController(stage.get());
        screen->move(285, 0);
        screen->show();
        return screen;
    }

    // The video list holds one video at `address`.
    void listVideo(const QString& address) {
        env.server().setReply("JSONSearch", "QTolvVideoInfo",
                              "[{\"videoName\":\"离线视频\",\"videoUrl\":\"" + address.toUtf8() + "\"}]");
    }

    TestEnvironment env;
    std::unique_ptr<QWidget> stage;
};

QTEST_MAIN(MovieStreamTest)
#include "tst_moviestream.moc"
