#include "platform/MoviePipe.h"

#include "platform/MoviePlayerStream.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// What the filler moves at a time, and how much the pipe holds: the player's opening reads
// a movie's first fragments in one go, without waiting for the filler between them.
constexpr qint64 kSlice = 64 * 1024;    // bytes
constexpr int kPipeBytes = 1024 * 1024; // bytes

} // namespace

MoviePipe::MoviePipe(std::shared_ptr<MovieArrival> source)
    : arrival(std::move(source)), file(arrival->file()), wakeUp(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

MoviePipe::~MoviePipe() {
    abandon();
    if (filler.joinable()) {
        filler.join(); // at once: the filler is woken wherever it waits
    }
    if (readEnd >= 0) {
        ::close(readEnd);
    }
    if (wakeUp >= 0) {
        ::close(wakeUp);
    }
}

// The file is opened here, on the player's side: the download renames it once it is whole,
// and the filler goes on reading it under its new name.
bool MoviePipe::open() {
    int ends[2];
    if (wakeUp < 0 || !file.open(QIODevice::ReadOnly) || ::pipe2(ends, O_CLOEXEC) != 0) {
        return false;
    }
    readEnd = ends[0];
    writeEnd = ends[1];
    ::fcntl(writeEnd, F_SETPIPE_SZ, kPipeBytes); // a smaller pipe only makes more turns
    ::fcntl(writeEnd, F_SETFL, ::fcntl(writeEnd, F_GETFL) | O_NONBLOCK);
    filler = std::thread([this] { fill(); });
    return true;
}

QUrl MoviePipe::address() const {
    return QUrl(QStringLiteral("pipe:%1").arg(readEnd));
}

void MoviePipe::abandon() {
    abandoned = true;
    arrival->wake();
    if (wakeUp >= 0) {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t told = ::write(wakeUp, &one, sizeof(one));
    }
}

void MoviePipe::fill() {
    char buffer[kSlice];
    qint64 at = 0;
    while (!abandoned.load()) {
        const qint64 present = arrival->waitFor(at + 1, abandoned);
        if (abandoned.load() || present <= at) {
            break; // abandoned, or the download ended: the pipe ends with it
        }
        if (!file.seek(at)) {
            break;
        }
        const qint64 got = file.read(buffer, std::min(kSlice, present - at));
        if (got <= 0 || !writeAll(buffer, got)) {
            break;
        }
        at += got;
    }
    ::close(writeEnd);
}

// Writes while the engine reads; a full pipe is waited on together with the wake-up of
// abandon(), so that an abandoned pipe lets its filler go at once however long the engine
// leaves it unread (paused).
bool MoviePipe::writeAll(const char* data, qint64 size) {
    while (size > 0 && !abandoned.load()) {
        const ssize_t put = ::write(writeEnd, data, size_t(size));
        if (put > 0) {
            data += put;
            size -= put;
            continue;
        }
        if (put < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
        pollfd waits[2] = {{writeEnd, POLLOUT, 0}, {wakeUp, POLLIN, 0}};
        ::poll(waits, 2, -1);
    }
    return size == 0;
}
