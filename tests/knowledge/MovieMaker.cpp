/*
 * Makes small MP4 movies with libav for the tests and reads back which picture of such a movie is
 * on show. makeMovie first has refusal() check the recipe and count its pictures, then a Maker
 * opens the encoders and the muxer, feeds pictures, tone and captions in time order, and returns
 * the bytes of a temporary file. Each picture carries its own number as a block of black and white
 * cells over noise, drawn by PictureDrawer. The pictureNumber overloads bring an image, a video
 * frame or a raw luma plane down to readNumber, which decodes that block. Drawing and reading
 * share the cell grid and the check mask, so a change to one side needs the same change on the
 * other.
 */
#include "MovieMaker.h"

#include <QDebug>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoFrameFormat>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kSampleRate = 48000;
constexpr double kToneHz = 440.0;
constexpr int kSoundBitRate = 64000;
// The number's code: three rows of eight cells, the third a check of the first two.
constexpr int kCodeBits = 8;
constexpr int kCodeRows = 3;
// Mixed into the check row so that an evenly coloured area is no valid code: all white would read
// as 0, 0, 0 and all black as 255, 255, 255, and neither passes the check with the mask in it.
constexpr unsigned kCheckMask = 0x5a;
constexpr int kBlack = 16;  // video range, as the encoder stores black
constexpr int kWhite = 235; // and white
// A number has two code rows of eight bits, so it must fit in 16 bits. With at most 65535 pictures
// counted from 0, the highest number drawn is 65534.
constexpr int kMaxPictures = 0xffff;

// One deleter for the four libav types, chosen by overload. The libav free functions want the
// address of the pointer and null it; here that is the local parameter, which is enough because
// the unique_ptr forgets its own.
struct ContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
    void operator()(AVFrame* f) const { av_frame_free(&f); }
    void operator()(AVPacket* p) const { av_packet_free(&p); }
    void operator()(AVFormatContext* f) const {
        // avformat_free_context does not close the file, so a movie given up halfway has it closed
        // here. After a successful make() the pointer is already null and this step is skipped.
        if (f->pb != nullptr) {
            avio_closep(&f->pb);
        }
        avformat_free_context(f);
    }
};
using CodecPtr = std::unique_ptr<AVCodecContext, ContextFree>;
using FramePtr = std::unique_ptr<AVFrame, ContextFree>;
using PacketPtr = std::unique_ptr<AVPacket, ContextFree>;
using FormatPtr = std::unique_ptr<AVFormatContext, ContextFree>;

QString avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// NaN compares false with everything, so a range check such as `seconds <= 0` would let it
// through. The checks in refusal() therefore ask this first, before a value is rounded to an
// integer.
bool finite(double v) {
    return std::isfinite(v);
}

// What the recipe comes to in pictures: all of the track's, and those before the first shown.
struct Counts {
    // Pictures are numbered from 0 to total - 1 and the first one shown has the number `trimmed`.
    // For example, 4 s at 25 pictures a second trimmed from 1 s gives total 100 and trimmed 25, so
    // pictures 25 to 99 are shown.
    int total = 0;
    int trimmed = 0;
};

// Whether a fragmented movie gets edit lists. The muxer writes its header, and so the edit lists,
// once every track has a sample, and holds the first fragment until then: late or empty sound would
// merge the first fragments into one.
bool fragmentedEditLists(const MovieRecipe& r) {
    return !r.emptySound && (!r.sound || r.soundFrom == 0);
}

// Why the recipe cannot be made, or an empty string.
QString refusal(const MovieRecipe& r, Counts* counts) {
    // Sizes must be even because the 4:2:0 pictures have chroma planes of half the width and half
    // the height.
    if (r.width < 16 || r.height < 16 || r.width > 4096 || r.height > 4096 || r.width % 2 != 0 ||
        r.height % 2 != 0) {
        return QStringLiteral("the picture size %1x%2 is not even or not within 16 to 4096")
            .arg(r.width)
            .arg(r.height);
    }
    // Checked ahead of the rest because later checks take the sample rate modulo fps, which must
    // not be zero.
    if (r.fps < 1 || r.fps > 120) {
        return QStringLiteral("%1 pictures a second is not within 1 to 120").arg(r.fps);
    }
    // Bounding the product before it is rounded keeps the conversion to int below within range.
    if (!finite(r.seconds) || r.seconds <= 0 || r.seconds * r.fps > kMaxPictures) {
        return QStringLiteral(
                   "a movie of %1 s at %2 pictures a second is empty or holds more than %3 pictures")
            .arg(r.seconds)
            .arg(r.fps)
            .arg(kMaxPictures);
    }
    // Rounds to the nearest whole picture: at 25 pictures a second 0.03 s is 0.75 and becomes one
    // picture, while 0.01 s is 0.25, becomes none and is refused.
    const int total = int(std::lround(r.seconds * r.fps));
    if (total < 1) {
        return QStringLiteral("a movie of %1 s holds no picture").arg(r.seconds);
    }
    // keyEvery is the divisor that picks the key pictures in encodePicture, so it must be at least
    // 1.
    if (r.keyEvery < 1 || r.kbps < 1 || r.kbps > 200000) {
        return QStringLiteral("a key picture every %1 pictures at %2 kbit/s is out of range")
            .arg(r.keyEvery)
            .arg(r.kbps);
    }
    if (!finite(r.fragmentSeconds) || r.fragmentSeconds < 0) {
        return QStringLiteral("fragments of %1 s are out of range").arg(r.fragmentSeconds);
    }
    // The start of the sound has to lie inside the movie only when there will be samples. With
    // emptySound the track stays empty whatever `sound` says, so just the sign and finiteness
    // count then.
    if (!finite(r.soundFrom) || r.soundFrom < 0 || (r.sound && !r.emptySound && r.soundFrom >= r.seconds)) {
        return QStringLiteral("sound from %1 s does not start within the movie of %2 s")
            .arg(r.soundFrom)
            .arg(r.seconds);
    }
    if (r.emptySound && r.layout != MovieRecipe::Layout::Fragmented) {
        return QStringLiteral("an empty sound track needs the fragmented layout: a header written after "
                              "the data lists only tracks that hold samples");
    }
    if (r.captions < 0 || r.captions > r.seconds * 100) {
        return QStringLiteral("%1 captions do not fit a movie of %2 s (at most one every 10 ms)")
            .arg(r.captions)
            .arg(r.seconds);
    }
    // Captions rely on the picture track sharing the sound's time scale, which openVideo sets only
    // when a picture lasts a whole number of ticks: 25 gives 1920 ticks and passes, 7 does not
    // divide 48000 and is refused.
    if (r.captions > 0 && kSampleRate % r.fps != 0) {
        return QStringLiteral("captions need a number of pictures a second that divides %1, not %2")
            .arg(kSampleRate)
            .arg(r.fps);
    }
    if (!finite(r.trimmedFrom) || r.trimmedFrom < 0) {
        return QStringLiteral("a trim from %1 s is out of range").arg(r.trimmedFrom);
    }
    // The trim also snaps to whole pictures: 1.03 s at 25 a second is 25.75 and hides 26 pictures.
    const int trimmed = int(std::lround(r.trimmedFrom * r.fps));
    if (trimmed >= total) {
        return QStringLiteral("a trim from %1 s leaves nothing of a movie of %2 s")
            .arg(r.trimmedFrom)
            .arg(r.seconds);
    }
    if (trimmed > 0 && r.layout == MovieRecipe::Layout::Fragmented && !fragmentedEditLists(r)) {
        return QStringLiteral("a trimmed fragmented movie needs its sound (if any) from the start: the "
                              "edit list would hold back the first fragment until the sound starts");
    }
    if (r.captions > 0 && trimmed > 0 && r.layout == MovieRecipe::Layout::Fragmented) {
        return QStringLiteral("captions in a trimmed fragmented movie make the muxer fail on an assertion, "
                              "which ends the process");
    }
    // Filled only once every check has passed, so after a refusal the caller's counts keep the
    // values they had.
    if (counts != nullptr) {
        *counts = {total, trimmed};
    }
    return {};
}

// The arithmetic wraps modulo 2^64 on purpose. The same input gives the same output, so a
// picture's rows land on the same noise whenever it is drawn from the same bank.
quint64 mix(quint64 x) {
    // splitmix64's finaliser: neighbouring inputs give unrelated outputs.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Draws the pictures. Each row of a picture is copied from a bank of noise at a place of its own,
// so that no two pictures, and no two rows, share their noise where the encoder could find it
// (its motion search looks at blocks of 16 rows), and drawing a picture costs a copy per row.
class PictureDrawer {
public:
    PictureDrawer(int width, int height) : m_width(width), m_height(height) {
        // Twice the picture's area, but at least 65536 bytes so that small pictures still have
        // many places to copy from: 16x16 would give 512 and takes the minimum, 320x240 gives
        // 153600.
        m_bank.resize(std::max<size_t>(size_t(width) * height * 2, 1 << 16));
        // A fixed seed makes movies of one size start from the same noise on each run, so a
        // failing test can be repeated with the same pictures.
        std::mt19937 random(20240611);
        std::uniform_int_distribution<int> level(kNoiseLow, kNoiseHigh);
        for (auto& byte : m_bank) {
            byte = uint8_t(level(random));
        }
    }

    void draw(AVFrame* frame, int number) const {
        // A row's copy starts below this bound and takes m_width bytes, so it ends inside the
        // bank.
        const size_t spread = m_bank.size() - size_t(m_width);
        for (int y = 0; y < m_height; ++y) {
            // The height is at most 4096, so y stays below bit 20 and cannot run into the picture
            // number; each pair of picture and row is a distinct input to mix().
            const size_t from = mix((quint64(number) << 20) | quint64(y)) % spread;
            // Rows are placed by linesize, which may be larger than the width because libav pads
            // its rows.
            std::memcpy(frame->data[0] + ptrdiff_t(y) * frame->linesize[0], m_bank.data() + from,
                        size_t(m_width));
        }
        // A dark bar that moves to the right by a step each picture.
        const int barWidth = std::max(8, m_width / 16);
        const int step = std::max(2, m_width / 40);
        // The bar starts again at the left when it reaches the right edge. At width 320 it is 20
        // wide and moves 8 a picture within 300 places, so picture 37 has it at 296 and picture 38
        // at 4. The divisor cannot be zero: at the smallest width, 16, it is 8.
        const int barX = (number * step) % (m_width - barWidth);
        for (int y = 0; y < m_height; ++y) {
            std::memset(frame->data[0] + ptrdiff_t(y) * frame->linesize[0] + barX, kBar, size_t(barWidth));
        }
        // 128 is the neutral chroma level, so the picture is grey and its information is in the
        // luma that the readers look at.
        for (int plane = 1; plane <= 2; ++plane) {
            for (int y = 0; y < m_height / 2; ++y) {
                std::memset(frame->data[plane] + ptrdiff_t(y) * frame->linesize[plane], 128,
                            size_t(m_width / 2));
            }
        }
        // Drawn last, because the noise or the moving bar would otherwise cover the cells.
        drawNumber(frame, number);
    }

private:
    // The cells start one cell in from the left and the top, with the lowest bit leftmost and a
    // set bit black. A 320x240 picture has cells of 24 pixels, so the code covers x from 24 to 215
    // and y from 24 to 95. Eight cells and the margin take nine tenths of the shorter side at
    // most, so they fit in any size that refusal() lets through.
    void drawNumber(AVFrame* frame, int number) const {
        const int cell = std::min(m_width, m_height) / 10;
        const unsigned low = unsigned(number) & 0xff;
        const unsigned high = (unsigned(number) >> 8) & 0xff;
        // For picture 300 (0x012c) the rows are 0x2c, 0x01 and 0x2c ^ 0x01 ^ 0x5a = 0x77.
        const unsigned rows[kCodeRows] = {low, high, (low ^ high ^ kCheckMask) & 0xff};
        for (int row = 0; row < kCodeRows; ++row) {
            for (int bit = 0; bit < kCodeBits; ++bit) {
                const int level = (rows[row] >> bit) & 1 ? kBlack : kWhite;
                const int x0 = cell * (1 + bit);
                const int y0 = cell * (1 + row);
                for (int y = y0; y < y0 + cell; ++y) {
                    std::memset(frame->data[0] + ptrdiff_t(y) * frame->linesize[0] + x0, level, size_t(cell));
                }
            }
        }
    }

    // The noise's levels: wide enough that the encoder needs the rate of every recipe.
    static constexpr int kNoiseLow = 48;
    static constexpr int kNoiseHigh = 208;
    // Below the noise's lowest level, so the bar stays visible against any part of the bank.
    static constexpr int kBar = 40;
    int m_width;
    int m_height;
    std::vector<uint8_t> m_bank;
};

// A minimal subtitle script: the caption encoder takes its styles from it.
constexpr char kCaptionScript[] =
    "[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: 384\r\nPlayResY: 288\r\n\r\n"
    "[V4+ Styles]\r\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
    "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, "
    "Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\r\n"
    "Style: Default,Sans,16,&Hffffff,&Hffffff,&H0,&H0,0,0,0,0,100,100,0,0,1,1,0,2,10,10,10,0\r\n\r\n"
    "[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n";

// Makes one movie from one recipe that refusal() has accepted. The steps return false at the first
// failure and leave the reason in m_error, which makeMovie reports; later steps use what open()
// has set up and do not check it again.
class Maker {
public:
    explicit Maker(const MovieRecipe& recipe, Counts counts) : r(recipe), m_counts(counts) {}

    // The movie, or an empty array with m_error set.
    QByteArray make() {
        // The folder and the movie in it are removed when make() returns, so the bytes must be
        // read into memory before that.
        QTemporaryDir dir;
        if (!dir.isValid()) {
            return failed(QStringLiteral("no temporary folder: %1").arg(dir.errorString()));
        }
        // The muxer writes a file: with faststart it reads its own output again by name to move the
        // header to the front.
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("movie.mp4")));
        if (!open(path) || !write()) {
            return {};
        }
        // Comes after write() has emptied the encoders: the trailer writes out the packets the
        // muxer still holds for interleaving and completes the index or the last fragment.
        int ret = av_write_trailer(m_format.get());
        if (ret < 0) {
            return failed(QStringLiteral("the muxer could not finish the movie: %1").arg(avError(ret)));
        }
        // Writes the buffered bytes out before the file is read back, and nulls the pointer so
        // that ContextFree does not close it a second time.
        avio_closep(&m_format->pb);
        QFile file(QFile::decodeName(path));
        if (!file.open(QIODevice::ReadOnly)) {
            return failed(QStringLiteral("the movie written could not be read: %1").arg(file.errorString()));
        }
        return file.readAll();
    }

    QString error() const { return m_error; }

private:
    QByteArray failed(const QString& why) {
        m_error = why;
        return {};
    }
    bool fail(const QString& why) {
        m_error = why;
        return false;
    }

    bool open(const QByteArray& path) {
        AVFormatContext* format = nullptr;
        int ret = avformat_alloc_output_context2(&format, nullptr, "mp4", path.constData());
        if (ret < 0 || format == nullptr) {
            return fail(QStringLiteral("no mp4 muxer: %1").arg(avError(ret)));
        }
        m_format.reset(format);
        // The format must exist first, since newCodec reads its flags, and the tracks must all be
        // added before the header is written. The order here is also the order of the tracks:
        // picture, sound, captions.
        if (!openVideo() || (hasSound() && !openSound()) || (r.captions > 0 && !openCaptions())) {
            return false;
        }
        ret = avio_open(&m_format->pb, path.constData(), AVIO_FLAG_WRITE);
        if (ret < 0) {
            return fail(QStringLiteral("the movie's file could not be made: %1").arg(avError(ret)));
        }
        AVDictionary* options = nullptr;
        switch (r.layout) {
        case MovieRecipe::Layout::IndexAtEnd:
            break;
        case MovieRecipe::Layout::IndexFirst:
            av_dict_set(&options, "movflags", "faststart", 0);
            break;
        case MovieRecipe::Layout::Fragmented:
            // The option is in microseconds, so 0.5 s is passed as 500000. Together with
            // frag_keyframe a fragment is cut at the first key picture after that time: with a key
            // picture each second and 1.5 s asked for, the first cut comes at 2 s.
            av_dict_set_int(&options, "min_frag_duration", std::llround(r.fragmentSeconds * 1e6), 0);
            if (fragmentedEditLists(r)) {
                // The header still holds no sample, but waits until every track has one so that the
                // edit lists (the sound's priming, a trim) are known when it is written.
                av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+delay_moov+default_base_moof", 0);
                av_dict_set(&options, "use_editlist", "1", 0);
            } else {
                // Without edit lists the muxer starts each track's fragments at 0 whatever its first
                // sample's time, unless told that the fragments' times are their own (frag_discont);
                // and times are moved only where they would fall before 0, so late sound keeps its.
                av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof+frag_discont",
                            0);
                av_dict_set(&options, "use_editlist", "0", 0);
                av_dict_set(&options, "avoid_negative_ts", "make_non_negative", 0);
            }
            break;
        }
        if (r.timecode) {
            av_dict_set(&options, "write_tmcd", "1", 0);
        }
        ret = avformat_write_header(m_format.get(), &options);
        // avformat_write_header removes the options it recognised and leaves the rest. Those are
        // turned into a failure below, as a movie made without them would silently have another
        // layout than the recipe's. The names are copied before the dictionary is freed.
        const QString unused = unusedOptions(options);
        av_dict_free(&options);
        if (ret < 0) {
            return fail(QStringLiteral("the muxer refused the movie's header: %1").arg(avError(ret)));
        }
        if (!unused.isEmpty()) {
            return fail(QStringLiteral("the muxer did not take the options %1").arg(unused));
        }
        return true;
    }

    static QString unusedOptions(AVDictionary* options) {
        QStringList names;
        // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry, which makes av_dict_get
        // walk the whole dictionary.
        for (const AVDictionaryEntry* e = av_dict_get(options, "", nullptr, AV_DICT_IGNORE_SUFFIX);
             e != nullptr; e = av_dict_get(options, "", e, AV_DICT_IGNORE_SUFFIX)) {
            names << QString::fromUtf8(e->key);
        }
        return names.join(QStringLiteral(", "));
    }

    // Whether there is a sound track, also one without samples; write() decides separately whether
    // samples go into it.
    bool hasSound() const { return r.sound || r.emptySound; }

    // Called after the encoder is open, because only then does its context hold the header data
    // that the track's parameters need. The stream belongs to m_format and is not freed on its
    // own.
    AVStream* addStream(AVCodecContext* codec) {
        AVStream* stream = avformat_new_stream(m_format.get(), nullptr);
        if (stream == nullptr) {
            return nullptr;
        }
        if (avcodec_parameters_from_context(stream->codecpar, codec) < 0) {
            return nullptr;
        }
        // Only a wish: openVideo and openCaptions may replace it, and the muxer may choose another
        // when it writes the header. writePacket therefore reads the stream's value at the time of
        // writing.
        stream->time_base = codec->time_base;
        return stream;
    }

    CodecPtr newCodec(const AVCodec* codec) {
        CodecPtr context(avcodec_alloc_context3(codec));
        if (!context) {
            return context;
        }
        // MP4 keeps the codec's parameter sets in the track's description instead of in the
        // samples. The flag tells the encoder so and must be set before it is opened.
        if ((m_format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        // The encoders' reports of what they did (x264's settings, the sound's quality) one level
        // down, out of the tests' output; their warnings and errors still show.
        context->log_level_offset = AV_LOG_VERBOSE - AV_LOG_INFO;
        return context;
    }

    bool openVideo() {
        // x264 is preferred because the options below are its own; any other H.264 encoder found
        // is opened without them.
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        const bool x264 = codec != nullptr;
        if (codec == nullptr) {
            codec = avcodec_find_encoder(AV_CODEC_ID_H264);
        }
        if (codec == nullptr) {
            return fail(QStringLiteral("libavcodec has no H.264 encoder"));
        }
        m_video = newCodec(codec);
        if (!m_video) {
            return fail(QStringLiteral("no memory for the picture encoder"));
        }
        AVCodecContext* c = m_video.get();
        c->width = r.width;
        c->height = r.height;
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick is one picture, so a picture's number serves as its time stamp and
        // Counts::trimmed as the shift.
        c->time_base = AVRational{1, r.fps};
        c->framerate = AVRational{r.fps, 1};
        c->gop_size = r.keyEvery;
        // Without B-pictures the coding order is the display order, so pictures come out in the
        // order of their numbers.
        c->max_b_frames = 0;
        c->bit_rate = int64_t(r.kbps) * 1000;
        // A buffer of one second: the rate holds over every second, as for a movie streamed.
        c->rc_max_rate = c->bit_rate;
        c->rc_buffer_size = int(std::min<int64_t>(c->bit_rate, INT32_MAX));
        c->thread_count = 4;
        AVDictionary* options = nullptr;
        if (x264) {
            av_dict_set(&options, "preset", "ultrafast", 0);
            // Key pictures exactly where they are asked for: none at a change of scene (all pictures
            // are one), every one forced a full restart.
            av_dict_set(&options, "x264-params", "scenecut=0:log=1", 0);
            // Works with encodePicture, which marks the key pictures as I: the option turns these
            // into IDR pictures, at which a decoder can start afresh.
            av_dict_set(&options, "forced-idr", "1", 0);
        }
        const int ret = avcodec_open2(c, codec, &options);
        av_dict_free(&options);
        if (ret < 0) {
            return fail(QStringLiteral("the H.264 encoder %1 did not open: %2")
                            .arg(QString::fromUtf8(codec->name), avError(ret)));
        }
        m_videoStream = addStream(c);
        if (m_videoStream == nullptr) {
            return fail(QStringLiteral("no picture track"));
        }
        m_videoStream->avg_frame_rate = c->framerate;
        // At 25 pictures a second a picture lasts 1920 of these ticks. A rate that does not divide
        // 48000 keeps the scale of one tick a picture, and refusal() allows no captions there.
        if (kSampleRate % r.fps == 0) {
            // All tracks on one time scale, the sound's. The muxer compares the times of every track's
            // samples with the end of the last caption as numbers, whatever their track's scale: on
            // scales of their own it closes captions early with empty samples, and a fragmented movie
            // fails on an assertion inside the muxer.
            m_videoStream->time_base = AVRational{1, kSampleRate};
        }
        if (r.timecode) {
            av_dict_set(&m_videoStream->metadata, "timecode", "01:00:00:00", 0);
        }
        return true;
    }

    bool openSound() {
        const AVCodec* codec = avcodec_find_encoder_by_name("aac");
        if (codec == nullptr) {
            return fail(QStringLiteral("libavcodec has no aac encoder"));
        }
        m_sound = newCodec(codec);
        if (!m_sound) {
            return fail(QStringLiteral("no memory for the sound encoder"));
        }
        AVCodecContext* c = m_sound.get();
        c->sample_fmt = AV_SAMPLE_FMT_FLTP;
        c->sample_rate = kSampleRate;
        av_channel_layout_default(&c->ch_layout, 1);
        c->bit_rate = kSoundBitRate;
        c->time_base = AVRational{1, kSampleRate};
        const int ret = avcodec_open2(c, codec, nullptr);
        if (ret < 0) {
            return fail(QStringLiteral("the aac encoder did not open: %1").arg(avError(ret)));
        }
        m_soundStream = addStream(c);
        // fail() returns false, so a missing stream both records the reason and fails the call.
        return m_soundStream != nullptr || fail(QStringLiteral("no sound track"));
    }

    bool openCaptions() {
        const AVCodec* codec = avcodec_find_encoder_by_name("mov_text");
        if (codec == nullptr) {
            return fail(QStringLiteral("libavcodec has no mov_text encoder"));
        }
        m_captions = newCodec(codec);
        if (!m_captions) {
            return fail(QStringLiteral("no memory for the caption encoder"));
        }
        AVCodecContext* c = m_captions.get();
        c->time_base = AVRational{1, 1000};
        // Allocated with libav's allocator because the codec context takes the buffer over and
        // frees it. The allocation includes the closing zero, while the size given below leaves it
        // out.
        c->subtitle_header = static_cast<uint8_t*>(av_mallocz(sizeof kCaptionScript));
        if (c->subtitle_header == nullptr) {
            return fail(QStringLiteral("no memory for the caption encoder"));
        }
        std::memcpy(c->subtitle_header, kCaptionScript, sizeof kCaptionScript);
        c->subtitle_header_size = int(sizeof kCaptionScript - 1);
        const int ret = avcodec_open2(c, codec, nullptr);
        if (ret < 0) {
            return fail(QStringLiteral("the mov_text encoder did not open: %1").arg(avError(ret)));
        }
        m_captionStream = addStream(c);
        if (m_captionStream != nullptr) {
            // The encoder's packets count in milliseconds; writePacket turns each of them into 48
            // ticks of the shared scale.
            m_captionStream->time_base = AVRational{1, kSampleRate};
        }
        return m_captionStream != nullptr || fail(QStringLiteral("no caption track"));
    }

    // Hands what an encoder has ready to the muxer, moved back by the trim.
    bool drain(AVCodecContext* codec, AVStream* stream, int64_t shift) {
        // Runs until the encoder wants more input (EAGAIN) or, after it was told that no more will
        // come, has nothing left (EOF). Both are success. It must follow each frame sent, as an
        // encoder with full output refuses the next one.
        for (;;) {
            int ret = avcodec_receive_packet(codec, m_packet.get());
            if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) {
                return true;
            }
            if (ret < 0) {
                return fail(QStringLiteral("the %1 encoder failed: %2")
                                .arg(QString::fromUtf8(codec->codec->name), avError(ret)));
            }
            // A picture without a duration gets one tick, which is one picture in the encoder's
            // time base, so that the last one has a length as well.
            if (m_packet->duration <= 0 && codec == m_video.get()) {
                m_packet->duration = 1;
            }
            if (!writePacket(codec->time_base, stream, shift)) {
                return false;
            }
        }
    }

    // The shift is in the encoder's units and is taken off before the times are converted. With a
    // trim of 25 at 25 pictures a second, picture 25 moves to 0 and picture 0 to -25, which is
    // -48000 on the scale of 48000. Negative times are what the edit list hides from the player.
    bool writePacket(AVRational timeBase, AVStream* stream, int64_t shift) {
        m_packet->pts -= shift;
        m_packet->dts -= shift;
        av_packet_rescale_ts(m_packet.get(), timeBase, stream->time_base);
        m_packet->stream_index = stream->index;
        // The muxer takes over the packet's data and leaves m_packet blank, also on failure, so
        // the one packet can be used again for the next sample of any track.
        const int ret = av_interleaved_write_frame(m_format.get(), m_packet.get());
        if (ret < 0) {
            return fail(QStringLiteral("the muxer refused a sample of track %1: %2")
                            .arg(stream->index)
                            .arg(avError(ret)));
        }
        return true;
    }

    bool encodePicture(int number) {
        // The encoder may still hold the buffer of the picture sent before. This gives the frame a
        // buffer of its own when it does; drawing into a shared one would change a picture that is
        // not encoded yet.
        if (av_frame_make_writable(m_picture.get()) < 0) {
            return fail(QStringLiteral("no memory for a picture"));
        }
        m_drawer->draw(m_picture.get(), number);
        m_picture->pts = number;
        // With keyEvery 25 the pictures 0, 25, 50 and so on are forced; the others are left to the
        // encoder.
        m_picture->pict_type = number % r.keyEvery == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        const int ret = avcodec_send_frame(m_video.get(), m_picture.get());
        if (ret < 0) {
            return fail(
                QStringLiteral("the picture encoder refused picture %1: %2").arg(number).arg(avError(ret)));
        }
        return drain(m_video.get(), m_videoStream, m_counts.trimmed);
    }

    // The tone from sample `first` on, up to `end` at most, a frame of the encoder's size.
    bool encodeSound(int64_t first, int64_t end) {
        AVFrame* frame = m_soundFrame.get();
        if (av_frame_make_writable(frame) < 0) {
            return fail(QStringLiteral("no memory for sound"));
        }
        // The last frame may be shorter, which the encoder accepts only at the end. For 48000
        // samples in frames of 1024, 46 full frames reach 47104 and the last one holds 896.
        const int count = int(std::min<int64_t>(m_sound->frame_size, end - first));
        frame->nb_samples = count;
        auto* samples = reinterpret_cast<float*>(frame->data[0]);
        for (int i = 0; i < count; ++i) {
            // The phase comes from the sample's place in the whole movie, not in the frame, so the
            // tone runs on without a click from frame to frame.
            samples[i] = float(0.3 * std::sin(2 * M_PI * kToneHz * double(first + i) / kSampleRate));
        }
        frame->pts = first;
        const int ret = avcodec_send_frame(m_sound.get(), frame);
        if (ret < 0) {
            return fail(
                QStringLiteral("the sound encoder refused sound at %1: %2").arg(first).arg(avError(ret)));
        }
        return drain(m_sound.get(), m_soundStream, soundShift());
    }

    // The trim in sound samples, so that sound and pictures move back by the same time: 25
    // pictures at 25 a second are 48000 samples.
    int64_t soundShift() const { return av_rescale(m_counts.trimmed, kSampleRate, r.fps); }

    // Caption i lasts from i / n of the part shown to (i + 1) / n, in milliseconds from the first
    // picture shown.
    int64_t captionStart(int index) const {
        // With 100 pictures, 25 of them trimmed, at 25 a second, 3000 ms are shown; four captions
        // then start at 0, 750, 1500 and 2250, and index 4 gives 3000, the end of the last.
        // Multiplying before dividing keeps the rounding within a millisecond, and as one
        // caption's end is the next one's start there are no gaps. Needs at least one caption.
        const int64_t shownMs = av_rescale(m_counts.total - m_counts.trimmed, 1000, r.fps);
        return shownMs * index / r.captions;
    }

    bool encodeCaption(int index) {
        const int64_t start = captionStart(index);
        const int64_t end = captionStart(index + 1);
        // One event in the field order the ASS decoder hands out, with its times left out; they
        // travel in the AVSubtitle. The array must live until the encoding call, since rect.ass
        // points into it.
        QByteArray dialogue = "0,0,Default,,0,0,0,,Caption " + QByteArray::number(index + 1);
        AVSubtitleRect rect{};
        rect.type = SUBTITLE_ASS;
        rect.ass = dialogue.data();
        AVSubtitleRect* rects[] = {&rect};
        AVSubtitle subtitle{};
        subtitle.num_rects = 1;
        subtitle.rects = rects;
        subtitle.pts = av_rescale(start, AV_TIME_BASE, 1000);
        subtitle.end_display_time = uint32_t(end - start);
        uint8_t buffer[1024];
        const int size = avcodec_encode_subtitle(m_captions.get(), buffer, sizeof buffer, &subtitle);
        if (size < 0) {
            return fail(
                QStringLiteral("the caption encoder refused caption %1: %2").arg(index).arg(avError(size)));
        }
        av_packet_unref(m_packet.get());
        if (av_new_packet(m_packet.get(), size) < 0) {
            return fail(QStringLiteral("no memory for a caption"));
        }
        std::memcpy(m_packet->data, buffer, size_t(size));
        m_packet->pts = start;
        m_packet->dts = start;
        m_packet->duration = end - start;
        m_packet->flags |= AV_PKT_FLAG_KEY;
        // No shift here: caption times already count from the first picture shown.
        return writePacket(m_captions->time_base, m_captionStream, 0);
    }

    bool write() {
        m_packet.reset(av_packet_alloc());
        m_picture.reset(av_frame_alloc());
        if (!m_packet || !m_picture) {
            return fail(QStringLiteral("no memory for the encoders"));
        }
        m_picture->format = AV_PIX_FMT_YUV420P;
        m_picture->width = r.width;
        m_picture->height = r.height;
        if (av_frame_get_buffer(m_picture.get(), 0) < 0) {
            return fail(QStringLiteral("no memory for a picture"));
        }
        m_drawer = std::make_unique<PictureDrawer>(r.width, r.height);

        const bool soundSamples = r.sound && !r.emptySound;
        int64_t soundAt = std::llround(r.soundFrom * kSampleRate);
        const int64_t soundEnd = std::llround(r.seconds * kSampleRate);
        if (soundSamples) {
            m_soundFrame.reset(av_frame_alloc());
            if (!m_soundFrame) {
                return fail(QStringLiteral("no memory for sound"));
            }
            m_soundFrame->format = m_sound->sample_fmt;
            m_soundFrame->sample_rate = kSampleRate;
            m_soundFrame->nb_samples = m_sound->frame_size;
            if (av_channel_layout_copy(&m_soundFrame->ch_layout, &m_sound->ch_layout) < 0 ||
                av_frame_get_buffer(m_soundFrame.get(), 0) < 0) {
                return fail(QStringLiteral("no memory for sound"));
            }
        }
        int caption = 0;
        for (int number = 0; number < m_counts.total; ++number) {
            // The samples of the other tracks up to this picture's end go first, in time order.
            const int64_t pictureEnd = av_rescale(number + 1, kSampleRate, r.fps);
            // Sends sound frames that start before this picture ends. At 25 pictures a second
            // picture 0 ends at sample 1920, so the frames at 0 and 1024 go first and the one at
            // 2048 waits for picture 1. This keeps the tracks close together, so the muxer has
            // little to hold back for interleaving.
            while (soundSamples && soundAt < std::min(pictureEnd, soundEnd)) {
                if (!encodeSound(soundAt, soundEnd)) {
                    return false;
                }
                soundAt += m_sound->frame_size;
            }
            // Before the trim the right side is zero or negative, so no caption is sent. With 25
            // pictures trimmed at 25 a second, the first goes out ahead of picture 25, where the
            // limit becomes 40 ms.
            while (caption < r.captions &&
                   captionStart(caption) < av_rescale(number + 1 - m_counts.trimmed, 1000, r.fps)) {
                if (!encodeCaption(caption++)) {
                    return false;
                }
            }
            if (!encodePicture(number)) {
                return false;
            }
        }
        // A null frame ends the input; the encoder then gives out the pictures it still held back.
        // Without this the movie would lack its last ones.
        int ret = avcodec_send_frame(m_video.get(), nullptr);
        if (ret < 0 || !drain(m_video.get(), m_videoStream, m_counts.trimmed)) {
            // drain() has already recorded its own reason if it failed, and that one is kept; the
            // general message is for a refused end of input.
            return m_error.isEmpty()
                       ? fail(QStringLiteral("the picture encoder did not finish: %1").arg(avError(ret)))
                       : false;
        }
        if (soundSamples) {
            ret = avcodec_send_frame(m_sound.get(), nullptr);
            if (ret < 0 || !drain(m_sound.get(), m_soundStream, soundShift())) {
                return m_error.isEmpty()
                           ? fail(QStringLiteral("the sound encoder did not finish: %1").arg(avError(ret)))
                           : false;
            }
        }
        return true;
    }

    // A reference, not a copy: the recipe must outlive the Maker, as it does within makeMovie.
    const MovieRecipe& r;
    Counts m_counts;
    QString m_error;
    // Owns the streams that the three raw pointers below refer to. Members are destroyed in
    // reverse order, so the encoders go before it.
    FormatPtr m_format;
    CodecPtr m_video;
    CodecPtr m_sound;
    CodecPtr m_captions;
    AVStream* m_videoStream = nullptr;
    AVStream* m_soundStream = nullptr;
    AVStream* m_captionStream = nullptr;
    PacketPtr m_packet;
    FramePtr m_picture;
    FramePtr m_soundFrame;
    std::unique_ptr<PictureDrawer> m_drawer;
};

// Reads the code through `level(x, y)`, the luma of a pixel of a picture of width x height.
template <typename Level> int readNumber(int width, int height, Level level) {
    // Kept as a fraction so that a picture shown at another size than it was made can be read too.
    // Cells under 4 pixels, that is a shorter side under 40, are too small and give -1.
    const double cell = std::min(width, height) / 10.0;
    if (cell < 4) {
        return -1;
    }
    unsigned rows[kCodeRows] = {};
    for (int row = 0; row < kCodeRows; ++row) {
        for (int bit = 0; bit < kCodeBits; ++bit) {
            // The middle half of the cell.
            const double x0 = cell * (1 + bit);
            const double y0 = cell * (1 + row);
            // For a cell of 24 pixels that starts at 24 this reads 30 to 41, away from edges that
            // compression or scaling blurs. The limit on the right and the bottom keeps at least
            // one pixel, so the mean below never divides by zero.
            const int left = int(std::lround(x0 + cell / 4));
            const int right = std::max(left + 1, int(std::lround(x0 + cell * 3 / 4)));
            const int top = int(std::lround(y0 + cell / 4));
            const int bottom = std::max(top + 1, int(std::lround(y0 + cell * 3 / 4)));
            long sum = 0;
            for (int y = top; y < bottom; ++y) {
                for (int x = left; x < right; ++x) {
                    sum += level(x, y);
                }
            }
            const long mean = sum / (long(right - left) * (bottom - top));
            // Black and white lie well outside the band from 96 to 160 in video range and in full
            // range alike. A mean inside the band, such as that of plain noise around 128, is no
            // cell of the code, and the whole reading is given up instead of guessing a bit.
            if (mean < 96) {
                rows[row] |= 1u << bit;
            } else if (mean <= 160) {
                return -1;
            }
        }
    }
    // Catches a misread bit, or a picture whose dark and light areas look like cells by chance.
    if (((rows[0] ^ rows[1] ^ kCheckMask) & 0xff) != rows[2]) {
        return -1;
    }
    return int(rows[0] | (rows[1] << 8));
}

} // namespace

// Returns an empty array on any failure and logs the reason, so a caller needs to check only for
// emptiness.
QByteArray makeMovie(const MovieRecipe& recipe) {
    Counts counts;
    const QString why = refusal(recipe, &counts);
    if (!why.isEmpty()) {
        qWarning().noquote() << "makeMovie: the recipe cannot be made:" << why;
        return {};
    }
    Maker maker(recipe, counts);
    QByteArray movie = maker.make();
    if (movie.isEmpty()) {
        qWarning().noquote() << "makeMovie:" << maker.error();
    }
    return movie;
}

// Uses the same checks and rounding as makeMovie, so the two agree on the count: 100 pictures with
// 25 trimmed give 75, and a recipe that cannot be made gives 0.
int picturesShown(const MovieRecipe& recipe) {
    Counts counts;
    return refusal(recipe, &counts).isEmpty() ? counts.total - counts.trimmed : 0;
}

// The number drawn in the picture, or -1 if none can be read. The caller answers for `height` rows
// of bytesPerLine bytes being there; only the row length is checked against the width.
int pictureNumber(const unsigned char* luma, int width, int height, int bytesPerLine) {
    if (luma == nullptr || width <= 0 || height <= 0 || bytesPerLine < width) {
        return -1;
    }
    return readNumber(width, height,
                      [&](int x, int y) { return int(luma[ptrdiff_t(y) * bytesPerLine + x]); });
}

int pictureNumber(const QImage& image) {
    if (image.isNull()) {
        return -1;
    }
    // Brings any image format to one byte a pixel, the layout the overload above reads. Rows may
    // be padded, hence bytesPerLine instead of the width.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    return pictureNumber(grey.constBits(), grey.width(), grey.height(), int(grey.bytesPerLine()));
}

// Reads the luma straight from the frame's memory where the format is known, without converting
// the whole picture; other formats take the way over an image.
int pictureNumber(const QVideoFrame& frame) {
    if (!frame.isValid()) {
        return -1;
    }
    // How the luma lies in plane 0: bytes from one pixel's to the next's, and the byte read of a pixel
    // (the high byte of a 16-bit level).
    int step = 0;
    int offset = 0;
    switch (frame.pixelFormat()) {
    case QVideoFrameFormat::Format_YUV420P:
    case QVideoFrameFormat::Format_YUV422P:
    case QVideoFrameFormat::Format_YV12:
    case QVideoFrameFormat::Format_NV12:
    case QVideoFrameFormat::Format_NV21:
    case QVideoFrameFormat::Format_IMC1:
    case QVideoFrameFormat::Format_IMC2:
    case QVideoFrameFormat::Format_IMC3:
    case QVideoFrameFormat::Format_IMC4:
    case QVideoFrameFormat::Format_Y8:
        step = 1;
        break;
    case QVideoFrameFormat::Format_P010:
    case QVideoFrameFormat::Format_P016:
    case QVideoFrameFormat::Format_Y16:
    // In this group only for its two bytes a pixel, which the stride check below needs. Its levels
    // are read separately, as the high byte alone would not do.
    case QVideoFrameFormat::Format_YUV420P10:
        step = 2;
        offset = 1;
        break;
    // Luma and chroma bytes alternate here with the luma first; in UYVY it comes second, hence the
    // offset there.
    case QVideoFrameFormat::Format_YUYV:
        step = 2;
        break;
    case QVideoFrameFormat::Format_UYVY:
        step = 2;
        offset = 1;
        break;
    default:
        return pictureNumber(frame.toImage());
    }
    // map() changes the frame's state and the parameter is const, so it is called on a copy, which
    // shares the same picture data.
    QVideoFrame mapped = frame;
    if (!mapped.map(QVideoFrame::ReadOnly)) {
        return -1;
    }
    const uchar* bits = mapped.bits(0);
    const int stride = mapped.bytesPerLine(0);
    const int width = mapped.width();
    const int height = mapped.height();
    int number = -1;
    // Makes sure that a row holds the bytes the reading will touch; otherwise the number stays -1
    // and the frame is still unmapped below.
    if (bits != nullptr && stride >= width * step) {
        if (frame.pixelFormat() == QVideoFrameFormat::Format_YUV420P10) {
            // Ten bits in the low end of each 16-bit word: the high byte holds only the top two.
            number = readNumber(width, height, [&](int x, int y) {
                const uchar* p = bits + ptrdiff_t(y) * stride + x * 2;
                // Puts the two bytes together, low one first, and scales 10 bits to 8: white is
                // 940, bytes 0xac and 0x03, and 940 >> 2 is 235, the level the thresholds expect.
                return (int(p[0]) | int(p[1]) << 8) >> 2;
            });
        } else {
            number = readNumber(width, height, [&](int x, int y) {
                return int(bits[ptrdiff_t(y) * stride + x * step + offset]);
            });
        }
    }
    // `bits` is valid only while the frame is mapped, so this has to come after the reading.
    mapped.unmap();
    return number;
}
