#include "RawClient.h"
#include "TestEnvironment.h"

#include <QTest>

#include <memory>
#include <vector>

namespace {

constexpr int kRounds = 20;
constexpr int kHandlerThreads = 64; // the sample server's: as many held requests keep every one busy
constexpr int kAnswerWaitMs = 30000;
constexpr int kGlanceMs = 300; // a barrier that must not be met is given this long
// A request that the sample data answers (its file selects it by both parameters).
constexpr char kLogin[] = "/app/JSONLogin?staffCode=1001&pwd=123456";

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

    // A request that a thread of the server has taken from its socket and not yet logged is on its way,
    // though the kernel's queues no longer show it. The server holds such a request right after its
    // read: a count waits for its log, and a reset lets it land in the log that it clears, never in the
    // next one. A kept connection's thread reads the next request the moment it comes.
    void requestBeingRead_isWaitedFor_data() {
        QTest::addColumn<bool>("keptConnection"); // the request follows an answered one on its connection
        QTest::addColumn<bool>("resetMeanwhile"); // a reset comes while it is held, rather than a count
        QTest::newRow("count") << false << false;
        QTest::newRow("count on a kept connection") << true << false;
        QTest::newRow("reset") << false << true;
        QTest::newRow("reset on a kept connection") << true << true;
    }

    void requestBeingRead_isWaitedFor() {
        QFETCH(bool, keptConnection);
        QFETCH(bool, resetMeanwhile);
        env.reset();
        RawClient client(env.server().port());
        if (keptConnection) {
            QVERIFY(client.send(kLogin, true));
            QVERIFY(client.readAnswer(kAnswerWaitMs));
        }
        const qsizetype before = env.server().requests().size();
        env.server().holdReadRequests();
        const QByteArray target = kLogin;
        QVERIFY(client.send(target, true));
        QTRY_COMPARE_WITH_TIMEOUT(env.server().heldReadRequests(), 1, kAnswerWaitMs);

        QStringList unread;
        QVERIFY(!env.server().waitUntilAllRead(kGlanceMs, &unread));
        const QString beingRead =
            QStringLiteral("a request from port %1 read and not yet logged").arg(client.port());
        QVERIFY2(unread.contains(beingRead), qPrintable(unread.join(QStringLiteral("; "))));
        if (resetMeanwhile) {
            env.reset(); // which answers held requests
            // A request is logged before it is answered.
            QVERIFY(client.readAnswer(kAnswerWaitMs));
            QCOMPARE(env.server().requests().size(), 0);
        } else {
            env.server().release();
            const FakeServer::RequestLog counted = env.server().requests();
            QCOMPARE(counted.size(), before + 1);
            QCOMPARE(counted.constLast().target, target);
        }
    }

    // A count or a reset whose barrier is not met fails the test that asked, saying what it waited for.
    void unmetBarrier_failsTheTest() {
        env.reset();
        RawClient client(env.server().port());
        env.server().holdReadRequests();
        QVERIFY(client.send(kLogin, false));
        QTRY_COMPARE_WITH_TIMEOUT(env.server().heldReadRequests(), 1, kAnswerWaitMs);
        env.server().setAllReadWaitMs(kGlanceMs);
        QEXPECT_FAIL("", "the server holds a request it has read, so it cannot be counted", Continue);
        const qsizetype counted = env.server().requests().size();
        env.server().setAllReadWaitMs(FakeServer::kAllReadWaitMs);
        QCOMPARE(counted, qsizetype(0));
        env.server().reset(); // answers it, and has the next count wait in full
        QCOMPARE(env.server().requests().size(), 1);
    }

    // The check after a test names each parameter that the sample data ignored and the test did not
    // expect; an expectation holds for one check.
    void ignoredParameterCheck_data() {
        QTest::addColumn<QByteArray>(
            "query"); // of a login, which its file selects by staff code and password
        QTest::addColumn<QStringList>("expected"); // names the test expects ignored
        QTest::addColumn<QStringList>("verdict");
        const QString named = QStringLiteral("JSONLogin _: unnamedChoice   "
                                             "(/app/JSONLogin?staffCode=1001&pwd=***&unnamedChoice=7)");
        QTest::newRow("selecting parameters")
            << QByteArray("staffCode=1001&pwd=123456") << QStringList{} << QStringList{};
        QTest::newRow("an unnamed parameter")
            << QByteArray("staffCode=1001&pwd=123456&unnamedChoice=7") << QStringList{} << QStringList{named};
        QTest::newRow("an expected one") << QByteArray("staffCode=1001&pwd=123456&unnamedChoice=7")
                                         << QStringList{"unnamedChoice"} << QStringList{};
        QTest::newRow("another one expected") << QByteArray("staffCode=1001&pwd=123456&unnamedChoice=7")
                                              << QStringList{"otherChoice"} << QStringList{named};
    }

    void ignoredParameterCheck() {
        QFETCH(QByteArray, query);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, verdict);
        env.reset();
        (void)env.takeUnexpectedIgnoredParameters(); // what the tests before left
        const auto login = [this, &query] {
            RawClient client(env.server().port());
            return client.send("/app/JSONLogin?" + query, false) && client.closedByServer(kAnswerWaitMs);
        };
        for (const QString& name : std::as_const(expected)) {
            env.expectIgnored("JSONLogin", name);
        }
        QVERIFY(login());
        QCOMPARE(env.takeUnexpectedIgnoredParameters(), verdict);

        // The expectations went with the check, and so did what it saw: the same request again fails
        // the check itself wherever it carries a parameter that the sample data ignores.
        QVERIFY(login());
        if (query.contains("unnamedChoice")) {
            QEXPECT_FAIL("", "the sample data ignores unnamedChoice", Continue);
        }
        env.checkIgnoredParameters();
        QVERIFY(env.takeUnexpectedIgnoredParameters().isEmpty());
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
