#include "TestEnvironment.h"

#include <QTest>

#include <cerrno>
#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kRounds = 20;
constexpr int kHandlerThreads = 64; // the sample server's: as many held requests keep every one busy
constexpr int kAnswerWaitMs = 30000;

// A client of our own on a plain socket, so that what it sends and when it stops are exact.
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
        const QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                   (keepAlive ? QByteArray() : QByteArray("Connection: close\r\n")) + "\r\n";
        return connected &&
               ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size();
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

} // namespace

// The reset between tests and the counts between a test's steps: a test counts only its own requests.
class TestEnvironmentTest : public QObject {
    Q_OBJECT

private slots:
    // A request that its client abandoned on its way is read by the sample server whenever a thread of
    // the server comes to it; on a busy machine that is after the reset. Here every thread of the server
    // is busy with a held answer when the request comes, so that it waits to be read until the reset
    // releases them; the reset's log must never hold it.
    void abandonedRequest_isNeverInTheNextLog() {
        const int port = env.server().port();
        int losses = 0;
        QStringList lost;
        for (int round = 0; round < kRounds; ++round) {
            env.server().setReply("JSONData", "held", "[]");
            env.server().setReply("JSONData", "abandoned", "[]");
            env.hold("JSONData", "held");
            std::vector<std::unique_ptr<RawClient>> busy;
            // One at a time: connections made faster than the server accepts them overflow its short
            // queue, and the kernel has the client try again a second later.
            for (int n = 0; n < kHandlerThreads; ++n) {
                busy.push_back(std::make_unique<RawClient>(port));
                QVERIFY(busy.back()->send("/app/JSONData?QType=held&n=" + QByteArray::number(n), false));
                QVERIFY(env.server().waitUntilAllRead());
            }
            QCOMPARE(env.server().requests("JSONData").size(), kHandlerThreads);
            RawClient abandoning(port);
            const QByteArray target = "/app/JSONData?QType=abandoned&round=" + QByteArray::number(round);
            QVERIFY(abandoning.send(target, true));
            abandoning.abandon();

            env.reset();
            // What the server reads after the reset is in the log by the time it has closed the
            // connection.
            QVERIFY(abandoning.closedByServer(kAnswerWaitMs));
            for (const FakeServer::Request& request : env.server().requests()) {
                if (request.target == target) {
                    ++losses;
                    lost.append(QString::fromUtf8(target));
                }
            }
            env.reset();
        }
        QVERIFY2(losses == 0, qPrintable(QStringLiteral("%1 of %2 abandoned requests were counted after the "
                                                        "reset: %3")
                                             .arg(losses)
                                             .arg(kRounds)
                                             .arg(lost.join(QStringLiteral(", ")))));
    }

    // A count that a test compares names what it counted, so that a failure shows the extra request.
    void count_namesTheRequestsItCounted() {
        env.reset();
        RawClient client(env.server().port());
        QVERIFY(client.send("/app/JSONLogin?staffCode=1001&pwd=secret", false));
        QVERIFY(client.closedByServer(kAnswerWaitMs));
        const FakeServer::RequestCount count = env.server().requests().size();
        QCOMPARE(qsizetype(count), qsizetype(1));
        QCOMPARE(count.text(), QByteArray("1 [GET /app/JSONLogin?staffCode=1001&pwd=***]"));
        QCOMPARE(env.server().requests("JSONData").size().text(), QByteArray("0"));
    }

private:
    TestEnvironment env;
};

QTEST_MAIN(TestEnvironmentTest)
#include "tst_testenvironment.moc"
