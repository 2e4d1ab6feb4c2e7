#include "platform/MoviePlayerStream.h"

#include "platform/MoviePipe.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// What the player reads past the header and the first samples of each track
// while it opens the movie (its reads go ahead in blocks), with room to spare.
constexpr qint64 kStartMargin = 256 * 1024; // bytes
// The samples of each track that the player decodes while it opens the movie:
// the first picture (or sound) to learn its format, and up to three pictures
// when they come out of their order.
constexpr quint32 kOpeningSamples = 4;
// A header larger than this is not read for its sample tables.
constexpr qint64 kLargestHeader = 16 * 1024 * 1024; // bytes
// The steps the reading of a header's sample tables may take, all its tracks together:
// a box looked at, a table entry or a sample walked through. A header may claim far
// more than it holds (thousands of tracks, each of 2^32 samples of one size) yet must be
// judged in a few milliseconds, in the sanitizer build too; a movie's real tables, hours
// of pictures and sound up to a trimmed movie's start, take a part of it.
constexpr qint64 kHeaderSteps = 1 << 19;
// The boxes the reading of the tracks' kinds looks at: every box of a header of the
// largest movie downloaded (64 MiB of the smallest boxes), so that no track is missed
// however many boxes come before it, and only a few heads each.
constexpr qint64 kMostKindBoxes = 64 * 1024 * 1024 / 8;
// The bytes of a header read at once while its boxes are walked for their kinds.
constexpr qint64 kHeadBlock = 64 * 1024;
// The samples of each track of a fragmented movie that must be in before it opens: read in
// order, the player takes a track's first 21 pictures while it opens the movie (to learn their
// rate), and the sound that plays meanwhile.
constexpr quint64 kFragmentOpeningSamples = 24;
// The top-level boxes looked at for a fragmented movie's opening: a fragment for every picture
// and every sound sample of more than ten seconds of movie.
constexpr int kMostFragmentBoxes = 4096;

bool onGuiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

void MovieArrival::setExpected(qint64 bytes) {
    std::lock_guard<std::mutex> locker(lock);
    expected = bytes;
}

void MovieArrival::arrived(qint64 bytesInFile) {
    {
        std::lock_guard<std::mutex> locker(lock);
        present = bytesInFile;
    }
    grown.notify_all();
}

void MovieArrival::finish(bool complete) {
    {
        std::lock_guard<std::mutex> locker(lock);
        ended = true;
        completed = complete;
        if (complete) {
            expected = present;
        }
    }
    grown.notify_all();
}

qint64 MovieArrival::size() const {
    std::lock_guard<std::mutex> locker(lock);
    return expected >= 0 ? expected : present;
}

bool MovieArrival::isComplete() const {
    std::lock_guard<std::mutex> locker(lock);
    return completed;
}

void MovieArrival::setHasPictures(bool listed) {
    std::lock_guard<std::mutex> locker(lock);
    pictures = listed;
}

bool MovieArrival::hasPictures() const {
    std::lock_guard<std::mutex> locker(lock);
    return pictures;
}

void MovieArrival::setFragmented(bool fragmented) {
    std::lock_guard<std::mutex> locker(lock);
    fragments = fragmented;
}

bool MovieArrival::isFragmented() const {
    std::lock_guard<std::mutex> locker(lock);
    return fragments;
}

qint64 MovieArrival::waitFor(qint64 end, bool mayWait, const std::atomic<bool>& abandoned) {
    std::unique_lock<std::mutex> locker(lock);
    if (mayWait) {
        // In slices, so that an abandoned device is noticed even without a wake.
        while (present < end && !ended && !abandoned.load()) {
            grown.wait_for(locker, std::chrono::milliseconds(200));
        }
    }
    return present;
}

void MovieArrival::wake() {
    { std::lock_guard<std::mutex> locker(lock); }
    grown.notify_all();
}

MovieStreamDevice::MovieStreamDevice(std::shared_ptr<MovieArrival> source)
    : arrival(std::move(source)), file(arrival->file()) {}

MovieStreamDevice::~MovieStreamDevice() {
    abandon();
}

bool MovieStreamDevice::open(OpenMode mode) {
    if ((mode & WriteOnly) || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    if (arrival->isFragmented()) {
        auto inOrder = std::make_unique<MoviePipe>(arrival);
        if (!inOrder->open()) {
            return false;
        }
        pipe = std::move(inOrder);
    }
    return QIODevice::open(mode | Unbuffered);
}

QUrl MovieStreamDevice::inOrderAddress() const {
    return pipe ? pipe->address() : QUrl();
}

qint64 MovieStreamDevice::size() const {
    return arrival->size();
}

void MovieStreamDevice::abandon() {
    abandoned = true;
    if (pipe) {
        pipe->abandon();
    }
    arrival->wake();
}

qint64 MovieStreamDevice::readData(char* data, qint64 maxSize) {
    const qint64 at = pos();
    const bool gui = onGuiThread();
    const qint64 present = arrival->waitFor(at + maxSize, !gui, abandoned);
    if (abandoned.load()) {
        return -1;
    }
    const qint64 ready = std::min(maxSize, present - at);
    if (ready <= 0) {
        if (gui) {
            guiShortReads.fetch_add(1);
        }
        // At the end of a whole movie there is nothing more; otherwise its
        // download failed, or the GUI thread asked for what is not there yet.
        return arrival->isComplete() ? 0 : -1;
    }
    std::lock_guard<std::mutex> locker(readLock);
    if (!file.seek(at)) {
        return -1;
    }
    return file.read(data, ready);
}

namespace {

// The steps left to the reading of one header (see kHeaderSteps). Once a step is
// refused every walk stops short, and what was read is not to be believed.
class Budget {
public:
    explicit Budget(qint64 steps) : left(steps) {}
    bool take() {
        if (left <= 0) {
            spent = true;
            return false;
        }
        --left;
        return true;
    }
    bool exceeded() const { return spent; }

private:
    qint64 left;
    bool spent = false;
};

// One box of an MP4 header held in memory: its type and its body.
struct Box {
    QByteArrayView type;
    QByteArrayView body;
};

// Walks the boxes that lie one after another in `bytes`, up to the first that does
// not fit or the end of the budget: each box looked at is a step.
class BoxesIn {
public:
    BoxesIn(QByteArrayView body, Budget& steps) : bytes(body), budget(steps) {}
    bool next(Box& box) {
        if (bytes.size() - at < 8 || !budget.take()) {
            return false;
        }
        quint64 size = qFromBigEndian<quint32>(bytes.data() + at);
        qsizetype head = 8;
        if (size == 1) {
            if (bytes.size() - at < 16) {
                return false;
            }
            size = qFromBigEndian<quint64>(bytes.data() + at + 8);
            head = 16;
        } else if (size == 0) {
            size = quint64(bytes.size() - at);
        }
        if (size < quint64(head) || size > quint64(bytes.size() - at)) {
            return false;
        }
        box = {bytes.sliced(at + 4, 4), bytes.sliced(at + head, qsizetype(size) - head)};
        at += qsizetype(size);
        return true;
    }

private:
    QByteArrayView bytes;
    Budget& budget;
    qsizetype at = 0;
};

// The body of the first box of `type` in `bytes`; null when there is none.
QByteArrayView boxBody(QByteArrayView bytes, const char* type, Budget& budget) {
    BoxesIn boxes(bytes, budget);
    for (Box box; boxes.next(box);) {
        if (box.type == QByteArrayView(type, 4)) {
            return box.body;
        }
    }
    return {};
}

// Reads big-endian numbers of a full box's body (after its version and flags)
// and says whether every read stayed inside it.
class Table {
public:
    explicit Table(QByteArrayView body) : bytes(body) {}
    quint8 version() const { return bytes.isEmpty() ? 0 : quint8(bytes.front()); }
    quint32 u32(qint64 at) { return fits(at, 4) ? qFromBigEndian<quint32>(bytes.data() + 4 + at) : 0; }
    quint64 u64(qint64 at) { return fits(at, 8) ? qFromBigEndian<quint64>(bytes.data() + 4 + at) : 0; }
    bool present() const { return !bytes.isNull(); }
    bool whole() const { return present() && inside; }

private:
    bool fits(qint64 at, qint64 size) {
        inside = inside && at >= 0 && 4 + at + size <= bytes.size();
        return inside;
    }
    QByteArrayView bytes;
    bool inside = true;
};

// Walks a table of runs (stts, ctts): each entry a count and a value, one value per
// sample. next() answers the value of the next sample; once the runs are spent it
// answers 0 (a table may be shorter than the samples it covers). Each entry read is a
// step of the budget.
class Runs {
public:
    Runs(QByteArrayView body, Budget& steps) : table(body), budget(steps), entries(table.u32(0)) {}
    quint32 next() {
        while (left == 0 && entry < entries && budget.take()) {
            left = table.u32(4 + 8 * qint64(entry));
            value = table.u32(8 + 8 * qint64(entry));
            ++entry;
            if (!table.whole()) {
                entries = 0; // a count larger than its table
                left = 0;
            }
        }
        if (left == 0) {
            return 0;
        }
        --left;
        return value;
    }
    // Every run was taken.
    bool spent() const { return left == 0 && entry >= entries; }

private:
    Table table;
    Budget& budget;
    quint32 entries;
    quint32 entry = 0;
    quint32 left = 0;
    quint32 value = 0;
};

// The samples of one track that the player decodes while it opens the movie, as
// a range of sample indexes from 0. A movie is shown from its first edit (an edit
// list may start it well into its track, a trimmed movie): the opening reaches
// from the key picture the decoder starts at up to a few samples past the first
// one shown. Without an edit list the track starts at its first sample.
struct Opening {
    quint32 from = 0;
    quint32 to = 0;
};

Opening openingSamples(QByteArrayView trak, QByteArrayView stbl, quint32 samples, Budget& budget) {
    Opening opening{0, std::min(samples, kOpeningSamples)};
    Table edits(boxBody(boxBody(trak, "edts", budget), "elst", budget));
    const quint32 editCount = edits.u32(0);
    const bool wide = edits.version() == 1;
    const qint64 entrySize = wide ? 20 : 12;
    qint64 mediaTime = -1;
    // An empty edit (media time -1) holds the screen before the movie starts: the first
    // edit that shows media counts.
    for (quint32 i = 0; i < editCount && edits.whole() && mediaTime < 0 && budget.take(); ++i) {
        const qint64 at = 4 + entrySize * qint64(i) + (wide ? 8 : 4);
        mediaTime = wide ? qint64(edits.u64(at)) : qint64(qint32(edits.u32(at)));
    }
    if (!edits.whole() || mediaTime <= 0) {
        return opening;
    }
    // The first sample in decoding order whose time on screen (its decoding time
    // and its composition offset) reaches the edit's start.
    Runs durations(boxBody(stbl, "stts", budget), budget);
    Runs offsets(boxBody(stbl, "ctts", budget), budget);
    quint64 decodeTime = 0;
    quint32 first = 0;
    bool reached = false;
    for (; first < samples && !reached && budget.take(); ++first) {
        // A version 1 offset may be negative; an offset that overshoots holds no sample back.
        const qint64 shown = qint64(std::min<quint64>(decodeTime, quint64(1) << 62)) + qint32(offsets.next());
        reached = shown >= mediaTime;
        if (reached || durations.spent()) {
            break;
        }
        decodeTime += durations.next();
    }
    if (!reached) {
        // The edit starts past the samples' times (the player judges the movie), or the
        // budget ran out (the caller sees it).
        return opening;
    }
    // The key picture at or before it (a track without a table of them has every
    // sample as a key).
    quint32 key = first;
    Table keys(boxBody(stbl, "stss", budget));
    if (keys.present()) {
        key = 0;
        const quint32 count = keys.u32(0);
        for (quint32 i = 0; i < count && keys.whole() && budget.take(); ++i) {
            const quint32 number = keys.u32(4 + 4 * qint64(i)); // from 1
            if (!keys.whole() || number == 0 || number - 1 > first) {
                break;
            }
            key = number - 1;
        }
    }
    opening.from = key;
    opening.to = first + std::min(samples - first, kOpeningSamples);
    return opening;
}

// Where the opening samples of one track end in the file (their furthest byte),
// from its sample table: the chunks' offsets (stco, co64), the samples in each
// chunk (stsc) and each sample's size (stsz). 0 for a track without samples;
// -1 when the table cannot be read. Each chunk, run and sample walked through is a step
// of the budget; once it is spent the answer is not to be believed.
qint64 openingSamplesEnd(QByteArrayView trak, QByteArrayView stbl, Budget& budget) {
    Table sizes(boxBody(stbl, "stsz", budget));
    Table chunks(boxBody(stbl, "stsc", budget));
    const QByteArrayView co64 = boxBody(stbl, "co64", budget);
    const bool wide = !co64.isNull();
    Table offsets(wide ? co64 : boxBody(stbl, "stco", budget));
    const quint32 commonSize = sizes.u32(0);
    const quint32 sampleCount = sizes.u32(4);
    const quint32 runs = chunks.u32(0);
    const quint32 chunkCount = offsets.u32(0);
    if (!sizes.whole() || !chunks.whole() || !offsets.whole()) {
        return -1;
    }
    const Opening opening = openingSamples(trak, stbl, sampleCount, budget);
    quint64 end = 0;
    quint32 sample = 0;
    quint32 run = 0;
    quint32 perChunk = 0;
    for (quint32 chunk = 1; chunk <= chunkCount && sample < opening.to && budget.take(); ++chunk) {
        // Each run of the stsc table gives the samples of the chunks from its first on.
        while (run < runs && chunks.whole() && chunks.u32(4 + 12 * qint64(run)) <= chunk && budget.take()) {
            perChunk = chunks.u32(8 + 12 * qint64(run));
            ++run;
        }
        quint64 at = wide ? offsets.u64(4 + 8 * qint64(chunk - 1)) : offsets.u32(4 + 4 * qint64(chunk - 1));
        if (!offsets.whole() || !chunks.whole()) {
            break; // a count larger than its table
        }
        for (quint32 i = 0; i < perChunk && sample < opening.to && budget.take(); ++i, ++sample) {
            // An offset from the file may be as large as its field holds: it is
            // kept below 2^62, so that no sum of a few 32-bit sizes leaves the range.
            at = std::min<quint64>(at, quint64(1) << 62) +
                 (commonSize != 0 ? commonSize : sizes.u32(8 + 4 * qint64(sample)));
            if (sample >= opening.from) {
                end = std::max(end, at);
            }
        }
    }
    if (sample < opening.to || !sizes.whole() || !chunks.whole() || !offsets.whole()) {
        return -1;
    }
    return qint64(std::min<quint64>(end, quint64(std::numeric_limits<qint64>::max())));
}

// Where the opening samples of all the tracks of a header ("moov" box's body)
// end; -1 when a sample table cannot be read, or when reading them all takes more
// than one budget of steps, however many tracks share it.
qint64 openingEnd(QByteArrayView moov) {
    Budget budget(kHeaderSteps);
    qint64 reach = 0;
    BoxesIn boxes(moov, budget);
    for (Box box; boxes.next(box);) {
        if (box.type != QByteArrayView("trak")) {
            continue;
        }
        const QByteArrayView stbl =
            boxBody(boxBody(boxBody(box.body, "mdia", budget), "minf", budget), "stbl", budget);
        const qint64 end = openingSamplesEnd(box.body, stbl, budget);
        if (end < 0 || budget.exceeded()) {
            return -1;
        }
        reach = std::max(reach, end);
    }
    return budget.exceeded() ? -1 : reach;
}

// The heads of the boxes of a file, read a block at a time up to `limit` (nothing
// past it is read): a header of many small boxes costs a read a block, not a seek
// and a read a box. A header may be too large to hold in memory, yet what it says of
// its tracks is in a few small boxes.
class Heads {
public:
    Heads(QIODevice& device, qint64 end) : file(device), limit(end) {}
    // Up to `size` bytes from `from`: fewer at the limit or the end of the file.
    QByteArrayView read(qint64 from, qint64 size) {
        size = std::min(size, limit - from);
        if (size <= 0 || from < 0) {
            return {};
        }
        if (from < blockAt || from - blockAt + size > block.size()) {
            blockAt = from;
            block = file.seek(from) ? file.read(std::min(std::max(kHeadBlock, size), limit - from))
                                    : QByteArray();
        }
        return QByteArrayView(block).sliced(from - blockAt,
                                            std::min<qint64>(size, block.size() - (from - blockAt)));
    }

private:
    QIODevice& file;
    const qint64 limit;
    QByteArray block;
    qint64 blockAt = -1;
};

// A box in the file: its type and where its body lies.
struct BoxAt {
    char type[4] = {};
    qint64 body = 0;
    qint64 end = 0;

    bool is(const char* name) const { return std::memcmp(type, name, 4) == 0; }
};

// Walks the boxes that lie one after another in a file from `from` to `end`, reading
// their heads only, up to the first that does not fit or the end of the budget: each
// box looked at is a step. With `cutShort` a box said to run past `end` runs to it
// (the top-level boxes of a movie, whose last box may be cut short).
class BoxesAt {
public:
    BoxesAt(Heads& file, qint64 from, qint64 end, Budget& steps, bool cutShort = false)
        : heads(file), at(from), to(end), budget(steps), cutAtEnd(cutShort) {}
    bool next(BoxAt& box) {
        if (to - at < 8 || !budget.take()) {
            return false;
        }
        const QByteArrayView head = heads.read(at, 16);
        if (head.size() < 8) {
            return false;
        }
        qint64 size = qFromBigEndian<quint32>(head.data());
        qint64 headSize = 8;
        if (size == 1) {
            if (head.size() < 16) {
                return false;
            }
            // A size past the signed range reads as negative and does not fit.
            size = qFromBigEndian<qint64>(head.data() + 8);
            headSize = 16;
        } else if (size == 0) {
            size = to - at;
        }
        if (cutAtEnd && size > to - at) {
            size = to - at;
        }
        if (size < headSize || size > to - at) {
            return false;
        }
        std::memcpy(box.type, head.data() + 4, 4);
        box.body = at + headSize;
        box.end = at + size;
        at += size;
        return true;
    }

private:
    Heads& heads;
    qint64 at;
    const qint64 to;
    Budget& budget;
    const bool cutAtEnd;
};

// The first box of `type` among those from `from` to `to`; each box looked at is a step.
bool findBox(Heads& heads, qint64 from, qint64 to, const char* type, Budget& budget, BoxAt& found) {
    BoxesAt boxes(heads, from, to, budget);
    while (boxes.next(found)) {
        if (found.is(type)) {
            return true;
        }
    }
    return false;
}

// What a whole header (the "moov" box, its body from `body` to `end`) says of the
// movie's kind: whether one of its tracks is of pictures, by the track's handler
// (a fragmented movie lists no samples in its header, yet its tracks have their
// kind), and whether the movie is fragmented (its samples in fragments after the
// header, which an "mvex" box in the header announces).
struct Kind {
    bool pictures = false;
    bool fragmented = false;
};

// Only the header's own boxes, each track's boxes up to its "mdia" and those of its
// "mdia" up to its "hdlr" are looked at, each box once: a track of pictures is seen
// wherever it lies in a header of the largest movie, and no sample table is read.
Kind kindOf(QIODevice& file, qint64 body, qint64 end) {
    Kind kind;
    Heads heads(file, end);
    Budget budget(kMostKindBoxes);
    BoxesAt boxes(heads, body, end, budget);
    for (BoxAt box; boxes.next(box);) {
        if (box.is("mvex")) {
            kind.fragmented = true;
        }
        BoxAt mdia;
        BoxAt hdlr;
        if (!box.is("trak") || kind.pictures || !findBox(heads, box.body, box.end, "mdia", budget, mdia) ||
            !findBox(heads, mdia.body, mdia.end, "hdlr", budget, hdlr)) {
            continue;
        }
        // The handler's kind follows its version, flags and a reserved field.
        kind.pictures = hdlr.end - hdlr.body >= 12 && heads.read(hdlr.body + 8, 4) == QByteArrayView("vide");
    }
    return kind;
}

// Where a fragmented movie read in order may open: the boxes after its header (from `from`)
// are walked up to the fragment ("moof" and the data after it) by which each track that the
// fragments hold has its first kFragmentOpeningSamples samples, counted from the fragments'
// runs ("trun" in each track's "traf"). Answers the end of that fragment with the margin after
// it; `total` when that lies near the movie's end or cannot be told (a fragment too large to
// read, a broken box, too many boxes); -1 when the bytes present do not reach it yet.
qint64 fragmentedOpeningEnd(QIODevice& file, qint64 from, qint64 present, qint64 total) {
    QHash<quint32, quint64> samples; // by track
    const auto opened = [&] {
        return !samples.isEmpty() && std::all_of(samples.cbegin(), samples.cend(), [](quint64 count) {
            return count >= kFragmentOpeningSamples;
        });
    };
    const auto withMargin = [total](qint64 reach) {
        return reach >= total - kStartMargin ? total : reach + kStartMargin;
    };
    // The fragments' own boxes share the budget of a header's reading.
    Budget budget(kHeaderSteps);
    qint64 at = from;
    for (int boxes = 0; boxes < kMostFragmentBoxes; ++boxes) {
        if (at >= total) {
            return total;
        }
        if (present - at < 8) {
            return present < total ? -1 : total;
        }
        if (!file.seek(at)) {
            return total;
        }
        const QByteArray head = file.read(std::min<qint64>(16, present - at));
        if (head.size() < 8) {
            return -1; // not readable yet: asked again with more
        }
        qint64 size = qFromBigEndian<quint32>(head.constData());
        const QByteArray type = head.mid(4, 4);
        if (size == 1) {
            if (head.size() < 16) {
                return -1;
            }
            size = qFromBigEndian<qint64>(head.constData() + 8);
        } else if (size == 0) {
            size = total - at; // the box runs to the end
        }
        if (size < 8) {
            return total; // broken: the player judges the whole file
        }
        size = std::min(size, total - at);
        const qint64 end = at + size;
        if (type == "moof") {
            if (end > present) {
                return -1;
            }
            if (size > kLargestHeader || !file.seek(at)) {
                return total;
            }
            const QByteArray moof = file.read(size);
            if (moof.size() < size) {
                return total;
            }
            BoxesIn trafs(boxBody(moof, "moof", budget), budget);
            for (Box traf; trafs.next(traf);) {
                if (traf.type != QByteArrayView("traf")) {
                    continue;
                }
                Table tfhd(boxBody(traf.body, "tfhd", budget));
                const quint32 track = tfhd.u32(0);
                if (!tfhd.whole()) {
                    continue;
                }
                quint64& count = samples[track];
                BoxesIn runs(traf.body, budget);
                for (Box run; runs.next(run);) {
                    if (run.type == QByteArrayView("trun")) {
                        count += Table(run.body).u32(0);
                    }
                }
            }
            if (budget.exceeded()) {
                return total; // more boxes than a real movie's opening holds: the player judges it whole
            }
        } else if (type == "mdat" && opened()) {
            // The fragment's data: the player reads it once it has read its runs.
            return end > present ? -1 : withMargin(end);
        }
        at = end;
    }
    return total;
}

} // namespace

qint64 moviePlayableFrom(QIODevice& file, qint64 present, qint64 total, bool* pictures, bool* fragmented) {
    if (pictures) {
        *pictures = false;
    }
    if (fragmented) {
        *fragmented = false;
    }
    if (total <= 0) {
        return total; // unknown size: only the whole movie
    }
    present = std::min(present, total);
    qint64 at = 0;
    bool first = true;
    bool picturesFirst = false; // the pictures come before the header: only the whole movie
    while (present - at >= 8) {
        if (!file.seek(at)) {
            return total;
        }
        const QByteArray head = file.read(std::min<qint64>(16, present - at));
        if (head.size() < 8) {
            return -1; // not readable yet: asked again with more
        }
        qint64 boxSize = qFromBigEndian<quint32>(head.constData());
        const QByteArray type = head.mid(4, 4);
        int headSize = 8;
        if (boxSize == 1) {
            if (head.size() < 16) {
                return picturesFirst ? total : -1;
            }
            boxSize = qFromBigEndian<qint64>(head.constData() + 8);
            headSize = 16;
        } else if (boxSize == 0) {
            boxSize = total - at; // the box runs to the end
        }
        if (first && type != "ftyp") {
            return total; // not MP4: only the whole movie
        }
        first = false;
        if (boxSize < headSize) {
            return total; // broken: let the player judge the whole file
        }
        // A size comes from the file and may be as large as its field holds: a
        // box said to run past the movie's end runs to its end, so that no sum
        // below leaves the range of a qint64.
        boxSize = std::min(boxSize, total - at);
        if (type == "moov") {
            const qint64 headerEnd = at + boxSize;
            const bool whole = present >= headerEnd;
            const Kind kind = whole ? kindOf(file, at + headSize, headerEnd) : Kind{};
            if (pictures) {
                *pictures = kind.pictures;
            }
            if (fragmented) {
                *fragmented = kind.fragmented;
            }
            if (picturesFirst || headerEnd >= total - kStartMargin) {
                return total;
            }
            // A fragmented movie is read in order, so its opening is its first fragments
            // (opened where the player can seek, it would look for every fragment while it
            // opens, and take the end of those present for the movie's end).
            if (kind.fragmented) {
                return fragmentedOpeningEnd(file, headerEnd, present, total);
            }
            if (!whole) {
                return -1; // the sample tables are not all in yet
            }
            if (boxSize > kLargestHeader) {
                return headerEnd + kStartMargin; // too large to read: its end and the margin
            }
            // The player opens the movie by decoding the first samples of each
            // track, which may lie far past the header (a large first picture, or
            // sound first): their end counts, not only the header's.
            if (!file.seek(at + headSize)) {
                return total;
            }
            const QByteArray header = file.read(boxSize - headSize);
            if (header.size() < boxSize - headSize) {
                return total;
            }
            const qint64 samplesEnd = openingEnd(header);
            if (samplesEnd < 0) {
                return headerEnd + kStartMargin; // tables not understood: the header and the margin
            }
            const qint64 reach = std::max(headerEnd, std::min(samplesEnd, total));
            return reach >= total - kStartMargin ? total : reach + kStartMargin;
        }
        if (type == "mdat") {
            // The pictures come before the header; what the header says of them is
            // still read once it is in.
            picturesFirst = true;
        }
        at += boxSize;
    }
    return picturesFirst || at >= total ? total : -1;
}

bool movieListsPictures(QIODevice& file) {
    const qint64 total = file.size();
    Heads heads(file, total);
    Budget budget(kMostKindBoxes);
    BoxesAt boxes(heads, 0, total, budget, true);
    bool first = true;
    for (BoxAt box; boxes.next(box);) {
        if (std::exchange(first, false) && !box.is("ftyp")) {
            return false; // not MP4
        }
        if (box.is("moov")) {
            return kindOf(file, box.body, box.end).pictures;
        }
    }
    return false;
}
