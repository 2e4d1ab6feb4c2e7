#include "platform/MoviePlayerStream.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QList>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <limits>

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
    return QIODevice::open(mode | Unbuffered);
}

qint64 MovieStreamDevice::size() const {
    return arrival->size();
}

void MovieStreamDevice::abandon() {
    abandoned = true;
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

// One box of an MP4 header held in memory: its type and its body.
struct Box {
    QByteArrayView type;
    QByteArrayView body;
};

// The boxes that lie one after another in `bytes`, up to the first that does not fit.
QList<Box> boxesIn(QByteArrayView bytes) {
    QList<Box> out;
    qsizetype at = 0;
    while (bytes.size() - at >= 8) {
        quint64 size = qFromBigEndian<quint32>(bytes.data() + at);
        qsizetype head = 8;
        if (size == 1) {
            if (bytes.size() - at < 16) {
                break;
            }
            size = qFromBigEndian<quint64>(bytes.data() + at + 8);
            head = 16;
        } else if (size == 0) {
            size = quint64(bytes.size() - at);
        }
        if (size < quint64(head) || size > quint64(bytes.size() - at)) {
            break;
        }
        out.append({bytes.sliced(at + 4, 4), bytes.sliced(at + head, qsizetype(size) - head)});
        at += qsizetype(size);
    }
    return out;
}

// The body of the first box of `type` in `bytes`; null when there is none.
QByteArrayView boxBody(QByteArrayView bytes, const char* type) {
    for (const Box& box : boxesIn(bytes)) {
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
    quint32 u32(qint64 at) { return fits(at, 4) ? qFromBigEndian<quint32>(bytes.data() + 4 + at) : 0; }
    quint64 u64(qint64 at) { return fits(at, 8) ? qFromBigEndian<quint64>(bytes.data() + 4 + at) : 0; }
    bool whole() const { return !bytes.isNull() && inside; }

private:
    bool fits(qint64 at, qint64 size) {
        inside = inside && at >= 0 && 4 + at + size <= bytes.size();
        return inside;
    }
    QByteArrayView bytes;
    bool inside = true;
};

// Where the first samples of one track end in the file (their furthest byte),
// from its sample table: the chunks' offsets (stco, co64), the samples in each
// chunk (stsc) and each sample's size (stsz). 0 for a track without samples;
// -1 when the table cannot be read.
qint64 openingSamplesEnd(QByteArrayView stbl) {
    Table sizes(boxBody(stbl, "stsz"));
    Table chunks(boxBody(stbl, "stsc"));
    const QByteArrayView co64 = boxBody(stbl, "co64");
    const bool wide = !co64.isNull();
    Table offsets(wide ? co64 : boxBody(stbl, "stco"));
    const quint32 commonSize = sizes.u32(0);
    const quint32 samples = std::min(sizes.u32(4), kOpeningSamples);
    const quint32 runs = chunks.u32(0);
    const quint32 chunkCount = offsets.u32(0);
    if (!sizes.whole() || !chunks.whole() || !offsets.whole()) {
        return -1;
    }
    quint64 end = 0;
    quint32 sample = 0;
    quint32 run = 0;
    quint32 perChunk = 0;
    for (quint32 chunk = 1; chunk <= chunkCount && sample < samples; ++chunk) {
        // Each run of the stsc table gives the samples of the chunks from its first on.
        while (run < runs && chunks.whole() && chunks.u32(4 + 12 * qint64(run)) <= chunk) {
            perChunk = chunks.u32(8 + 12 * qint64(run));
            ++run;
        }
        quint64 at = wide ? offsets.u64(4 + 8 * qint64(chunk - 1)) : offsets.u32(4 + 4 * qint64(chunk - 1));
        if (!offsets.whole() || !chunks.whole()) {
            break; // a count larger than its table
        }
        for (quint32 i = 0; i < perChunk && sample < samples; ++i, ++sample) {
            // An offset from the file may be as large as its field holds: it is
            // kept below 2^62, so that no sum of a few 32-bit sizes leaves the range.
            at = std::min<quint64>(at, quint64(1) << 62) +
                 (commonSize != 0 ? commonSize : sizes.u32(8 + 4 * qint64(sample)));
            end = std::max(end, at);
        }
    }
    if (sample < samples || !sizes.whole() || !chunks.whole() || !offsets.whole()) {
        return -1;
    }
    return qint64(std::min<quint64>(end, quint64(std::numeric_limits<qint64>::max())));
}

// What the header ("moov" box's body) tells of the movie's opening: where the
// first samples of all its tracks end (-1 when a sample table cannot be read)
// and whether one of its tracks holds pictures.
qint64 openingEnd(QByteArrayView moov, bool* pictures) {
    qint64 reach = 0;
    for (const Box& box : boxesIn(moov)) {
        if (box.type != QByteArrayView("trak")) {
            continue;
        }
        const QByteArrayView mdia = boxBody(box.body, "mdia");
        const QByteArrayView stbl = boxBody(boxBody(mdia, "minf"), "stbl");
        const qint64 end = openingSamplesEnd(stbl);
        if (end < 0) {
            return -1;
        }
        reach = std::max(reach, end);
        // The handler's kind follows its version, flags and a reserved field.
        const QByteArrayView hdlr = boxBody(mdia, "hdlr");
        if (end > 0 && hdlr.size() >= 12 && hdlr.sliced(8, 4) == QByteArrayView("vide")) {
            *pictures = true;
        }
    }
    return reach;
}

} // namespace

qint64 moviePlayableFrom(QIODevice& file, qint64 present, qint64 total, bool* pictures) {
    if (pictures) {
        *pictures = false;
    }
    if (total <= 0) {
        return total; // unknown size: only the whole movie
    }
    qint64 at = 0;
    bool first = true;
    while (present - at >= 8) {
        if (!file.seek(at)) {
            return total;
        }
        const QByteArray head = file.read(16);
        if (head.size() < 8) {
            return -1;
        }
        qint64 boxSize = qFromBigEndian<quint32>(head.constData());
        const QByteArray type = head.mid(4, 4);
        int headSize = 8;
        if (boxSize == 1) {
            if (head.size() < 16) {
                return present - at >= 16 ? total : -1;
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
            if (headerEnd >= total - kStartMargin) {
                return total;
            }
            if (boxSize > kLargestHeader) {
                return headerEnd + kStartMargin; // too large to read: its end and the margin
            }
            if (present < headerEnd) {
                return -1; // the sample tables are not all in yet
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
            bool listed = false;
            const qint64 samplesEnd = openingEnd(header, &listed);
            if (pictures) {
                *pictures = listed;
            }
            if (samplesEnd < 0) {
                return headerEnd + kStartMargin; // tables not understood: the header and the margin
            }
            const qint64 reach = std::max(headerEnd, std::min(samplesEnd, total));
            return reach >= total - kStartMargin ? total : reach + kStartMargin;
        }
        if (type == "mdat") {
            return total; // the pictures come before the header
        }
        at += boxSize;
    }
    return at >= total ? total : -1;
}
