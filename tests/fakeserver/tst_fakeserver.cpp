#include "ConnectionServer.h"
#include "FakeServer.h"
#include "RawClient.h"

#include "core/StringUtil.h"
#include "platform/HttpClient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int kDelayMs = 1000; // long beside a local request, even on a busy machine
// How long the server's library lets a kept connection wait for its client's next request; a stop that
// waited for the kept connections would take that long.
constexpr int kKeptConnectionMs = 5000;
constexpr int kAnswerWaitMs = 30000;

// Ports the program refuses: a number out of range, or text that is not a number in digits alone.
constexpr const char* kBadPorts[] = {"0",    "65536", "70000", "-1",     "abc",  "18o80",      "",
                                     " 80",  "80 ",   "+80",   "8.0",    "0x50", "１８０８０", "4294967376",
                                     "80\n", "\n80",  "80\t",  "80\r\n", "8\n0"};

void writeFixture(const QString& root, const QString& relative, const QByteArray& body) {
    const QString path = root + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(body);
}

// GET of a path such as "/app/JSONData?QType=qPage&pageNum=2".
HttpResponse get(const FakeServer& server, const QString& path) {
    return HttpClient::get(QStringLiteral("http://%1%2").arg(server.hostAndPort(), path).toUtf8());
}

// A POST of `body` to `target` on a connection of its own, which the server closes after its answer.
bool post(int port, const QByteArray& target, const QByteArray& body) {
    RawClient client(port);
    return client.sendBytes("POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                            "Content-Type: application/octet-stream\r\nContent-Length: " +
                            QByteArray::number(body.size()) + "\r\n\r\n" + body) &&
           client.readAnswer(kAnswerWaitMs);
}

// A process's resident memory in KiB (VmRSS), -1 when it cannot be read.
qint64 residentKiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

} // namespace

class TestFakeServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(fixtures.isValid());
        writeFixture(fixtures.path(), "JSONData/qPage@pageNum=1.json", R"([{"page":1}])");
        writeFixture(fixtures.path(), "JSONData/qPage@pageNum=2.json", R"([{"page":2}])");
        writeFixture(fixtures.path(), "JSONData/qPage@pageNum=3.json", R"([{"page":3}])");
        writeFixture(fixtures.path(), "JSONData/qList.json", R"(["list"])");
        writeFixture(fixtures.path(), "JSONHomePage/qList.json", R"(["home"])");
        writeFixture(fixtures.path(), "JSONData/qLink.json", R"(["{{server}}/v.mp4"])");
        writeFixture(fixtures.path(), "JSONData/qTable.json",
                     R"([{"id":"1","kind":"a","name":"北京路"},{"id":"2","kind":"b","name":"南京路"},)"
                     R"({"id":3,"kind":"a","name":"南京东路"},{"id":"4","kind":"a","name":"中山路"}])");
        writeFixture(fixtures.path(), "JSONData/qTable.select.json",
                     R"({"equal":{"kind":"kind"},"equalIfGiven":{"id":"id"},"contains":{"q":["name"]},)"
                     R"("oneOf":{"ids":"id"},"page":{"number":"pageNum","size":2}})");
        writeFixture(fixtures.path(), "JSONData/qTable~one.json", R"([{"id":"9","kind":"a"}])");
        writeFixture(fixtures.path(), "JSONData/qSummary.json", R"([{"title":"a","count":"7"}])");
        writeFixture(fixtures.path(), "JSONData/qSummary.select.json",
                     R"({"counts":{"count":"JSONData?QType=qTable&kind=a"}})");
        writeFixture(fixtures.path(), "JSONData/qWrite.json", R"([{"ResultNum":"1"}])");
        writeFixture(fixtures.path(), "never-selects.json",
                     R"({"*":{"*":{"sType":"the platform"}},"JSONData":{"qList":{"size":"the page size"},)"
                     R"("qWrite":{"*":"a write"}}})");
        server = std::make_unique<FakeServer>(fixtures.path());
        QVERIFY(server->start());
    }

    void init() {
        server->reset();
        server->clearRequests();
    }

    void faultOnOnePage() {
        server->setFault("JSONData", "qPage", FakeServer::Fault::Http500, {{"pageNum", "2"}});
        for (int page = 1; page <= 3; ++page) {
            const HttpResponse reply =
                get(*server, QStringLiteral("/app/JSONData?QType=qPage&pageNum=%1").arg(page));
            if (page == 2) {
                QCOMPARE(reply.status, 500L);
            } else {
                QCOMPARE(reply.status, 200L);
                QCOMPARE(reply.body, QStringLiteral(R"([{"page":%1}])").arg(page).toUtf8());
            }
        }

        // A fault on every type of the servlet, lifted for page 1 of one type.
        server->reset();
        server->setFault("JSONData", "*", FakeServer::Fault::EmptyArray);
        server->setFault("JSONData", "qPage", FakeServer::Fault::None, {{"pageNum", "1"}});
        QCOMPARE(get(*server, "/app/JSONData?QType=qPage&pageNum=1").body, QByteArray(R"([{"page":1}])"));
        QCOMPARE(get(*server, "/app/JSONData?QType=qPage&pageNum=3").body, QByteArray("[]"));
        QCOMPARE(get(*server, "/app/JSONData?QType=qList").body, QByteArray("[]"));
    }

    void mostSpecificRuleWins_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("any type") << "/app/JSONData?QType=qOther&pageNum=1" << QByteArray("any type");
        QTest::newRow("named type") << "/app/JSONData?QType=qList&pageNum=1" << QByteArray("type");
        QTest::newRow("any type, page 2")
            << "/app/JSONData?QType=qOther&pageNum=2" << QByteArray("any type, page 2");
        QTest::newRow("named type beats a value on any type")
            << "/app/JSONData?QType=qList&pageNum=4" << QByteArray("type");
        QTest::newRow("type and page") << "/app/JSONData?QType=qList&pageNum=2" << QByteArray("type, page 2");
        QTest::newRow("type, page and manager")
            << "/app/JSONData?queryType=qList&pageNum=2&managerID=M1" << QByteArray("type, page 2, M1");
        QTest::newRow("values are compared decoded")
            << "/app/JSONData?queryType=qList&pageNum=2&managerID=M%31" << QByteArray("type, page 2, M1");
        QTest::newRow("another manager")
            << "/app/JSONData?QType=qList&pageNum=2&managerID=M2" << QByteArray("type, page 2");
        QTest::newRow("a value is compared whole")
            << "/app/JSONData?QType=qList&pageNum=20" << QByteArray("type");
        QTest::newRow("empty reply serves the fixture")
            << "/app/JSONData?QType=qList&managerID=M9" << QByteArray(R"(["list"])");
        QTest::newRow("later rule wins a tie")
            << "/app/JSONData?QType=qList&managerID=M8&pageNum=3" << QByteArray("page 3");
        QTest::newRow("another servlet")
            << "/app/JSONHomePage?QType=qList&pageNum=2" << QByteArray(R"(["home"])");
    }

    void mostSpecificRuleWins() {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        server->setReply("JSONData", "*", "any type");
        server->setReply("JSONData", "qList", "type");
        server->setReply("JSONData", "*", "any type, page 2", {{"pageNum", "2"}});
        server->setReply("JSONData", "*", "any type, page 4", {{"pageNum", "4"}});
        server->setReply("JSONData", "qList", "type, page 2, M1", {{"pageNum", "2"}, {"managerID", "M1"}});
        server->setReply("JSONData", "qList", "type, page 2", {{"pageNum", "2"}});
        server->setReply("JSONData", "qList", QByteArray(), {{"managerID", "M9"}});
        server->setReply("JSONData", "qList", "manager M8", {{"managerID", "M8"}});
        server->setReply("JSONData", "qList", "page 3", {{"pageNum", "3"}});

        const HttpResponse reply = get(*server, path);
        QCOMPARE(reply.status, 200L);
        QCOMPARE(reply.body, body);
        QVERIFY(server->missingFixtures().isEmpty());
    }

    // A fixture with a rule file beside it answers the rows the request's parameters select.
    void tableFixture_selectsRowsByTheRequest_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids"); // of the rows answered, in order
        QTest::newRow("one kind") << "kind=a" << QStringList{"1", "3", "4"};
        QTest::newRow("an id, a number in the table") << "kind=a&id=3" << QStringList{"3"};
        QTest::newRow("an id of another kind") << "kind=b&id=3" << QStringList{};
        QTest::newRow("a blank id selects all") << "kind=b&id=%20" << QStringList{"2"};
        QTest::newRow("no kind: none") << "" << QStringList{};
        QTest::newRow("an unknown kind") << "kind=A" << QStringList{};
        QTest::newRow("a term") << "kind=a&q=%E5%8D%97%E4%BA%AC" << QStringList{"3"};
        QTest::newRow("a term nobody holds") << "kind=a&q=x" << QStringList{};
        QTest::newRow("a blank term") << "kind=a&q=" << QStringList{"1", "3", "4"};
        QTest::newRow("page 1") << "kind=a&pageNum=1" << QStringList{"1", "3"};
        QTest::newRow("page 2") << "kind=a&pageNum=2" << QStringList{"4"};
        QTest::newRow("past the end") << "kind=a&pageNum=3" << QStringList{};
        QTest::newRow("page 0") << "kind=a&pageNum=0" << QStringList{};
        QTest::newRow("a page of a term") << "kind=a&q=%E8%B7%AF&pageNum=2" << QStringList{"4"};
        QTest::newRow("one of ids") << "kind=a&ids=4,1,2" << QStringList{"1", "4"};
        QTest::newRow("one of no ids") << "kind=a&ids=," << QStringList{"1", "3", "4"};
    }

    void tableFixture_selectsRowsByTheRequest() {
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        const HttpResponse reply = get(*server, "/app/JSONData?QType=qTable&" + query);
        QCOMPARE(reply.status, 200L);
        QStringList answered;
        for (const QJsonValue& row : QJsonDocument::fromJson(reply.body).array()) {
            answered.append(StringUtil::toNotNilString(row.toObject().value("id")));
        }
        QCOMPARE(answered, ids);
    }

    // A count is the number of rows its list answers, all pages; a variant, a reply or a fault still
    // stands before the table.
    void tableFixture_countsAndRules() {
        QCOMPARE(QJsonDocument::fromJson(get(*server, "/app/JSONData?QType=qSummary&pageNum=1").body),
                 QJsonDocument::fromJson(R"([{"title":"a","count":"3"}])"));
        server->setVariant("qTable", "one");
        QCOMPARE(QJsonDocument::fromJson(get(*server, "/app/JSONData?QType=qSummary").body),
                 QJsonDocument::fromJson(R"([{"title":"a","count":"1"}])"));
        QCOMPARE(get(*server, "/app/JSONData?QType=qTable&kind=b").body,
                 QByteArray(R"([{"id":"9","kind":"a"}])"));
        server->setReply("JSONData", "qTable", "[]", {{"kind", "a"}});
        QCOMPARE(get(*server, "/app/JSONData?QType=qTable&kind=a").body, QByteArray("[]"));
        server->setFault("JSONData", "qTable", FakeServer::Fault::Http500);
        QCOMPARE(get(*server, "/app/JSONData?QType=qTable&kind=b").status, 500L);
    }

    // Every parameter of a request answered from a fixture selects the answer or is named as never
    // selecting; the rest are the request's ignored ones.
    void ignoredParameters_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("variant"); // of qTable
        QTest::addColumn<QStringList>("ignored");
        QTest::newRow("every part of a rule selects")
            << "QType=qTable&kind=a&id=1&q=%E5%8C%97&ids=1,3&pageNum=1" << QString() << QStringList{};
        QTest::newRow("a parameter no rule names") << "QType=qTable&kind=a&colour=red&q=%E8%B7%AF&size=3"
                                                   << QString() << QStringList{"colour", "size"};
        QTest::newRow("blank, the log suffix and the platform")
            << "QType=qTable&kind=a&colour=%20&sType=ios&logStaffId=1001" << QString() << QStringList{};
        QTest::newRow("a file's name selects")
            << "QType=qPage&pageNum=1&colour=red" << QString() << QStringList{"colour"};
        QTest::newRow("named for its type")
            << "QType=qList&size=5&colour=red" << QString() << QStringList{"colour"};
        QTest::newRow("named for another type") << "QType=qLink&size=5" << QString() << QStringList{"size"};
        QTest::newRow("every parameter of a type named")
            << "QType=qWrite&title=a&size=5" << QString() << QStringList{};
        QTest::newRow("a count selects by its list's rule")
            << "QType=qSummary&q=%E5%8C%97&colour=red" << QString() << QStringList{"colour"};
        QTest::newRow("an empty answer ignores nothing")
            << "QType=qTable&kind=zzz&colour=red" << QString() << QStringList{};
        QTest::newRow("a variant is a test's own") << "QType=qTable&colour=red"
                                                   << "one" << QStringList{};
    }

    void ignoredParameters() {
        QFETCH(QString, query);
        QFETCH(QString, variant);
        QFETCH(QStringList, ignored);
        if (!variant.isEmpty()) {
            server->setVariant("qTable", variant);
        }
        QCOMPARE(get(*server, "/app/JSONData?" + query).status, 200L);
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(server->requests().first().ignored, ignored);
    }

    // The ignored parameters are kept apart from the request log until taken, once per servlet, query
    // type and name, with the first request that carried each: a test that cleared the log in between
    // still has them checked.
    void ignoredParameters_keptUntilTakenOncePerRoute() {
        (void)server->takeIgnoredParameters(); // what the tests before left
        QCOMPARE(get(*server, "/app/JSONData?QType=qTable&kind=a&colour=red").status, 200L);
        QCOMPARE(get(*server, "/app/JSONData?QType=qTable&kind=b&colour=blue&size=3").status, 200L);
        server->clearRequests();
        QCOMPARE(get(*server, "/app/JSONData?QType=qList&colour=green").status, 200L);
        QCOMPARE(get(*server, "/app/JSONData?QType=qTable&kind=zzz&shade=dark").status, 200L); // no rows
        const QList<FakeServer::IgnoredParameter> taken = server->takeIgnoredParameters();
        QStringList seen;
        for (const FakeServer::IgnoredParameter& ignored : taken) {
            seen.append(QStringList{ignored.servlet, ignored.type, ignored.name, ignored.target}.join(' '));
        }
        QCOMPARE(seen,
                 (QStringList{"JSONData qTable colour /app/JSONData?QType=qTable&kind=a&colour=red",
                              "JSONData qTable size /app/JSONData?QType=qTable&kind=b&colour=blue&size=3",
                              "JSONData qList colour /app/JSONData?QType=qList&colour=green"}));
        QVERIFY(server->takeIgnoredParameters().isEmpty());
    }

    void delayOnOnePage() {
        server->setDelay("JSONData", "qPage", kDelayMs, {{"pageNum", "2"}});
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(get(*server, "/app/JSONData?QType=qPage&pageNum=1").status, 200L);
        QVERIFY2(clock.elapsed() < kDelayMs, qPrintable(QString::number(clock.elapsed())));
        clock.restart();
        QCOMPARE(get(*server, "/app/JSONData?QType=qPage&pageNum=2").status, 200L);
        QVERIFY2(clock.elapsed() >= kDelayMs, qPrintable(QString::number(clock.elapsed())));
    }

    void missingFixture_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("logged");
        const QString root = fixtures.path();
        QTest::newRow("unknown type")
            << "/app/JSONData?sType=ios&queryType=qNone"
            << QStringLiteral("no fixture for JSONData type qNone (looked for %1/JSONData/qNone"
                              "[@name=value...][~variant].json)")
                   .arg(root)
            << "/app/JSONData?sType=ios&queryType=qNone";
        QTest::newRow("no page matches")
            << "/app/JSONData?QType=qPage&pageNum=5"
            << QStringLiteral("no fixture for JSONData type qPage (looked for %1/JSONData/qPage"
                              "[@name=value...][~variant].json; none of qPage@pageNum=1.json, "
                              "qPage@pageNum=2.json, qPage@pageNum=3.json matches)")
                   .arg(root)
            << "/app/JSONData?QType=qPage&pageNum=5";
        QTest::newRow("unknown servlet")
            << "/app/JSONNone?QType=qList"
            << QStringLiteral("no fixture for JSONNone type qList (looked for %1/JSONNone/qList"
                              "[@name=value...][~variant].json)")
                   .arg(root)
            << "/app/JSONNone?QType=qList";
        QTest::newRow("password masked")
            << "/app/JSONLogin?staffCode=1001&pwd=secret&x=1"
            << QStringLiteral("no fixture for JSONLogin type _ (looked for %1/JSONLogin/_"
                              "[@name=value...][~variant].json)")
                   .arg(root)
            << "/app/JSONLogin?staffCode=1001&pwd=***&x=1";
        QTest::newRow("outside the servlets") << "/nothing.txt"
                                              << QStringLiteral("no fixture for /nothing.txt (looked for "
                                                                "%1/static/nothing.txt)")
                                                     .arg(root)
                                              << "/nothing.txt";
    }

    void missingFixture() {
        QFETCH(QString, path);
        QFETCH(QString, message);
        QFETCH(QString, logged);
        QCOMPARE(get(*server, "/app/JSONData?QType=qList").status, 200L);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(message) + ".*" +
                                                              QRegularExpression::escape(logged)));
        const HttpResponse reply = get(*server, path);
        QCOMPARE(reply.status, 404L);
        QCOMPARE(QString::fromUtf8(reply.body), message);
        QVERIFY(QJsonDocument::fromJson(reply.body).isNull());
        QCOMPARE(server->missingFixtures(), QStringList{logged});
        QVERIFY(!server->missingFixtures().constFirst().contains("secret"));

        server->clearRequests();
        QVERIFY(server->missingFixtures().isEmpty());
    }

    // A server that keeps its log lists every request it answered and every fixture it missed; one that
    // keeps none (the demo's, which runs for as long as someone tries the application) lists neither,
    // and still tells each request as it is answered.
    void keepsLog_data() {
        QTest::addColumn<bool>("keeps");
        QTest::newRow("keeps its log") << true;
        QTest::newRow("keeps no log") << false;
    }

    void keepsLog() {
        QFETCH(bool, keeps);
        FakeServer one(fixtures.path());
        one.setKeepsLog(keeps);
        std::atomic<int> told{0};
        one.setOnRequest([&told](const FakeServer::Request&) { ++told; });
        QVERIFY(one.start());
        QCOMPARE(get(one, "/app/JSONData?QType=qList").status, 200L);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no fixture for JSONData type qNone"));
        QCOMPARE(get(one, "/app/JSONData?QType=qNone").status, 404L);
        QVERIFY(post(one.port(), "/app/JSONData?QType=qList", "a body"));
        // Told before each answer went out.
        QCOMPARE(told.load(), 3);
        const FakeServer::RequestLog logged = one.requests();
        QCOMPARE(logged.size(), keeps ? 3 : 0);
        if (keeps) {
            QCOMPARE(logged.constLast().body, QByteArray("a body"));
        }
        QCOMPARE(one.missingFixtures(), keeps ? QStringList{"/app/JSONData?QType=qNone"} : QStringList());
    }

    void instancesAreIndependent() {
        QTemporaryDir otherFixtures;
        writeFixture(otherFixtures.path(), "JSONData/qList.json", R"(["other"])");
        writeFixture(otherFixtures.path(), "JSONData/qLink.json", R"(["{{server}}/v.mp4"])");
        FakeServer other(otherFixtures.path());
        QVERIFY(other.start());
        // Each answers an address in a fixture as its own.
        for (FakeServer* one : {server.get(), &other}) {
            QCOMPARE(get(*one, "/app/JSONData?QType=qLink").body,
                     "[\"http://" + one->hostAndPort().toUtf8() + "/v.mp4\"]");
        }
        server->clearRequests();
        other.clearRequests();

        other.setFault("JSONData", "qList", FakeServer::Fault::Http500);
        other.setVariant("qList", "forced");
        QCOMPARE(get(*server, "/app/JSONData?QType=qList").body, QByteArray(R"(["list"])"));
        QCOMPARE(get(other, "/app/JSONData?QType=qList").status, 500L);
        other.reset();
        server->setFault("JSONData", "qList", FakeServer::Fault::EmptyArray);
        QCOMPARE(get(other, "/app/JSONData?QType=qList").body, QByteArray(R"(["other"])"));
        other.setReply("JSONData", "qList", "replaced");
        QCOMPARE(get(*server, "/app/JSONData?QType=qList").body, QByteArray("[]"));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no fixture for JSONData type qPage"));
        QCOMPARE(get(other, "/app/JSONData?QType=qPage&pageNum=1").status, 404L);
        QCOMPARE(server->requests("JSONData").size(), 2);
        QCOMPARE(other.requests("JSONData").size(), 3);
        QVERIFY(server->missingFixtures().isEmpty());
        QCOMPARE(other.missingFixtures().size(), 1);
        other.clearRequests();
        QCOMPARE(server->requests().size(), 2);
    }

    // A stop ends at once the connections that clients keep open, waiting for their next request or for
    // the rest of one, rather than once they would be given up on.
    void stop_endsKeptConnectionsAtOnce_data() {
        QTest::addColumn<bool>("halfSent"); // the client has sent part of its next request
        QTest::newRow("waiting for the next request") << false;
        QTest::newRow("waiting for the rest of one") << true;
    }

    void stop_endsKeptConnectionsAtOnce() {
        QFETCH(bool, halfSent);
        FakeServer kept(fixtures.path());
        QVERIFY(kept.start());
        RawClient client(kept.port());
        QVERIFY(client.send("/app/JSONData?QType=qList", true));
        QVERIFY(client.readAnswer(kAnswerWaitMs)); // and keeps the connection
        if (halfSent) {
            QVERIFY(client.sendBytes("GET /app/JSONData?QType=qList HTTP/1.1\r\nHost: "));
            // The server has taken the part, and waits for the rest.
            const auto taken = [&kept] {
                QStringList unread;
                return !kept.waitUntilAllRead(0, &unread) &&
                       unread.join(QLatin1Char(';')).contains(QLatin1String("read and not yet logged"));
            };
            QTRY_VERIFY_WITH_TIMEOUT(taken(), kAnswerWaitMs);
        }
        QElapsedTimer clock;
        clock.start();
        kept.stop();
        QVERIFY2(clock.elapsed() < kKeptConnectionMs / 2, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(client.closedByServer(0));
    }

    // A connection that has ended is no longer among those the server reads, however it ended: its
    // entry would point into the stack frame of the thread that served it, which has returned. Each
    // connection is listed until before its socket is closed, so once its client sees the end, it is
    // gone from the list.
    void connectionServer_forgetsEndedConnections() {
        ConnectionServer connections;
        connections.Get(".*", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("[]", "application/json");
        });
        const int port = connections.bind_to_any_port("127.0.0.1");
        QVERIFY(port > 0);
        std::thread serving([&connections] { connections.listen_after_bind(); });
        QTRY_VERIFY_WITH_TIMEOUT(connections.is_running(), kAnswerWaitMs); // a stop before would be lost
        bool stopped = false;
        const auto stop = qScopeGuard([&] {
            if (!stopped) {
                connections.stopServing();
            }
            serving.join();
        });
        constexpr int kConnections = 40;
        for (int i = 0; i < kConnections; ++i) {
            RawClient client(port);
            switch (i % 4) {
            case 0: // one request, and the connection closed after it
                QVERIFY(client.send("/app/JSONData?QType=qList", false));
                QVERIFY(client.readAnswer(kAnswerWaitMs));
                break;
            case 1: // kept for the most requests the server answers on one connection
                for (int n = 0; n < CPPHTTPLIB_KEEPALIVE_MAX_COUNT; ++n) {
                    QVERIFY(client.send("/app/JSONData?QType=qList", true));
                    QVERIFY(client.readAnswer(kAnswerWaitMs));
                }
                break;
            case 2: // ended by the client without a request
                client.abandon();
                break;
            case 3: // ended by the client half way through a request
                QVERIFY(client.sendBytes("GET /app/JSONData?QType=qList HTTP/1.1\r\nHo"));
                client.abandon();
                break;
            }
            QVERIFY2(client.closedByServer(kAnswerWaitMs), qPrintable(QString::number(i)));
        }
        QCOMPARE(connections.connectionsServed(), 0);
        QCOMPARE(connections.requestsBeingRead(), QList<int>());

        // One that the client keeps open is listed until the stop ends it.
        RawClient kept(port);
        QVERIFY(kept.send("/app/JSONData?QType=qList", true));
        QVERIFY(kept.readAnswer(kAnswerWaitMs));
        QCOMPARE(connections.connectionsServed(), 1);
        connections.stopServing();
        stopped = true;
        QVERIFY(kept.closedByServer(kAnswerWaitMs));
        QCOMPARE(connections.connectionsServed(), 0);
    }

    // A port that a server listens on is refused to a second one, in the library and in the program,
    // which says so and how to choose another; every request keeps going to the first. Once the
    // first has stopped, the port is free again at once, beside its connections that wait out
    // their TIME_WAIT.
    void takenPort_isRefused() {
        FakeServer first(fixtures.path());
        QVERIFY(first.start());
        const int port = first.port();
        FakeServer second(fixtures.path());
        QVERIFY(!second.start(port));
        QCOMPARE(second.startError(), QStringLiteral("the port is taken: another program listens on it"));

        QProcess program;
        program.start(QStringLiteral(QUENDRA_FAKESERVER_PROGRAM), {"--port", QString::number(port)});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        // Qt may say something of its own first.
        const QString said = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(
            said.endsWith(QStringLiteral("quendra-fakeserver: cannot listen on 127.0.0.1:%1: the port is "
                                         "taken: another program listens on it\n"
                                         "quendra-fakeserver: choose another port with --port N\n")
                              .arg(port)),
            qPrintable(said));

        for (int i = 0; i < 12; ++i) {
            QCOMPARE(get(first, "/app/JSONData?QType=qList").body, QByteArray(R"(["list"])"));
        }
        QCOMPARE(first.requests().size(), 12);
        first.stop();
        FakeServer again(fixtures.path());
        QVERIFY2(again.start(port), qPrintable(again.startError()));
        QCOMPARE(get(again, "/app/JSONData?QType=qList").body, QByteArray(R"(["list"])"));
    }

    // A port must be a whole number from 1 to 65535, written in digits alone; anything else is refused
    // before the program listens anywhere, with status 2 (1 means a port it cannot listen on).
    void badPort_isRefused_data() {
        QTest::addColumn<QString>("port");
        for (const char* port : kBadPorts) {
            // The row's name shows a line end or a tab as its escape.
            QString name = QString::fromUtf8(port);
            name.replace(QLatin1Char('\n'), QLatin1String("\\n"))
                .replace(QLatin1Char('\r'), QLatin1String("\\r"))
                .replace(QLatin1Char('\t'), QLatin1String("\\t"));
            QTest::newRow(qPrintable(QStringLiteral("\"%1\"").arg(name))) << QString::fromUtf8(port);
        }
    }

    void badPort_isRefused() {
        QFETCH(QString, port);
        // Every row's program is started at the first row, side by side: each start costs most of a
        // second in a sanitizer build, several on a busy machine. They end at their arguments, before they
        // have done anything a leak check at their end could tell of.
        if (badPortRuns.isEmpty()) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
            std::vector<std::pair<QString, std::unique_ptr<QProcess>>> programs;
            for (const char* each : kBadPorts) {
                auto program = std::make_unique<QProcess>();
                program->setProcessEnvironment(environment);
                program->start(QStringLiteral(QUENDRA_FAKESERVER_PROGRAM),
                               {"--port", QString::fromUtf8(each), "--fixtures", fixtures.path()});
                programs.emplace_back(QString::fromUtf8(each), std::move(program));
            }
            for (auto& [given, program] : programs) {
                ProgramRun& run = badPortRuns[given];
                run.finished = program->waitForFinished(30000);
                run.status = program->exitStatus();
                run.code = program->exitCode();
                run.error = program->readAllStandardError();
                run.output = program->readAllStandardOutput();
            }
        }
        const ProgramRun run = badPortRuns.value(port);
        QVERIFY(run.finished);
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.code, 2);
        const QString said = QString::fromUtf8(run.error);
        QVERIFY2(said.endsWith(QStringLiteral("quendra-fakeserver: \"%1\" is not a port: a port is a whole "
                                              "number from 1 to 65535\n")
                                   .arg(port)),
                 qPrintable(said));
        QCOMPARE(run.output, QByteArray());
    }

    // The program says where it serves once it listens there, and it listens where it says.
    void goodPort_isServedWhereItSays() {
        FakeServer probe(fixtures.path());
        QVERIFY(probe.start());
        const int port = probe.port();
        probe.stop();
        // A number past the last port would wrap around to this one.
        FakeServer wrapped(fixtures.path());
        QVERIFY(!wrapped.start(port + 65536));
        QCOMPARE(
            wrapped.startError(),
            QStringLiteral("%1 is not a port: a port is a whole number from 1 to 65535").arg(port + 65536));

        QProcess program;
        program.start(QStringLiteral(QUENDRA_FAKESERVER_PROGRAM),
                      {"--port", QString::number(port), "--fixtures", fixtures.path()});
        QVERIFY(program.waitForStarted(30000));
        while (!program.canReadLine() && program.state() == QProcess::Running) {
            program.waitForReadyRead(30000);
        }
        QCOMPARE(QString::fromUtf8(program.readLine()),
                 QStringLiteral("quendra-fakeserver: serving http://127.0.0.1:%1/app/\n").arg(port));
        const HttpResponse reply = HttpClient::get(
            QStringLiteral("http://127.0.0.1:%1/app/JSONData?QType=qList").arg(port).toUtf8());
        program.kill();
        program.waitForFinished(30000);
        QCOMPARE(reply.status, 200L);
        QCOMPARE(reply.body, QByteArray(R"(["list"])"));
    }

    // The demo's console names, after a request, the parameters that its sample data ignores, so that
    // a tour of the application shows where the data falls short; a request that its data answers by
    // every parameter is printed bare.
    void program_namesTheParametersItsDataIgnores() {
        FakeServer probe(fixtures.path());
        QVERIFY(probe.start());
        const int port = probe.port();
        probe.stop();

        QProcess program;
        program.start(QStringLiteral(QUENDRA_FAKESERVER_PROGRAM),
                      {"--port", QString::number(port), "--fixtures", fixtures.path()});
        QVERIFY(program.waitForStarted(30000));
        const auto nextLine = [&program] {
            QElapsedTimer waited;
            waited.start();
            while (!program.canReadLine() && program.state() == QProcess::Running &&
                   waited.elapsed() < 60000) {
                program.waitForReadyRead(1000);
            }
            return QString::fromUtf8(program.readLine());
        };
        QCOMPARE(nextLine(),
                 QStringLiteral("quendra-fakeserver: serving http://127.0.0.1:%1/app/\n").arg(port));
        const auto ask = [port](const char* path) {
            return HttpClient::get(
                       QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(path)).toUtf8())
                .status;
        };
        QCOMPARE(ask("/app/JSONData?QType=qTable&kind=a&id=1"), 200L);
        QCOMPARE(nextLine(), QStringLiteral("GET /app/JSONData?QType=qTable&kind=a&id=1\n"));
        QCOMPARE(ask("/app/JSONData?QType=qTable&kind=a&colour=red&sType=ios&size=3"), 200L);
        QCOMPARE(nextLine(),
                 QStringLiteral("GET /app/JSONData?QType=qTable&kind=a&colour=red&sType=ios&size=3   "
                                "(the sample data ignores colour, size)\n"));
        program.kill();
        program.waitForFinished(30000);
    }

    // The demo program, started as scripts/run starts it, keeps no log of what it answered: it runs for
    // as long as someone tries the application, and a log grows with every request (80 MB over 20,000
    // logins). What a log keeps of a request that is largest is its body, so the program is sent
    // requests with large bodies: one that kept them would hold their sum, one that keeps nothing holds
    // what it held before. Its allocator is told to hand large blocks back at once rather than keep them
    // for later, so that what the process holds is what it keeps: glibc's threshold for those is fixed
    // (left to move, each handler thread's arena kept some 24 MiB of freed bodies, 570 MiB in all), and
    // the sanitizer quarantines no freed memory. The measure is the program's own resident memory, against
    // half of what it was sent, whatever else runs on the machine.
    void program_keepsNoLog() {
        FakeServer probe(fixtures.path());
        QVERIFY(probe.start());
        const int port = probe.port();
        probe.stop();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // It is killed at the end, before a leak check could run.
        environment.insert("ASAN_OPTIONS",
                           environment.value("ASAN_OPTIONS") + ":detect_leaks=0:quarantine_size_mb=0");
        const QString tunables = environment.value("GLIBC_TUNABLES");
        environment.insert("GLIBC_TUNABLES", (tunables.isEmpty() ? QString() : tunables + ':') +
                                                 "glibc.malloc.mmap_threshold=131072");
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QUENDRA_FAKESERVER_PROGRAM),
                      {"--port", QString::number(port), "--fixtures", fixtures.path()});
        QVERIFY(program.waitForStarted(30000));
        const auto end = qScopeGuard([&program] {
            program.kill();
            program.waitForFinished(30000);
        });
        while (!program.canReadLine() && program.state() == QProcess::Running) {
            program.waitForReadyRead(30000);
        }
        QCOMPARE(QString::fromUtf8(program.readLine()),
                 QStringLiteral("quendra-fakeserver: serving http://127.0.0.1:%1/app/\n").arg(port));

        constexpr int kBodyBytes = 8 << 20;
        constexpr int kWarmUp = 4;
        constexpr int kRequests = 24; // 192 MiB that a log would keep
        const QByteArray body(kBodyBytes, 'x');
        const QByteArray target = "/app/JSONData?QType=qList";
        for (int i = 0; i < kWarmUp; ++i) {
            QVERIFY(post(port, target, body));
        }
        const qint64 before = residentKiB(program.processId());
        QVERIFY(before > 0);
        for (int i = 0; i < kRequests; ++i) {
            QVERIFY(post(port, target, body));
        }
        const qint64 after = residentKiB(program.processId());
        QVERIFY(after > 0);
        // Each request was answered, and told on the console.
        const QByteArray told = ("POST " + target + '\n').repeated(kWarmUp + kRequests);
        QTRY_VERIFY_WITH_TIMEOUT(program.bytesAvailable() >= told.size(), kAnswerWaitMs);
        QCOMPARE(program.readAll(), told);
        const qint64 grewKiB = after - before;
        const qint64 sentKiB = qint64(kRequests) * kBodyBytes / 1024;
        QVERIFY2(grewKiB < sentKiB / 2,
                 qPrintable(QStringLiteral("the program grew by %1 KiB over %2 requests carrying %3 KiB: it "
                                           "keeps what it was sent")
                                .arg(grewKiB)
                                .arg(kRequests)
                                .arg(sentKiB)));
    }

    // Stopping one server does not end a silent route of another.
    void silentRouteOutlivesAnotherServer() {
        QTemporaryDir otherFixtures;
        FakeServer silent(fixtures.path());
        FakeServer other(otherFixtures.path());
        QVERIFY(silent.start());
        QVERIFY(other.start());
        silent.setFault("JSONData", "qList", FakeServer::Fault::Silent);

        const int stall = HttpClient::stallSeconds();
        HttpClient::setStallSeconds(1);
        bool done = false;
        HttpResponse reply;
        HttpClient::getAsync((silent.baseUrl() + "JSONData?QType=qList").toUtf8(), this,
                             [&](const HttpResponse& response) {
                                 reply = response;
                                 done = true;
                             });
        QTRY_COMPARE(silent.requests().size(), 1);
        other.stop();
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        HttpClient::setStallSeconds(stall);
        QVERIFY(!reply.ok);
        QCOMPARE(reply.status, 0L);
    }

    // The map services answer from code, whatever the fixtures folder holds.
    void mapRoutes_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<long>("status");
        QTest::addColumn<QByteArray>("holds");
        const QByteArray token = "token=9F4A6E02B7D135C8F06E9A3B417C2D5E";
        QTest::newRow("a tile") << "/tiles/13/6798/3325.png" << 200L << QByteArray("\x89PNG");
        QTest::newRow("a tile off the world") << "/tiles/2/4/0.png" << 404L << QByteArray("no such tile");
        QTest::newRow("the last page of places")
            << "/place/search?city=%E5%8D%97%E4%BA%AC&q=abc&page=2&page_size=10" << 200L
            << QByteArray(R"("name":"abc23店")");
        QTest::newRow("past the last page")
            << "/place/search?city=%E5%8D%97%E4%BA%AC&q=abc&page=3&page_size=10" << 200L
            << QByteArray(R"({"results":[],"status":0})");
        QTest::newRow("an address") << "/geocode/reverse?lat=32.041544&lng=118.767413" << 200L
                                    << QByteArray("新街口");
        QTest::newRow("the correction")
            << QString("/gisintf/gis/coord/CoordController/coordCorrect.do?%1&lngx="
                       "118.778397&lngy=32.041599&type=2")
                   .arg(QString::fromLatin1(token))
            << 200L << QByteArray(R"("resultcode":"1")");
        QTest::newRow("the correction without the token")
            << "/gisintf/gis/coord/CoordController/coordCorrect.do?lngx=118.778397&lngy=32.041599&type=2"
            << 200L << QByteArray(R"("resultcode":"2")");
        QTest::newRow("a grid of the capital")
            << QString("/gisintf/gis/grid/GridController/"
                       "queryGridByLonLat.do?%1&lonlat=118.778397,32.041599&type=1")
                   .arg(QString::fromLatin1(token))
            << 200L << QByteArray(R"("XQV_LATN_ID":"25","status":1)");
        QTest::newRow("no grid outside the province")
            << QString("/gisintf/gis/grid/GridController/queryGridByLonLat.do?%1&lonlat=100,20&type=1")
                   .arg(QString::fromLatin1(token))
            << 200L << QByteArray(R"({"status":0})");
    }
    void mapRoutes() {
        QFETCH(QString, path);
        QFETCH(QByteArray, holds);
        const HttpResponse reply = get(*server, path);
        QTEST(reply.status, "status");
        QVERIFY2(reply.body.contains(holds), reply.body.left(200).constData());
        QVERIFY(server->missingFixtures().isEmpty());
    }

    // A number that no page, place or tile has is answered with nothing (or refused), never a crash:
    // a page's first row and a place's index are reckoned from the request's numbers.
    void hostileNumbers_answerNothing_data() {
        QTest::addColumn<QString>("number");
        QTest::newRow("the least int") << "-2147483648";
        QTest::newRow("the largest int") << "2147483647";
        QTest::newRow("one past an int") << "2147483648";
        QTest::newRow("huge") << "99999999999999999999999";
        QTest::newRow("negative") << "-1";
        QTest::newRow("not a number") << "abc";
        QTest::newRow("a fraction") << "1.5";
        QTest::newRow("blank") << "";
    }

    void hostileNumbers_answerNothing() {
        QFETCH(QString, number);
        const QString n = QString::fromLatin1(QUrl::toPercentEncoding(number));
        QCOMPARE(get(*server, "/app/JSONData?QType=qTable&kind=a&pageNum=" + n).body, QByteArray("[]"));
        const QString places = QStringLiteral("/place/search?city=%E5%8D%97%E4%BA%AC&q=abc&");
        for (const QString& query : {"page=" + n + "&page_size=10", "page=1&page_size=" + n}) {
            const HttpResponse reply = get(*server, places + query);
            QCOMPARE(reply.status, 200L);
            const QJsonObject answer = QJsonDocument::fromJson(reply.body).object();
            QVERIFY2(answer.value("status").toInt() == 2 ||
                         (answer.value("status").toInt() == 0 && answer.value("results").toArray().isEmpty()),
                     qPrintable(query + ": " + QString::fromUtf8(reply.body.left(200))));
        }
        for (const QString& tile : {"/tiles/" + n + "/0/0.png", "/tiles/1/" + n + "/0.png"}) {
            QCOMPARE(get(*server, tile).status, 404L);
        }
        QVERIFY(server->missingFixtures().isEmpty());
    }

    void cleanupTestCase() {
        HttpClient::closeIdleConnections();
        server.reset();
    }

private:
    // What a run of the program said, and how it ended.
    struct ProgramRun {
        bool finished = false;
        QProcess::ExitStatus status = QProcess::CrashExit;
        int code = -1;
        QByteArray error;
        QByteArray output;
    };

    QTemporaryDir fixtures;
    std::unique_ptr<FakeServer> server;
    QHash<QString, ProgramRun> badPortRuns; // by the port given
};

QTEST_GUILESS_MAIN(TestFakeServer)
#include "tst_fakeserver.moc"
