#include "platform/Reachability.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// The probe talks to the operating system directly: it is the only network code
// the application runs before its first request, and the socket classes of the
// toolkit's network module would cost every start the loading of that module.
namespace {

// Link types as the kernel numbers them (ARPHRD_*): PPP and the two phonet kinds.
constexpr int kLinkPpp = 512;
constexpr int kLinkPhonet = 820;
constexpr int kLinkPhonetPipe = 821;

int linkType(const char* interfaceName) {
    QFile file(QStringLiteral("/sys/class/net/%1/type").arg(QString::fromLocal8Bit(interfaceName)));
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    bool ok = false;
    const int type = file.readAll().trimmed().toInt(&ok);
    return ok ? type : -1;
}

// Mobile-network links show up as point-to-point or phonet interfaces; any other
// active link counts as the local wireless network, as it does on the tablet.
bool onlyMobileLinks() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return false;
    }
    bool sawMobile = false;
    bool sawOther = false;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK)) {
            continue;
        }
        const int type = linkType(entry->ifa_name);
        if (type == kLinkPpp || type == kLinkPhonet || type == kLinkPhonetPipe) {
            sawMobile = true;
        } else {
            sawOther = true;
        }
    }
    freeifaddrs(list);
    return sawMobile && !sawOther;
}

// One non-blocking connect to `address`, waited for at most `timeoutMs`.
bool connectsWithin(const addrinfo& address, int timeoutMs) {
    const int fd =
        ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address.ai_protocol);
    if (fd < 0) {
        return false;
    }
    bool connected = ::connect(fd, address.ai_addr, address.ai_addrlen) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd waiting{fd, POLLOUT, 0};
        int ready = 0;
        do {
            ready = ::poll(&waiting, 1, timeoutMs);
        } while (ready < 0 && errno == EINTR);
        int error = 0;
        socklen_t length = sizeof error;
        connected = ready == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    ::close(fd);
    return connected;
}

bool hostAnswers(const QString& host, quint16 port, int timeoutMs) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    const QByteArray service = QByteArray::number(port);
    if (::getaddrinfo(host.toUtf8().constData(), service.constData(), &hints, &addresses) != 0) {
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    bool answered = false;
    for (const addrinfo* address = addresses; address && !answered; address = address->ai_next) {
        const int left = timeoutMs - static_cast<int>(clock.elapsed());
        if (left <= 0) {
            break;
        }
        answered = connectsWithin(*address, left);
    }
    ::freeaddrinfo(addresses);
    return answered;
}

} // namespace

Reachability::Reachability(const QString& hostAndPort) {
    const int colon = hostAndPort.lastIndexOf(QLatin1Char(':'));
    bool portOk = false;
    const int parsedPort = colon > 0 ? hostAndPort.mid(colon + 1).toInt(&portOk) : 0;
    if (portOk && parsedPort > 0 && parsedPort < 65536) {
        host = hostAndPort.left(colon);
        port = static_cast<quint16>(parsedPort);
    } else {
        host = hostAndPort;
    }
}

Reachability::Status Reachability::currentStatus() const {
    if (host.isEmpty() || !hostAnswers(host, port, kConnectTimeoutMs)) {
        return NotReachable;
    }
    return onlyMobileLinks() ? ReachableViaWWAN : ReachableViaWiFi;
}
