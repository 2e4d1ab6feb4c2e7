#include "platform/Reachability.h"

#include <QNetworkInterface>
#include <QTcpSocket>

namespace {

// Mobile-network links show up as point-to-point or phonet interfaces; any other
// active link counts as the local wireless network, as it does on the tablet.
bool onlyMobileLinks() {
    bool sawMobile = false;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack)) {
            continue;
        }
        const auto type = iface.type();
        if (type == QNetworkInterface::Ppp || type == QNetworkInterface::Phonet) {
            sawMobile = true;
        } else {
            return false;
        }
    }
    return sawMobile;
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
    if (host.isEmpty()) {
        return NotReachable;
    }
    QTcpSocket socket;
    socket.connectToHost(host, port);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        return NotReachable;
    }
    socket.abort();
    return onlyMobileLinks() ? ReachableViaWWAN : ReachableViaWiFi;
}
