#include "platform/InstanceChannel.h"

#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {
constexpr qint64 kMaxMessageBytes = 64 * 1024;
constexpr char kTaken[] = "ok\n"; // the instance's answer once it took a start
// Between two looks at the claim and the channel while an instance starts or ends.
constexpr std::chrono::milliseconds kRetryPause{20};

// The address of a socket file. A path longer than an address holds is reached
// through a descriptor of its folder ("/proc/self/fd/N/name"), which is short
// whatever the folder: the settings folder can lie deep.
class SocketAddress {
public:
    explicit SocketAddress(const QByteArray& path) {
        std::memset(&address, 0, sizeof address);
        address.sun_family = AF_UNIX;
        QByteArray reached = path;
        if (static_cast<size_t>(path.size()) >= sizeof address.sun_path) {
            const qsizetype slash = path.lastIndexOf('/');
            if (slash <= 0) {
                return;
            }
            folder = ::open(path.left(slash).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (folder < 0) {
                return;
            }
            reached = "/proc/self/fd/" + QByteArray::number(folder) + path.mid(slash);
        }
        if (path.isEmpty() || static_cast<size_t>(reached.size()) >= sizeof address.sun_path) {
            return;
        }
        std::memcpy(address.sun_path, reached.constData(), static_cast<size_t>(reached.size()));
        valid = true;
    }
    ~SocketAddress() {
        if (folder >= 0) {
            ::close(folder);
        }
    }
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    // False when the path cannot be reached (its folder cannot be opened).
    bool isValid() const { return valid; }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address); }
    socklen_t size() const { return sizeof address; }

private:
    sockaddr_un address;
    int folder = -1;
    bool valid = false;
};

int leftOf(const QElapsedTimer& clock, int timeoutMs) {
    return std::max(0, timeoutMs - static_cast<int>(clock.elapsed()));
}

// Waits until `fd` is ready for `events` or the time left on `clock` runs out.
bool waitFor(int fd, short events, const QElapsedTimer& clock, int timeoutMs) {
    for (;;) {
        const int left = leftOf(clock, timeoutMs);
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

// The lock files this process holds, by path. Their descriptors are never
// closed: the claim must outlive every settings write of the process, the last
// of which comes when the application object goes, so it ends with the process.
struct Claims {
    std::mutex lock;
    std::map<QString, int> held;
};

Claims& claims() {
    static auto* const instance = new Claims;
    return *instance;
}
} // namespace

InstanceChannel::InstanceChannel(QObject* parent) : QObject(parent) {}

InstanceChannel::~InstanceChannel() {
    stopListening();
}

QString InstanceChannel::lockPath() {
    return SettingsStore::fileName() + QStringLiteral(".lock");
}

QString InstanceChannel::serverName() {
    // The folder as the file system knows it, so that two spellings of one
    // folder (a link, a trailing "/.") meet on one channel; the user, so that
    // two users never meet on one even where they share a settings folder.
    const QFileInfo file(SettingsStore::fileName());
    QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    if (folder.isEmpty()) {
        folder = file.absolutePath();
    }
    const QByteArray key = QByteArray::number(::getuid()) + '\n' +
                           QFile::encodeName(folder + QLatin1Char('/') + file.fileName());
    return QStringLiteral("quendra-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
}

QString InstanceChannel::socketPath() {
    // Beside the lock: every start on these settings agrees on it, whatever its
    // temporary or runtime folder (a launcher's and a terminal's often differ).
    return QDir(QFileInfo(lockPath()).absolutePath()).filePath(serverName());
}

InstanceChannel::Claim InstanceChannel::claim() {
    const QString path = lockPath();
    Claims& all = claims();
    std::lock_guard<std::mutex> guard(all.lock);
    if (all.held.count(path) > 0) {
        return Claim::Held;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        return Claim::Unavailable;
    }
    int locked = -1;
    do {
        locked = ::flock(fd.get(), LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        return errno == EWOULDBLOCK ? Claim::Taken : Claim::Unavailable;
    }
    all.held.emplace(path, fd.release());
    return Claim::Held;
}

InstanceChannel::Delivery
InstanceChannel::handToRunningInstance(const QString& url, const QString& sourceApplication, int timeoutMs) {
    const SocketAddress address(QFile::encodeName(socketPath()));
    if (!address.isValid()) {
        return Delivery::Failed;
    }
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0) {
        return Delivery::Failed;
    }
    QElapsedTimer clock;
    clock.start();
    // A local connection is made at once or not at all: no file, a name nobody
    // listens on any more (ECONNREFUSED) or a full queue (EAGAIN) all mean "not now".
    if (::connect(socket.get(), address.get(), address.size()) != 0) {
        return Delivery::Failed;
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
                return Delivery::Failed;
            }
        } else {
            return Delivery::Failed;
        }
    }

    // The answer. A connection that closes first belongs to an instance that
    // stopped listening before it read the line (it is quitting): not taken.
    char answer[sizeof kTaken] = {};
    size_t got = 0;
    for (;;) {
        const int left = leftOf(clock, timeoutMs);
        if (left <= 0) {
            return Delivery::Unanswered;
        }
        pollfd waiting{socket.get(), POLLIN, 0};
        const int ready = ::poll(&waiting, 1, left);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            return Delivery::Unanswered;
        }
        if (ready < 0) {
            return Delivery::Failed;
        }
        const ssize_t n = ::recv(socket.get(), answer + got, sizeof answer - 1 - got, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (n <= 0) {
            return Delivery::Failed;
        }
        got += static_cast<size_t>(n);
        if (got == sizeof answer - 1) {
            return std::strcmp(answer, kTaken) == 0 ? Delivery::Taken : Delivery::Failed;
        }
    }
}

InstanceChannel::Start InstanceChannel::claimOrHandOver(const QString& url, const QString& sourceApplication,
                                                        int waitMs) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const Claim claimed = claim();
        if (claimed == Claim::Held) {
            return Start::First;
        }
        // An instance whose GUI thread is busy answers late: it has the whole wait.
        const Delivery delivery =
            handToRunningInstance(url, sourceApplication, std::max(1, leftOf(clock, waitMs)));
        if (delivery == Delivery::Taken) {
            return Start::HandedOver;
        }
        if (delivery == Delivery::Unanswered) {
            // Whatever listens there took the line and kept silent for the whole
            // wait: this start was not taken, and no second instance may run beside
            // the one that holds the claim.
            return claim() == Claim::Held ? Start::First : Start::NoAnswer;
        }
        if (claimed == Claim::Unavailable) {
            return Start::Unguarded;
        }
        if (leftOf(clock, waitMs) <= 0) {
            return Start::NoAnswer;
        }
        std::this_thread::sleep_for(kRetryPause);
    }
}

bool InstanceChannel::listen(Opened opened) {
    onOpened = std::move(opened);
    if (listener >= 0) {
        return true;
    }
    const QByteArray path = QFile::encodeName(socketPath());
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0) {
        return false;
    }
    // The socket is made in a private folder beside its name (the move stays on
    // one file system), closed to others, and only then put under its name, so
    // that no other user can ever reach it. A name left behind by an instance
    // that was killed is replaced.
    const QString besideLock = QFileInfo(socketPath()).absolutePath();
    QDir().mkpath(besideLock);
    QByteArray folder = QFile::encodeName(QDir(besideLock).filePath(QStringLiteral(".quendra-XXXXXX")));
    if (!::mkdtemp(folder.data())) {
        return false;
    }
    const QByteArray privatePath = folder + "/s";
    struct stat info {};
    const SocketAddress privateAddress(privatePath);
    bool ready = privateAddress.isValid() &&
                 ::bind(socket.get(), privateAddress.get(), privateAddress.size()) == 0 &&
                 ::chmod(privatePath.constData(), S_IRUSR | S_IWUSR) == 0 &&
                 ::listen(socket.get(), 16) == 0 && ::stat(privatePath.constData(), &info) == 0 &&
                 ::rename(privatePath.constData(), path.constData()) == 0;
    ::unlink(privatePath.constData());
    ::rmdir(folder.constData());
    if (!ready) {
        return false;
    }
    listener = socket.release();
    listenerDevice = info.st_dev;
    listenerInode = info.st_ino;
    listenerNotifier = new QSocketNotifier(listener, QSocketNotifier::Read, this);
    connect(listenerNotifier, &QSocketNotifier::activated, this, &InstanceChannel::acceptWaiting);
    // Once the event loop has ended nothing would read a start any more: a start
    // made while the application quits is refused at once, waits for the claim
    // to go with this process, and then runs.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        connect(application, &QCoreApplication::aboutToQuit, this, &InstanceChannel::stopListening);
    }
    return true;
}

void InstanceChannel::stopListening() {
    while (!peers.empty()) {
        drop(peers.begin()->first);
    }
    if (listener < 0) {
        return;
    }
    delete listenerNotifier;
    listenerNotifier = nullptr;
    ::close(listener);
    listener = -1;
    // The name goes with the listener, unless another channel has put its own
    // socket under it meanwhile.
    const QByteArray path = QFile::encodeName(socketPath());
    struct stat info {};
    if (::lstat(path.constData(), &info) == 0 && info.st_dev == listenerDevice &&
        info.st_ino == listenerInode) {
        ::unlink(path.constData());
    }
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

// Reads what a later start sent: one line of JSON, answered with "ok" once taken.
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
    const QJsonObject message = QJsonDocument::fromJson(line).object();
    if (!message.isEmpty()) {
        // A few bytes into an empty socket buffer: they fit at once. The start
        // ends on this answer, before the instance acts on it.
        ::send(fd, kTaken, sizeof kTaken - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    drop(fd);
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
