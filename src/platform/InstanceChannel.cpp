#include "platform/InstanceChannel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace {
constexpr qint64 kMaxMessageBytes = 64 * 1024;

// The address of the socket file, or false when the path does not fit.
bool addressOf(const QByteArray& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    return true;
}

// Waits until `fd` is ready for `events` or the time left on `clock` runs out.
bool waitFor(int fd, short events, const QElapsedTimer& clock, int timeoutMs) {
    for (;;) {
        const int left = timeoutMs - static_cast<int>(clock.elapsed());
        if (left <= 0) {
            return false;
        }
        pollfd waiting{fd, events, 0};
        const int ready = ::poll(&waiting, 1, left);
        if (ready > 0) {
            return (waiting.revents & events) != 0;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    ~FileDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd; }
    int release() { return std::exchange(fd, -1); }

private:
    int fd;
};
} // namespace

InstanceChannel::InstanceChannel(QObject* parent) : QObject(parent) {}

InstanceChannel::~InstanceChannel() {
    while (!peers.empty()) {
        drop(peers.begin()->first);
    }
    if (listener >= 0) {
        ::close(listener);
        // The file goes with the listener, unless a later instance took the name meanwhile.
        ::unlink(QFile::encodeName(socketPath()).constData());
    }
}

QString InstanceChannel::serverName() {
    const QByteArray folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toUtf8();
    return QStringLiteral("quendra-") +
           QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(16));
}

QString InstanceChannel::socketPath() {
    return QDir(QDir::tempPath()).filePath(serverName());
}

bool InstanceChannel::handToRunningInstance(const QString& url, const QString& sourceApplication,
                                            int timeoutMs) {
    sockaddr_un address;
    if (!addressOf(QFile::encodeName(socketPath()), address)) {
        return false;
    }
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0) {
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        int error = 0;
        socklen_t length = sizeof error;
        if ((errno != EINPROGRESS && errno != EAGAIN) || !waitFor(socket.get(), POLLOUT, clock, timeoutMs) ||
            ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            return false;
        }
    }
    const QByteArray message = QJsonDocument(QJsonObject{{QStringLiteral("url"), url},
                                                         {QStringLiteral("source"), sourceApplication}})
                                   .toJson(QJsonDocument::Compact) +
                               '\n';
    qsizetype sent = 0;
    while (sent < message.size()) {
        const ssize_t written = ::send(socket.get(), message.constData() + sent,
                                       static_cast<size_t>(message.size() - sent), MSG_NOSIGNAL);
        if (written > 0) {
            sent += written;
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN) {
            if (!waitFor(socket.get(), POLLOUT, clock, timeoutMs)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

bool InstanceChannel::listen(Opened opened) {
    onOpened = std::move(opened);
    if (listener >= 0) {
        return true;
    }
    const QByteArray path = QFile::encodeName(socketPath());
    sockaddr_un address;
    if (!addressOf(path, address)) {
        return false;
    }
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0) {
        return false;
    }
    // The socket is made in a private folder, closed to others, and only then put
    // under its name, so that no other user can ever reach it. A name left behind
    // by an instance that crashed is replaced.
    QByteArray folder = QFile::encodeName(QDir(QDir::tempPath()).filePath(QStringLiteral(".quendra-XXXXXX")));
    if (!::mkdtemp(folder.data())) {
        return false;
    }
    const QByteArray privatePath = folder + "/s";
    sockaddr_un privateAddress;
    bool ready = addressOf(privatePath, privateAddress) &&
                 ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&privateAddress),
                        sizeof privateAddress) == 0 &&
                 ::chmod(privatePath.constData(), S_IRUSR | S_IWUSR) == 0 &&
                 ::listen(socket.get(), 16) == 0 && ::rename(privatePath.constData(), path.constData()) == 0;
    ::unlink(privatePath.constData());
    ::rmdir(folder.constData());
    if (!ready) {
        return false;
    }
    listener = socket.release();
    listenerNotifier = new QSocketNotifier(listener, QSocketNotifier::Read, this);
    connect(listenerNotifier, &QSocketNotifier::activated, this, &InstanceChannel::acceptWaiting);
    return true;
}

void InstanceChannel::acceptWaiting() {
    for (;;) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            return;
        }
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        peers[fd].notifier = notifier;
        connect(notifier, &QSocketNotifier::activated, this, [this, fd] { readFrom(fd); });
    }
}

// Reads what a later start sent: one line of JSON, then the connection closes.
void InstanceChannel::readFrom(int fd) {
    const auto found = peers.find(fd);
    if (found == peers.end()) {
        return;
    }
    QByteArray& received = found->second.received;
    bool ended = false;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            received.append(buffer, got);
            if (received.size() > kMaxMessageBytes && !received.contains('\n')) {
                drop(fd);
                return;
            }
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            ended = !(got < 0 && errno == EAGAIN);
            break;
        }
    }
    const qsizetype end = received.indexOf('\n');
    if (end < 0 && !ended) {
        return; // the rest of the line is still on its way
    }
    const QByteArray line = end >= 0 ? received.left(end).trimmed() : QByteArray();
    drop(fd);
    const QJsonObject message = QJsonDocument::fromJson(line).object();
    if (onOpened && !message.isEmpty()) {
        onOpened(message.value(QStringLiteral("url")).toString(),
                 message.value(QStringLiteral("source")).toString());
    }
}

void InstanceChannel::drop(int fd) {
    const auto found = peers.find(fd);
    if (found == peers.end()) {
        return;
    }
    found->second.notifier->setEnabled(false);
    found->second.notifier->deleteLater();
    peers.erase(found);
    ::close(fd);
}
