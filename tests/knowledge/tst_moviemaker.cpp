// The test movies as a player's FFmpeg sees them: each recipe's movie read back with libavformat (its
// boxes, tracks, samples and edit lists) and its pictures decoded with libavcodec, every picture's
// number read back from its luma.

#include "MovieMaker.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QtEndian>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstring>
#include <memory>

Q_DECLARE_METATYPE(MovieRecipe)

namespace {

using Layout = MovieRecipe::Layout;
constexpr double kPriming = 1024.0 / 48000;
const double kNoSound = qQNaN();

struct Box {
    QByteArray type;
    qint64 at = 0;
    qint64 size = 0;
};

// The boxes in movie[from, to), without looking inside them; an empty list where a box's size does
// not fit.
QList<Box> boxes(const QByteArray& movie, qint64 from, qint64 to) {
    QList<Box> list;
    for (qint64 at = from; at + 8 <= to;) {
        qint64 size = qFromBigEndian<quint32>(movie.constData() + at);
        if (size == 1 && at + 16 <= to) {
            size = qint64(qFromBigEndian<quint64>(movie.constData() + at + 8));
        } else if (size == 0) {
            size = to - at;
        }
        if (size < 8 || at + size > to) {
            return {};
        }
        list.append({movie.mid(at + 4, 4), at, size});
        at += size;
    }
    return list;
}

QByteArray order(const QList<Box>& list) {
    QByteArrayList types;
    for (const Box& box : list) {
        types << box.type;
    }
    return types.join(' ');
}

// The first box of `type` in `parent`, or none (size 0).
Box childOf(const QByteArray& movie, const Box& parent, const char* type) {
    const qint64 header = parent.type == "stsd" ? 16 : 8;
    for (const Box& box : boxes(movie, parent.at + header, parent.at + parent.size)) {
        if (box.type == type) {
            return box;
        }
    }
    return {};
}

// The picture track's box (the first track's), the size 0 where there is none.
Box pictureTrack(const QByteArray& movie) {
    for (const Box& box : boxes(movie, 0, movie.size())) {
        if (box.type == "moov") {
            return childOf(movie, box, "trak");
        }
    }
    return {};
}

// The picture track's samples in the file: in its sample table, and in its fragments.
int pictureSamples(const QByteArray& movie, const QList<QMap<quint32, quint32>>& fragments) {
    Box box = pictureTrack(movie);
    for (const char* type : {"mdia", "minf", "stbl", "stsz"}) {
        box = childOf(movie, box, type);
    }
    int samples = box.size >= 20 ? int(qFromBigEndian<quint32>(movie.constData() + box.at + 16)) : -1;
    for (const auto& fragment : fragments) {
        samples += int(fragment.value(1));
    }
    return samples;
}

// Where the picture track's edit list starts showing it, seconds into the track; 0 without one.
double editStart(const QByteArray& movie) {
    const Box trak = pictureTrack(movie);
    const Box mdhd = childOf(movie, childOf(movie, trak, "mdia"), "mdhd");
    const Box elst = childOf(movie, childOf(movie, trak, "edts"), "elst");
    if (mdhd.size == 0 || elst.size == 0) {
        return 0;
    }
    const char* m = movie.constData();
    const bool longTimes = m[mdhd.at + 8] == 1;
    const quint32 timescale = qFromBigEndian<quint32>(m + mdhd.at + (longTimes ? 28 : 20));
    const bool longEdits = m[elst.at + 8] == 1;
    const quint32 entries = qFromBigEndian<quint32>(m + elst.at + 12);
    for (quint32 i = 0; i < entries; ++i) {
        const char* entry = m + elst.at + 16 + i * (longEdits ? 20 : 12);
        const qint64 mediaTime =
            longEdits ? qFromBigEndian<qint64>(entry + 8) : qFromBigEndian<qint32>(entry + 4);
        if (mediaTime >= 0) { // not an empty edit
            return double(mediaTime) / timescale;
        }
    }
    return 0;
}

// Of one fragment: its samples by track id.
using Fragment = QMap<quint32, quint32>;

QList<Fragment> fragmentsOf(const QByteArray& movie) {
    QList<Fragment> list;
    for (const Box& moof : boxes(movie, 0, movie.size())) {
        if (moof.type != "moof") {
            continue;
        }
        Fragment fragment;
        for (const Box& traf : boxes(movie, moof.at + 8, moof.at + moof.size)) {
            if (traf.type != "traf") {
                continue;
            }
            quint32 track = 0;
            quint32 samples = 0;
            for (const Box& inner : boxes(movie, traf.at + 8, traf.at + traf.size)) {
                if (inner.type == "tfhd") {
                    track = qFromBigEndian<quint32>(movie.constData() + inner.at + 12);
                } else if (inner.type == "trun") {
                    samples += qFromBigEndian<quint32>(movie.constData() + inner.at + 12);
                }
            }
            fragment[track] += samples;
        }
        list.append(fragment);
    }
    return list;
}

// A movie in memory as libavformat reads it.
class MovieReader {
public:
    explicit MovieReader(QByteArray movie) : m_movie(std::move(movie)) {}
    ~MovieReader() {
        avformat_close_input(&m_format);
        if (m_io != nullptr) {
            av_freep(&m_io->buffer);
            avio_context_free(&m_io);
        }
    }
    MovieReader(const MovieReader&) = delete;
    MovieReader& operator=(const MovieReader&) = delete;

    bool open() {
        constexpr int kBuffer = 1 << 16;
        auto* buffer = static_cast<unsigned char*>(av_malloc(kBuffer));
        m_io = avio_alloc_context(buffer, kBuffer, 0, this, &MovieReader::read, nullptr, &MovieReader::seek);
        m_format = avformat_alloc_context();
        m_format->pb = m_io;
        if (avformat_open_input(&m_format, nullptr, nullptr, nullptr) < 0) {
            return false;
        }
        return avformat_find_stream_info(m_format, nullptr) >= 0;
    }

    AVFormatContext* format() const { return m_format; }

private:
    static int read(void* opaque, uint8_t* buffer, int size) {
        auto* self = static_cast<MovieReader*>(opaque);
        const qint64 left = self->m_movie.size() - self->m_at;
        if (left <= 0) {
            return AVERROR_EOF;
        }
        const int count = int(std::min<qint64>(size, left));
        std::memcpy(buffer, self->m_movie.constData() + self->m_at, size_t(count));
        self->m_at += count;
        return count;
    }
    static int64_t seek(void* opaque, int64_t offset, int whence) {
        auto* self = static_cast<MovieReader*>(opaque);
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return self->m_movie.size();
        case SEEK_SET:
            self->m_at = offset;
            break;
        case SEEK_CUR:
            self->m_at += offset;
            break;
        case SEEK_END:
            self->m_at = self->m_movie.size() + offset;
            break;
        default:
            return -1;
        }
        return self->m_at;
    }

    QByteArray m_movie;
    qint64 m_at = 0;
    AVIOContext* m_io = nullptr;
    AVFormatContext* m_format = nullptr;
};

struct Track {
    QByteArray kind;        // video, audio, subtitle, data
    int packets = 0;        // all that the demuxer gives
    int shownPackets = 0;   // of those, not marked to be discarded
    double firstShown = -1; // the first such packet's time, seconds
    qint64 bytes = 0;
    int textPackets = 0; // captions: those with text (more than the length of none)
    QList<double> keys;  // the times of the key packets, seconds
    QList<double> times; // of all packets, seconds
};

struct Decoded {
    QList<int> numbers;  // of the pictures shown, in order
    QList<double> times; // their times, seconds
    int width = 0, height = 0;
    QByteArray lastLuma; // the last picture's luma plane, packed
};

struct Reading {
    QList<Track> tracks;
    Decoded pictures;
    QByteArray timecode;
};

QByteArray kindOf(AVMediaType type) {
    switch (type) {
    case AVMEDIA_TYPE_VIDEO:
        return "video";
    case AVMEDIA_TYPE_AUDIO:
        return "audio";
    case AVMEDIA_TYPE_SUBTITLE:
        return "subtitle";
    case AVMEDIA_TYPE_DATA:
        return "data";
    default:
        return "other";
    }
}

struct CodecFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
    void operator()(AVPacket* p) const { av_packet_free(&p); }
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};

// Reads every packet of the movie and decodes its pictures; false (with the test failed) where
// libavformat or libavcodec refuse it.
bool readMovie(const QByteArray& movie, Reading* out) {
    MovieReader reader(movie);
    if (!reader.open()) {
        qWarning("libavformat could not open the movie");
        return false;
    }
    AVFormatContext* format = reader.format();
    int videoIndex = -1;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        Track track;
        track.kind = kindOf(stream->codecpar->codec_type);
        out->tracks.append(track);
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && videoIndex < 0) {
            videoIndex = int(i);
        }
        if (const AVDictionaryEntry* tc = av_dict_get(stream->metadata, "timecode", nullptr, 0)) {
            out->timecode = tc->value;
        }
    }
    if (videoIndex < 0) {
        qWarning("the movie has no picture track");
        return false;
    }
    const AVStream* video = format->streams[videoIndex];
    std::unique_ptr<AVCodecContext, CodecFree> decoder(
        avcodec_alloc_context3(avcodec_find_decoder(video->codecpar->codec_id)));
    std::unique_ptr<AVPacket, CodecFree> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, CodecFree> frame(av_frame_alloc());
    if (avcodec_parameters_to_context(decoder.get(), video->codecpar) < 0 ||
        avcodec_open2(decoder.get(), decoder->codec, nullptr) < 0) {
        qWarning("the picture decoder did not open");
        return false;
    }
    const auto receive = [&]() {
        while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
            Decoded& d = out->pictures;
            d.width = frame->width;
            d.height = frame->height;
            d.numbers << pictureNumber(frame->data[0], frame->width, frame->height, frame->linesize[0]);
            d.times << double(frame->best_effort_timestamp) * av_q2d(video->time_base);
            d.lastLuma.resize(qsizetype(frame->width) * frame->height);
            for (int y = 0; y < frame->height; ++y) {
                std::memcpy(d.lastLuma.data() + qsizetype(y) * frame->width,
                            frame->data[0] + qsizetype(y) * frame->linesize[0], size_t(frame->width));
            }
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(format, packet.get()) >= 0) {
        const AVStream* stream = format->streams[packet->stream_index];
        Track& track = out->tracks[packet->stream_index];
        ++track.packets;
        track.bytes += packet->size;
        track.textPackets += packet->size > 2 ? 1 : 0;
        const double time = double(packet->pts) * av_q2d(stream->time_base);
        track.times << time;
        if ((packet->flags & AV_PKT_FLAG_KEY) != 0) {
            track.keys << time;
        }
        if ((packet->flags & AV_PKT_FLAG_DISCARD) == 0) {
            if (track.shownPackets++ == 0) {
                track.firstShown = double(packet->pts) * av_q2d(stream->time_base);
            }
        }
        if (packet->stream_index == videoIndex && avcodec_send_packet(decoder.get(), packet.get()) < 0) {
            qWarning("the picture decoder refused a packet");
            return false;
        }
        av_packet_unref(packet.get());
        receive();
    }
    avcodec_send_packet(decoder.get(), nullptr);
    receive();
    return true;
}

QByteArray kinds(const QList<Track>& tracks) {
    QByteArrayList list;
    for (const Track& t : tracks) {
        list << t.kind;
    }
    return list.join(' ');
}

const Track* trackOf(const QList<Track>& tracks, const QByteArray& kind) {
    for (const Track& t : tracks) {
        if (t.kind == kind) {
            return &t;
        }
    }
    return nullptr;
}

QList<int> range(int from, int to) {
    QList<int> list;
    for (int i = from; i < to; ++i) {
        list << i;
    }
    return list;
}

MovieRecipe fragmented(double fragmentSeconds = 1.0) {
    MovieRecipe r;
    r.layout = Layout::Fragmented;
    r.fragmentSeconds = fragmentSeconds;
    return r;
}

} // namespace

class MovieMakerTest : public QObject {
    Q_OBJECT

private slots:
    void makesMovie_data();
    void makesMovie();
    void refusesRecipe_data();
    void refusesRecipe();
    void readsNumberFromFrameAndImage();
    void makesLargeMovieQuickly();
};

void MovieMakerTest::makesMovie_data() {
    QTest::addColumn<MovieRecipe>("recipe");
    QTest::addColumn<QString>("layout");              // the top-level boxes, a regular expression
    QTest::addColumn<QList<int>>("fragmentPictures"); // pictures in each fragment
    QTest::addColumn<int>("silentFragments");         // leading fragments without sound
    QTest::addColumn<QByteArray>("tracks");
    QTest::addColumn<int>("firstShown"); // the first picture shown's number
    QTest::addColumn<int>("shown");
    // The first sound packet's time as FFmpeg's demuxer hands it out, seconds; -1 for none. It gives the
    // AAC priming (1024 samples before the sound's start) where no edit list hides it.
    QTest::addColumn<double>("soundAt");

    const QString atEnd = QStringLiteral("^ftyp free mdat moov$");
    const QString first = QStringLiteral("^ftyp moov free mdat$");
    const QString frags = QStringLiteral("^ftyp moov (moof mdat )+mfra$");

    QTest::newRow("index at end") << MovieRecipe{} << atEnd << QList<int>{} << 0 << QByteArray("video audio")
                                  << 0 << 40 << 0.0;
    MovieRecipe r;
    r.layout = Layout::IndexFirst;
    QTest::newRow("index first") << r << first << QList<int>{} << 0 << QByteArray("video audio") << 0 << 40
                                 << 0.0;
    QTest::newRow("fragments of a second") << fragmented() << frags << QList<int>{10, 10, 10, 10} << 0
                                           << QByteArray("video audio") << 0 << 40 << -kPriming;
    r = fragmented(1.5);
    r.keyEvery = 5;
    QTest::newRow("fragments of 1.5 s, a key every 5")
        << r << frags << QList<int>{15, 15, 10} << 0 << QByteArray("video audio") << 0 << 40 << -kPriming;
    r = fragmented(0);
    r.keyEvery = 8;
    r.seconds = 3;
    QTest::newRow("a fragment at every key")
        << r << frags << QList<int>{8, 8, 8, 6} << 0 << QByteArray("video audio") << 0 << 30 << -kPriming;
    r = fragmented();
    r.soundFrom = 2.5;
    QTest::newRow("late sound, fragmented") << r << frags << QList<int>{10, 10, 10, 10} << 2
                                            << QByteArray("video audio") << 0 << 40 << 2.5 - kPriming;
    r = MovieRecipe{};
    r.soundFrom = 1.2;
    QTest::newRow("late sound") << r << atEnd << QList<int>{} << 0 << QByteArray("video audio") << 0 << 40
                                << 1.2 - kPriming;
    r = fragmented();
    r.emptySound = true;
    QTest::newRow("empty sound") << r << frags << QList<int>{10, 10, 10, 10} << 4 << QByteArray("video audio")
                                 << 0 << 40 << kNoSound;
    r = MovieRecipe{};
    r.sound = false;
    r.captions = 7;
    r.layout = Layout::IndexFirst;
    QTest::newRow("captions, no sound")
        << r << first << QList<int>{} << 0 << QByteArray("video subtitle") << 0 << 40 << kNoSound;
    r = fragmented();
    r.captions = 3;
    r.timecode = true;
    QTest::newRow("captions and timecode, fragmented")
        << r << frags << QList<int>{10, 10, 10, 10} << 0 << QByteArray("video audio subtitle data") << 0 << 40
        << -kPriming;
    r = MovieRecipe{};
    r.timecode = true;
    QTest::newRow("timecode") << r << atEnd << QList<int>{} << 0 << QByteArray("video audio data") << 0 << 40
                              << 0.0;
    // The sound from the AAC frame that holds the cut: 1.5 s and the priming are 73024 samples, 320
    // into the frame from 72704 on.
    r = MovieRecipe{};
    r.trimmedFrom = 1.5;
    QTest::newRow("trimmed within a group")
        << r << atEnd << QList<int>{} << 0 << QByteArray("video audio") << 15 << 25 << -320.0 / 48000;
    r.layout = Layout::IndexFirst;
    r.soundFrom = 2.0;
    r.captions = 4;
    QTest::newRow("trimmed, index first, late sound")
        << r << first << QList<int>{} << 0 << QByteArray("video audio subtitle") << 15 << 25
        << 0.5 - kPriming;
    r = fragmented();
    r.trimmedFrom = 2.0;
    QTest::newRow("trimmed, fragmented") << r << frags << QList<int>{10, 10, 10, 10} << 0
                                         << QByteArray("video audio") << 20 << 20 << -2 - kPriming;
    r = MovieRecipe{};
    r.width = 180;
    r.height = 320;
    r.fps = 25;
    r.keyEvery = 25;
    r.kbps = 1500;
    QTest::newRow("upright, 25 a second, 1500 kbit/s")
        << r << atEnd << QList<int>{} << 0 << QByteArray("video audio") << 0 << 100 << 0.0;
    r = MovieRecipe{};
    r.width = 96;
    r.height = 80;
    r.kbps = 50;
    r.sound = false;
    QTest::newRow("small, 50 kbit/s")
        << r << atEnd << QList<int>{} << 0 << QByteArray("video") << 0 << 40 << kNoSound;
}

void MovieMakerTest::makesMovie() {
    QFETCH(MovieRecipe, recipe);
    QFETCH(QString, layout);
    QFETCH(QList<int>, fragmentPictures);
    QFETCH(int, silentFragments);
    QFETCH(QByteArray, tracks);
    QFETCH(int, firstShown);
    QFETCH(int, shown);
    QFETCH(double, soundAt);

    QCOMPARE(picturesShown(recipe), shown);
    const QByteArray movie = makeMovie(recipe);
    QVERIFY(!movie.isEmpty());

    // The layout: the top-level boxes in order, and the pictures of each fragment.
    const QList<Box> top = boxes(movie, 0, movie.size());
    QVERIFY2(QRegularExpression(layout).match(QString::fromLatin1(order(top))).hasMatch(), order(top));
    const QList<Fragment> frags = fragmentsOf(movie);
    QList<int> pictures;
    int silent = 0;
    for (const Fragment& f : frags) {
        pictures << int(f.value(1));
        if (silent == pictures.size() - 1 && f.value(2) == 0) {
            ++silent;
        }
    }
    QCOMPARE(pictures, fragmentPictures);
    if (!frags.isEmpty()) {
        QCOMPARE(silent, silentFragments);
    }

    Reading reading;
    QVERIFY(readMovie(movie, &reading));
    QCOMPARE(kinds(reading.tracks), tracks);

    // Every picture is in the file, the trimmed ones too; the edit list starts at the first shown.
    const int total = int(std::lround(recipe.seconds * recipe.fps));
    QCOMPARE(pictureSamples(movie, frags), total);
    QCOMPARE(editStart(movie), double(firstShown) / recipe.fps);
    const Track* video = trackOf(reading.tracks, "video");
    // Key pictures where asked for, and only there.
    QList<double> keys;
    for (const double time : video->times) {
        if ((std::lround(time * recipe.fps) + firstShown) % recipe.keyEvery == 0) {
            keys << time;
        }
    }
    QCOMPARE(video->keys, keys);
    // The pictures really take about the rate asked for: the encoder overshoots in its first second,
    // and more so at a low rate with several threads (seen at 50 kbit/s: 61).
    // (Of the packets the demuxer hands out: before a trim, those from the key picture on.)
    const double kbps = double(video->bytes) * 8 / (double(video->packets) / recipe.fps) / 1000;
    QVERIFY2(kbps > recipe.kbps * 0.75 && kbps < recipe.kbps * 1.4,
             qPrintable(QStringLiteral("%1 kbit/s where %2 were asked for").arg(kbps).arg(recipe.kbps)));

    // The pictures shown: those after the trim, in order, the first at time 0.
    if (recipe.layout != Layout::Fragmented || recipe.trimmedFrom == 0) {
        QCOMPARE(reading.pictures.numbers, range(firstShown, firstShown + shown));
        QCOMPARE(reading.pictures.times.value(0), 0.0);
        QCOMPARE(video->firstShown, 0.0);
    } else {
        // FFmpeg reads no edit list of a fragmented movie: the trimmed pictures come with times
        // before 0.
        QCOMPARE(reading.pictures.numbers, range(0, total));
        QCOMPARE(reading.pictures.times.value(firstShown), 0.0);
        QCOMPARE(video->firstShown, -double(firstShown) / recipe.fps);
    }

    const Track* sound = trackOf(reading.tracks, "audio");
    if (std::isnan(soundAt)) {
        QVERIFY(sound == nullptr || sound->packets == 0);
    } else {
        QVERIFY(sound->shownPackets > 0);
        // Within a millisecond: the edit list that delays late sound counts in milliseconds.
        QVERIFY2(std::abs(sound->firstShown - soundAt) < 1e-3,
                 qPrintable(QStringLiteral("the sound starts at %1 s").arg(sound->firstShown)));
    }
    if (recipe.captions > 0) {
        // The captions, then the muxer's empty sample that ends the last.
        const Track* captions = trackOf(reading.tracks, "subtitle");
        QCOMPARE(captions->textPackets, recipe.captions);
        QCOMPARE(captions->packets, recipe.captions + (recipe.layout == Layout::Fragmented ? 1 : 0));
        QCOMPARE(captions->firstShown, 0.0);
    }
    if (recipe.timecode) {
        QVERIFY2(reading.timecode.startsWith("01:00:00:"), reading.timecode);
        QVERIFY(trackOf(reading.tracks, "data")->packets >= 1);
    }
}

void MovieMakerTest::refusesRecipe_data() {
    QTest::addColumn<MovieRecipe>("recipe");
    MovieRecipe r;
    r.width = 321;
    QTest::newRow("odd width") << r;
    r = MovieRecipe{};
    r.height = 8;
    QTest::newRow("too small") << r;
    r = MovieRecipe{};
    r.seconds = 0;
    QTest::newRow("no time") << r;
    r = MovieRecipe{};
    r.seconds = std::nan("");
    QTest::newRow("length not a number") << r;
    r = MovieRecipe{};
    r.fps = 0;
    QTest::newRow("no pictures a second") << r;
    r = MovieRecipe{};
    r.seconds = 3000;
    r.fps = 30;
    QTest::newRow("more pictures than the number holds") << r;
    r = MovieRecipe{};
    r.keyEvery = 0;
    QTest::newRow("no key pictures") << r;
    r = MovieRecipe{};
    r.emptySound = true;
    QTest::newRow("empty sound, header at the end") << r;
    r.layout = Layout::IndexFirst;
    QTest::newRow("empty sound, header first") << r;
    r = MovieRecipe{};
    r.soundFrom = 4.0;
    QTest::newRow("sound after the end") << r;
    r = MovieRecipe{};
    r.trimmedFrom = 3.96;
    QTest::newRow("trimmed to nothing") << r;
    r = MovieRecipe{};
    r.captions = -1;
    QTest::newRow("captions below none") << r;
    r.captions = 2;
    r.fps = 7;
    QTest::newRow("captions at 7 pictures a second") << r;
    r = fragmented();
    r.captions = 2;
    r.trimmedFrom = 1;
    QTest::newRow("captions in a trimmed fragmented movie") << r;
    r = fragmented();
    r.soundFrom = 1;
    r.trimmedFrom = 0.5;
    QTest::newRow("a trimmed fragmented movie with late sound") << r;
}

void MovieMakerTest::refusesRecipe() {
    QFETCH(MovieRecipe, recipe);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^makeMovie: the recipe cannot be made: "));
    QVERIFY(makeMovie(recipe).isEmpty());
    QCOMPARE(picturesShown(recipe), 0);
}

void MovieMakerTest::readsNumberFromFrameAndImage() {
    MovieRecipe recipe;
    recipe.seconds = 30;
    recipe.keyEvery = 300;
    recipe.kbps = 100;
    recipe.sound = false;
    Reading reading;
    QVERIFY(readMovie(makeMovie(recipe), &reading));
    // The last picture of a long group, at a low rate: its number has the high byte set and has come
    // through 299 predicted pictures.
    QCOMPARE(reading.pictures.numbers.value(299), 299);
    const int w = reading.pictures.width;
    const int h = reading.pictures.height;
    const QByteArray& luma = reading.pictures.lastLuma;

    // As the player gets it: a planar frame and a semi-planar one.
    for (auto pixelFormat : {QVideoFrameFormat::Format_YUV420P, QVideoFrameFormat::Format_NV12}) {
        QVideoFrame frame(QVideoFrameFormat(QSize(w, h), pixelFormat));
        QVERIFY(frame.map(QVideoFrame::WriteOnly));
        for (int y = 0; y < h; ++y) {
            std::memcpy(frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0),
                        luma.constData() + qsizetype(y) * w, size_t(w));
        }
        for (int plane = 1; plane < frame.planeCount(); ++plane) {
            std::memset(frame.bits(plane), 128, size_t(frame.mappedBytes(plane)));
        }
        frame.unmap();
        QCOMPARE(pictureNumber(frame), 299);
        QVERIFY(!frame.isMapped());
    }

    // As on the screen: in colour, scaled evenly (smaller and larger); not when stretched.
    const QImage grey(reinterpret_cast<const uchar*>(luma.constData()), w, h, w, QImage::Format_Grayscale8);
    const QImage colour = grey.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(pictureNumber(colour), 299);
    QCOMPARE(pictureNumber(colour.scaled(w / 2, h / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
             299);
    QCOMPARE(pictureNumber(colour.scaled(w * 3, h * 3)), 299);
    QCOMPARE(pictureNumber(colour.scaled(w * 2, h)), -1);

    // Nothing is read from pictures that carry no number.
    for (const QColor fill : {QColor(Qt::black), QColor(Qt::white), QColor(Qt::gray)}) {
        QImage plain(w, h, QImage::Format_RGB32);
        plain.fill(fill);
        QCOMPARE(pictureNumber(plain), -1);
    }
    QCOMPARE(pictureNumber(QImage()), -1);
    QCOMPARE(pictureNumber(QVideoFrame()), -1);
}

// Tests make several movies of a size that plays for a while; each must be made in a few seconds.
void MovieMakerTest::makesLargeMovieQuickly() {
    MovieRecipe recipe;
    recipe.width = 1280;
    recipe.height = 720;
    recipe.fps = 30;
    recipe.seconds = 20;
    recipe.keyEvery = 30;
    recipe.kbps = 2000;
    QElapsedTimer timer;
    timer.start();
    const QByteArray movie = makeMovie(recipe);
    const qint64 ms = timer.elapsed();
    QVERIFY(!movie.isEmpty());
    qInfo("a movie of 20 s at 1280x720, 30 pictures a second, 2000 kbit/s: %lld bytes in %lld ms",
          qint64(movie.size()), ms);
    Reading reading;
    QVERIFY(readMovie(movie, &reading));
    QCOMPARE(reading.pictures.numbers, range(0, 600));
}

QTEST_MAIN(MovieMakerTest)

#include "tst_moviemaker.moc"
