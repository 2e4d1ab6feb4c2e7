#pragma once

#include <QString>

// Whether a host can be reached, and over which kind of network. The probe opens
// a TCP connection to the host ("name" or "name:port", port 80 by default) and
// closes it again; the kind of network comes from the active interfaces.
class Reachability {
public:
    enum Status { NotReachable, ReachableViaWiFi, ReachableViaWWAN };

    explicit Reachability(const QString& hostAndPort);

    // Blocks the calling thread for at most the connect time-out.
    Status currentStatus() const;

    static constexpr int kConnectTimeoutMs = 3000;

private:
    QString host;
    quint16 port = 80;
};
