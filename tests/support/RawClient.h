#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// A client of the sample server on a plain socket, so that what it sends, when it stops and whether it
// keeps its connection are exact.
class RawClient {
public:
    explicit RawClient(int port) : fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool send(const QByteArray& target, bool keepAlive) {
        return sendBytes("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                         (keepAlive ? QByteArray() : QByteArray("Connection: close\r\n")) + "\r\n");
    }
    // Sends these bytes as they stand: part of a request, say.
    bool sendBytes(const QByteArray& bytes) {
        return connected && ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    // The client's port, as the server names it.
    int port() const {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        return ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0
                   ? ntohs(address.sin_port)
                   : -1;
    }
    // Reads one whole answer and leaves the connection open: the server's head, then as many bytes as
    // it says its body has.
    bool readAnswer(int waitMs) {
        QByteArray got;
        for (qsizetype wanted = -1; wanted < 0 || got.size() < wanted;) {
            if (wanted < 0) {
                const qsizetype headEnd = got.indexOf("\r\n\r\n");
                if (headEnd >= 0) {
                    const QByteArray head = got.left(headEnd).toLower();
                    const qsizetype field = head.indexOf("\r\ncontent-length:");
                    if (field < 0) {
                        return false;
                    }
                    const qsizetype value = field + qsizetype(sizeof "\r\ncontent-length:") - 1;
                    wanted = headEnd + 4 +
                             head.mid(value, head.indexOf("\r\n", value) - value).trimmed().toLongLong();
                    continue;
                }
            }
            pollfd readable{fd, POLLIN, 0};
            char buffer[4096];
            if (::poll(&readable, 1, waitMs) <= 0) {
                return false;
            }
            const ssize_t length = ::recv(fd, buffer, sizeof buffer, 0);
            if (length <= 0) {
                return false;
            }
            got.append(buffer, length);
        }
        return true;
    }
    // Sends nothing more and waits for no answer, as a transfer that was cancelled: the request and
    // the end of the connection are on their way, and nobody reads what comes back.
    void abandon() { ::shutdown(fd, SHUT_WR); }
    // Waits until the server has closed the connection, which it does only after reading what came on it.
    bool closedByServer(int waitMs) {
        char buffer[4096];
        for (;;) {
            pollfd readable{fd, POLLIN, 0};
            if (::poll(&readable, 1, waitMs) <= 0) {
                return false;
            }
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
                return true;
            }
        }
    }

private:
    int fd;
    bool connected = false;
};
