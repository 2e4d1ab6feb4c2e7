#include "ConnectionServer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

thread_local ConnectionServer::Connection* ConnectionServer::served = nullptr;

// One connection as the library's request reader and answer writer see it: its socket read through a
// buffer of ours, so that what has been taken from the socket and not yet parsed is known.
class ConnectionServer::Connection : public httplib::Stream {
public:
    Connection(ConnectionServer& owner, int socket) : server(owner), fd(socket) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            describe(address, &remoteIp, &remotePort);
        }
        length = sizeof address;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            describe(address, &localIp, &localPort);
        }
    }

    bool is_readable() const override { return offset < filled || waitFor(POLLIN, readTimeoutMs()) > 0; }
    // As the library's own connections: writable within the time allowed, and not ended by the client.
    bool is_writable() const override { return waitFor(POLLOUT, writeTimeoutMs()) > 0 && clientStillThere(); }

    ssize_t read(char* ptr, size_t size) override {
        if (offset == filled) {
            if (waitFor(POLLIN, readTimeoutMs()) <= 0) {
                return -1;
            }
            // Marked before the bytes leave the socket: until they are in the log, the barrier sees
            // them either in the kernel's queue or here.
            server.mark(*this, true);
            ssize_t got = 0;
            do {
                got = ::recv(fd, buffer.data(), buffer.size(), 0);
            } while (got < 0 && errno == EINTR);
            if (got <= 0) {
                return got;
            }
            offset = 0;
            filled = size_t(got);
        }
        const size_t taken = std::min(size, filled - offset);
        std::memcpy(ptr, buffer.data() + offset, taken);
        offset += taken;
        return ssize_t(taken);
    }

    using httplib::Stream::write;
    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) {
            return -1;
        }
        ssize_t sent = 0;
        do {
            sent = ::send(fd, ptr, size, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = remoteIp;
        port = remotePort;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = localIp;
        port = localPort;
    }
    socket_t socket() const override { return fd; }

    // Waits for the client's next request on a kept connection; false when the client is gone quiet
    // for `seconds` or the server stops.
    bool waitForRequest(time_t seconds) const {
        return offset < filled || waitFor(POLLIN, int(std::min<time_t>(seconds, 3600)) * 1000) > 0;
    }
    // Bytes taken from the socket that no request has used yet: the start of the next one.
    bool holdsUnparsed() const { return offset < filled; }
    // The request read last is logged: what was read after it is the start of the next one.
    void logged() { server.mark(*this, holdsUnparsed()); }

    int clientPort() const { return remotePort; }
    bool beingRead = false; // under the server's lock

private:
    static void describe(const sockaddr_storage& address, std::string* ip, int* port) {
        char text[INET6_ADDRSTRLEN] = {};
        if (address.ss_family == AF_INET) {
            const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
            ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
            *port = ntohs(v4.sin_port);
        } else if (address.ss_family == AF_INET6) {
            const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
            ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
            *port = ntohs(v6.sin6_port);
        }
        *ip = text;
    }

    int readTimeoutMs() const {
        return int(server.read_timeout_sec_ * 1000 + server.read_timeout_usec_ / 1000);
    }
    int writeTimeoutMs() const {
        return int(server.write_timeout_sec_ * 1000 + server.write_timeout_usec_ / 1000);
    }

    // 1 once the socket is ready for `events` (or has failed, which the next call tells), 0 when
    // `waitMs` passed first, -1 once the server stops.
    int waitFor(short events, int waitMs) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            std::array<pollfd, 2> watched{pollfd{fd, events, 0}, pollfd{server.woken, POLLIN, 0}};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            const int ready = ::poll(watched.data(), watched.size(), int(std::max<qint64>(0, left.count())));
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready < 0 || watched[1].revents != 0) {
                return -1;
            }
            return ready > 0 ? 1 : 0;
        }
    }

    // Whether the client has not ended the connection: what it sent last may still be unread.
    bool clientStillThere() const {
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, 0) <= 0) {
            return true;
        }
        char byte = 0;
        return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) != 0;
    }

    ConnectionServer& server;
    const int fd;
    std::string remoteIp;
    std::string localIp;
    int remotePort = -1;
    int localPort = -1;
    std::array<char, 4096> buffer{};
    size_t offset = 0; // of the first byte not yet parsed
    size_t filled = 0;
};

ConnectionServer::ConnectionServer() {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) == 0) {
        woken = ends[0];
        stopper = ends[1];
    }
}

ConnectionServer::~ConnectionServer() {
    for (const int end : {woken, stopper}) {
        if (end >= 0) {
            ::close(end);
        }
    }
}

void ConnectionServer::stopServing() {
    {
        // Its reading end turns readable for every wait at once, and stays so.
        std::lock_guard<std::mutex> locker(lock);
        if (stopper >= 0) {
            ::close(stopper);
            stopper = -1;
        }
    }
    stop();
}

QList<int> ConnectionServer::requestsBeingRead() const {
    QList<int> ports;
    std::lock_guard<std::mutex> locker(lock);
    for (const Connection* connection : connections) {
        if (connection->beingRead) {
            ports.append(connection->clientPort());
        }
    }
    return ports;
}

int ConnectionServer::connectionsServed() const {
    std::lock_guard<std::mutex> locker(lock);
    return int(connections.size());
}

void ConnectionServer::requestLogged() {
    if (served) {
        served->logged();
    }
}

quint64 ConnectionServer::changes() const {
    std::lock_guard<std::mutex> locker(lock);
    return changeCount;
}

void ConnectionServer::waitForChange(quint64 seen, int waitMs) const {
    std::unique_lock<std::mutex> locker(lock);
    changed.wait_for(locker, std::chrono::milliseconds(waitMs), [&] { return changeCount != seen; });
}

void ConnectionServer::mark(Connection& connection, bool beingRead) {
    std::lock_guard<std::mutex> locker(lock);
    if (connection.beingRead != beingRead) {
        connection.beingRead = beingRead;
        ++changeCount;
        changed.notify_all();
    }
}

// The library's own loop, but for the connection it reads and writes through: up to its number of
// requests on one connection, each read as soon as the client sends it.
bool ConnectionServer::process_and_close_socket(socket_t sock) {
    Connection connection(*this, sock);
    {
        std::lock_guard<std::mutex> locker(lock);
        connections.push_back(&connection);
        ++changeCount;
        changed.notify_all();
    }
    served = &connection;
    bool answered = false;
    for (size_t left = keep_alive_max_count_;
         left > 0 && svr_sock_ != INVALID_SOCKET && connection.waitForRequest(keep_alive_timeout_sec_);
         --left) {
        bool ended = false;
        answered = process_request(connection, left == 1, ended, nullptr);
        // A request answered without a log (a malformed one, a method no route serves) is read all the
        // same.
        mark(connection, connection.holdsUnparsed());
        if (!answered || ended) {
            break;
        }
    }
    served = nullptr;
    {
        std::lock_guard<std::mutex> locker(lock);
        connections.remove(&connection);
        ++changeCount;
        changed.notify_all();
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return answered;
}
