#include "platform/MoviePlayerStream.h"

#include <QCoreApplication>
#include <QThread>
#include <QtEndian>

#include <chrono>

namespace {

// What the player reads past the header while it opens the movie (the first
// pictures and sound, to learn their formats), with room to spare.
constexpr qint64 kStartMargin = 256 * 1024; // bytes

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

qint64 moviePlayableFrom(QIODevice& file, qint64 present, qint64 total) {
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
            return headerEnd >= total - kStartMargin ? total : headerEnd + kStartMargin;
        }
        if (type == "mdat") {
            return total; // the pictures come before the header
        }
        at += boxSize;
    }
    return at >= total ? total : -1;
}
