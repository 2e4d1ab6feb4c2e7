#include "platform/MoviePlayerStream.h"

#include "platform/MoviePipe.h"

#include <QByteArrayView>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The boxes the reading of the header's kinds looks at: every box of a header of the
// largest movie downloaded (64 MiB of the smallest boxes), so that no track is missed
// however many boxes come before it, and only a few heads each.
constexpr qint64 kMostKindBoxes = 64 * 1024 * 1024 / 8;
// The bytes of a header read at once while its boxes are walked for their kinds.
constexpr qint64 kHeadBlock = 64 * 1024;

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

void MovieArrival::setHeader(bool listsPictures, bool fragmented, qint64 lengthMs) {
    std::lock_guard<std::mutex> locker(lock);
    pictures = listsPictures;
    fragments = fragmented;
    length = lengthMs;
}

bool MovieArrival::hasPictures() const {
    std::lock_guard<std::mutex> locker(lock);
    return pictures;
}

bool MovieArrival::isFragmented() const {
    std::lock_guard<std::mutex> locker(lock);
    return fragments;
}

qint64 MovieArrival::headerLength() const {
    std::lock_guard<std::mutex> locker(lock);
    return length;
}

// abandon() sets its flag and then wakes every waiter under the lock, so a wait that checked the
// flag before it was set is woken.
qint64 MovieArrival::waitFor(qint64 end, const std::atomic<bool>& abandoned) {
    std::unique_lock<std::mutex> locker(lock);
    grown.wait(locker, [&] { return present >= end || ended || abandoned.load(); });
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
    // What is asked for, up to the movie's end: a read near the end waits for no more than is there.
    const qint64 present = arrival->waitFor(std::min(at + maxSize, arrival->size()), abandoned);
    if (abandoned.load()) {
        return -1;
    }
    const qint64 ready = std::min(maxSize, present - at);
    if (ready <= 0) {
        // At the end of a whole movie there is nothing more; otherwise its download failed.
        return arrival->isComplete() ? 0 : -1;
    }
    std::lock_guard<std::mutex> locker(readLock);
    if (!file.seek(at)) {
        return -1;
    }
    return file.read(data, ready);
}

namespace {

// The steps left to a walk of a header's boxes. Once a step is refused every walk stops short.
class Budget {
public:
    explicit Budget(qint64 steps) : left(steps) {}
    bool take() {
        if (left <= 0) {
            return false;
        }
        --left;
        return true;
    }

private:
    qint64 left;
};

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
    qint64 lengthMs = 0; // as the header gives it ("mehd" for fragments, else "mvhd"); 0 without
};

// A duration in a time scale, in milliseconds; 0 for none (all ones means "unknown").
qint64 toMs(quint64 duration, quint32 scale, bool wide) {
    const quint64 unknown = wide ? ~quint64(0) : quint64(0xffffffff);
    if (scale == 0 || duration == 0 || duration == unknown) {
        return 0;
    }
    return qint64(std::min(double(duration) * 1000.0 / scale, 1e15));
}

// A full box's duration field at `at` of its body (after version and flags), 32 or 64 bits by version.
quint64 durationIn(Heads& heads, const BoxAt& box, qint64 at32, qint64 at64) {
    const QByteArrayView head = heads.read(box.body, 1);
    const bool wide = !head.isEmpty() && head.front() == 1;
    const qint64 at = box.body + (wide ? at64 : at32);
    const QByteArrayView field = heads.read(at, wide ? 8 : 4);
    if (at + (wide ? 8 : 4) > box.end || field.size() < (wide ? 8 : 4)) {
        return 0;
    }
    return wide ? qFromBigEndian<quint64>(field.data()) : qFromBigEndian<quint32>(field.data());
}

// Only the header's own boxes, each track's boxes up to its "mdia" and those of its
// "mdia" up to its "hdlr" are looked at, each box once: a track of pictures is seen
// wherever it lies in a header of the largest movie, and no sample table is read.
Kind kindOf(QIODevice& file, qint64 body, qint64 end) {
    Kind kind;
    Heads heads(file, end);
    Budget budget(kMostKindBoxes);
    BoxesAt boxes(heads, body, end, budget);
    quint32 scale = 0;
    quint64 movieLength = 0;
    bool wideLength = false;
    quint64 fragmentsLength = 0;
    bool wideFragments = false;
    for (BoxAt box; boxes.next(box);) {
        if (box.is("mvhd")) {
            // Version 0: times of 32 bits, version 1 of 64; the scale lies between them.
            const QByteArrayView head = heads.read(box.body, 1);
            wideLength = !head.isEmpty() && head.front() == 1;
            const QByteArrayView field = heads.read(box.body + (wideLength ? 20 : 12), 4);
            scale = field.size() == 4 ? qFromBigEndian<quint32>(field.data()) : 0;
            movieLength = durationIn(heads, box, 16, 24);
        }
        if (box.is("mvex")) {
            kind.fragmented = true;
            BoxAt mehd;
            if (findBox(heads, box.body, box.end, "mehd", budget, mehd)) {
                const QByteArrayView head = heads.read(mehd.body, 1);
                wideFragments = !head.isEmpty() && head.front() == 1;
                fragmentsLength = durationIn(heads, mehd, 4, 4);
            }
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
    kind.lengthMs = fragmentsLength > 0 ? toMs(fragmentsLength, scale, wideFragments)
                                        : toMs(movieLength, scale, wideLength);
    return kind;
}

} // namespace

MovieLayout::Reading MovieLayout::read(QIODevice& file, qint64 present, qint64 total) {
    if (decided != Reading::NotYet) {
        return decided;
    }
    if (total <= 0) {
        return decided = Reading::Whole; // unknown size: only the whole movie
    }
    present = std::min(present, total);
    if (moovEnd >= 0) {
        if (present < moovEnd) {
            return Reading::NotYet; // the header is not all in yet
        }
        const Kind kind = kindOf(file, moovBody, moovEnd);
        pictures = kind.pictures;
        length = kind.lengthMs;
        return decided = kind.fragmented ? Reading::InOrder : Reading::InPlace;
    }
    while (present - at >= 8) {
        if (!file.seek(at)) {
            return decided = Reading::InPlace;
        }
        const QByteArray head = file.read(std::min<qint64>(16, present - at));
        if (head.size() < 8) {
            return Reading::NotYet;
        }
        qint64 size = qFromBigEndian<quint32>(head.constData());
        const QByteArray type = head.mid(4, 4);
        qint64 headSize = 8;
        if (size == 1) {
            if (head.size() < 16) {
                return Reading::NotYet;
            }
            size = qFromBigEndian<qint64>(head.constData() + 8);
            headSize = 16;
        } else if (size == 0) {
            size = total - at; // the box runs to the end
        }
        // Not MP4, a broken box, or the pictures before the header: the engine reads it where
        // it asks (a header at the end is waited for there).
        if ((at == 0 && type != "ftyp") || size < headSize || type == "mdat" || type == "moof") {
            return decided = Reading::InPlace;
        }
        size = std::min(size, total - at);
        if (type == "moov") {
            moovBody = at + headSize;
            moovEnd = at + size;
            return read(file, present, total);
        }
        at += size;
    }
    return at >= total ? (decided = Reading::InPlace) : Reading::NotYet;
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
