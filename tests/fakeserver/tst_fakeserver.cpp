#include "FakeServer.h"

#include "core/StringUtil.h"
#include "platform/HttpClient.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

constexpr int kDelayMs = 1000; // long beside a local request, even on a busy machine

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

// The client keeps its connections for the next request; a server that stops waits for the kept ones
// to time out. Declared after a server, this closes them before the server stops.
struct IdleConnectionsClosed {
    IdleConnectionsClosed() = default;
    IdleConnectionsClosed(const IdleConnectionsClosed&) = delete;
    IdleConnectionsClosed& operator=(const IdleConnectionsClosed&) = delete;
    ~IdleConnectionsClosed() { HttpClient::closeIdleConnections(); }
};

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
                     R"("page":{"number":"pageNum","size":2}})");
        writeFixture(fixtures.path(), "JSONData/qTable~one.json", R"([{"id":"9","kind":"a"}])");
        writeFixture(fixtures.path(), "JSONData/qSummary.json", R"([{"title":"a","count":"7"}])");
        writeFixture(fixtures.path(), "JSONData/qSummary.select.json",
                     R"({"counts":{"count":"JSONData?QType=qTable&kind=a"}})");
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
        for (const char* port :
             {"0", "65536", "70000", "-1", "abc", "18o80", "", " 80", "80 ", "+80", "8.0", "0x50",
              "１８０８０", "4294967376", "80\n", "\n80", "80\t", "80\r\n", "8\n0"}) {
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
        QProcess program;
        program.start(QStringLiteral(QUENDRA_FAKESERVER_PROGRAM),
                      {"--port", port, "--fixtures", fixtures.path()});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 2);
        const QString said = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(said.endsWith(QStringLiteral("quendra-fakeserver: \"%1\" is not a port: a port is a whole "
                                              "number from 1 to 65535\n")
                                   .arg(port)),
                 qPrintable(said));
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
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

    // The bundled sample data: every customer and subscriber a list shows opens a card of its own,
    // with the name (and number) the list shows.
    void sampleData_everyListedIdHasItsOwnCard() {
        FakeServer sample;
        QVERIFY(sample.start());
        const IdleConnectionsClosed closed;
        using Rows =
            QMap<QString, QList<QPair<QString, QJsonObject>>>; // id -> list files and rows showing it
        Rows customers;
        Rows subscribers;
        const QDir root(QStringLiteral(QUENDRA_FIXTURES_DIR));
        QDirIterator it(root.path(), {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = root.relativeFilePath(path);
            if (name.contains(QLatin1String("/QCustI")) || name.contains(QLatin1String("/QServMsgById"))) {
                continue; // the cards themselves
            }
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).array()) {
                const QJsonObject record = value.toObject();
                for (const char* key : {"custId", "custID"}) {
                    if (record.value(QLatin1String(key)).isString()) {
                        customers[record.value(QLatin1String(key)).toString()].append({name, record});
                    }
                }
                for (const char* key : {"servId", "servID"}) {
                    if (record.value(QLatin1String(key)).isString()) {
                        subscribers[record.value(QLatin1String(key)).toString()].append({name, record});
                    }
                }
            }
        }
        QVERIFY(customers.size() > 50);
        QVERIFY(subscribers.size() > 30);
        const auto check = [&sample](const Rows& rows, const QString& card, const char* idKey,
                                     const QStringList& texts) {
            for (auto id = rows.cbegin(); id != rows.cend(); ++id) {
                const HttpResponse reply =
                    get(sample, card.arg(QString::fromLatin1(QUrl::toPercentEncoding(id.key()))));
                const QJsonObject opened = QJsonDocument::fromJson(reply.body).array().at(0).toObject();
                QVERIFY2(opened.value(QLatin1String(idKey)).toString() == id.key(),
                         qPrintable(id.key() + " of " + id->first().first));
                for (const auto& [file, row] : id.value()) {
                    for (const QString& key : texts) {
                        QVERIFY2(!row.contains(key) || row.value(key) == opened.value(key),
                                 qPrintable(QStringLiteral("%1 of %2 in %3: \"%4\", the card \"%5\"")
                                                .arg(key, id.key(), file, row.value(key).toString(),
                                                     opened.value(key).toString())));
                    }
                }
            }
        };
        check(customers, QStringLiteral("/app/JSONArchive?sType=ios&QType=QCustI&latnId=025&custId=%1"),
              "custId", {"custName"});
        if (QTest::currentTestFailed()) {
            return;
        }
        check(subscribers,
              QStringLiteral("/app/JSONServ?sType=ios&latnId=025&servId=%1&pageNum=1&QType=QServMsgById"),
              "servId", {"servName", "accNbr"});
    }

    // The bundled sample data: every row of every list the screens ask for, on every page, opens a detail
    // with the row's own id that shows what the row shows. The requests are those the screens send (the
    // log suffix, which plays no part in choosing a fixture, left out); a list ends with its first empty
    // page, and a list without "%1" has one page. Each key names a text the row shows and where the detail
    // shows it, both read as the screens read them (blank and "null" show nothing):
    //     "key"               the same key on both sides
    //     "rowKey=detailKey"  under another key in the detail
    //     "rowKey~detailKey"  inside the detail's text (a contact person beside the number)
    //     "rowKey#n=..."      the n-th blank-separated word of the row's text ("张建国 光宽带100M包年")
    //     "rowKey="           an id that opens a detail which does not show it
    // The first key is the id. A row that shows nothing under a key is not compared there, but every key
    // is compared on some row of its list.
    void sampleData_everyRowOpensItsOwnDetail_data() {
        QTest::addColumn<QString>("list");    // a page of the list, "%1" the page number
        QTest::addColumn<QString>("variant"); // "type=name" for the sample pages of one screen
        QTest::addColumn<QString>("records"); // where the rows are: "" the reply itself, "a/b" reply.a[].b
        QTest::addColumn<QString>("detail");  // the detail a row opens, "%1" the row's id
        QTest::addColumn<QStringList>("keys");
        const auto add = [](const char* name, const QString& list, const QString& detail,
                            const QStringList& keys, const QString& variant = QString(),
                            const QString& records = QString()) {
            QTest::newRow(name) << list << variant << records << detail << keys;
        };
        const auto encoded = [](const char* text) {
            return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(text)));
        };
        const QString searched = encoded("宽带");

        // The cards, as the screens ask for them.
        const QString subscriber =
            QStringLiteral("/app/JSONServ?sType=ios&latnId=025&servId=%1&pageNum=1&QType=QServMsgById");
        const QString customer =
            QStringLiteral("/app/JSONArchive?sType=ios&QType=QCustI&latnId=025&@&custId=%1");
        const QString grid =
            QStringLiteral("/app/JSONGrid?sType=ios&QType=QGridMsgById&latnId=025&gridId=%1");
        const QString workOrder = QStringLiteral("/app/JSONArchive?sType=ios&QType=QMyWorkI&workId=%1");
        const QStringList customerRow{"custId", "custName", "custAddr", "custType", "linkMan~linkMan"};
        const QStringList subscriberRow{"servId", "servName", "accNbr", "servAddr"};
        const QStringList productRow{"servID=servId", "servName", "accNbr", "servAddr"}; // a subscription
        const QStringList gridKeys{"gridId", "gridName", "gridTypeName", "gridAddr"};
        const QStringList workKeys{"workId", "workTitle", "createManager", "createDate"};

        // The home's drill-downs (and the warnings' lists, which are the same lists).
        const auto home = [](const char* type) {
            return QStringLiteral("/app/JSONHomePage?sType=ios&QType=%1&latnId=025&managerId=M2501&pageNum=")
                       .arg(QLatin1String(type)) +
                   "%1";
        };
        const QStringList monthly{"value=servId", "keyId=accNbr", "firstKey#0=servName"};
        add("home: broadband this month", home("QTMBroadband"), subscriber, monthly);
        add("home: Corvex this month", home("QTMCorVex"), subscriber, monthly);
        add("home: smartphones this month", home("QServ4S"), subscriber,
            {"value=servId", "secondKey#0=accNbr", "secondKey#1=servName"});
        add("home: Orvid this month", home("QTMOrvid"), subscriber, monthly);
        add("home: warned subscribers", home("QWarnCust"), subscriber,
            {"value=servId", "keyId=accNbr", "firstKey=servName", "secondKey=servAddr"});
        add("home: torn-down subscribers", home("QDisassembleServ"), subscriber,
            {"value=servId", "keyId=accNbr", "firstKey=servName"});
        add("home: potential subscribers", home("QPotentialServ"), subscriber,
            {"value=servId", "firstKey=accNbr", "secondKey=servName", "threeKey=servAddr"});
        add("home: nearby customers",
            "/app/JSONHomePage?sType=ios&QType=QNearbyCust&latnId=025&managerId=M2501&X_Coordinate=0&"
            "Y_Coordinate=0&pageNum=%1",
            customer, {"value=custId", "keyId=custName", "firstKey=custAddr"});
        add("home: expiring products", home("QMaturityServ"), customer,
            {"value=custId", "firstKey=custName", "secondKey~linkMan"});
        add("home: customers in arrears", home("QMCustOwe"), customer,
            {"custId", "custName", "linkNbr~linkMan"});
        add("home: nearby grids",
            "/app/JSONHomePage?sType=ios&QType=QNearbyGrid&latnId=025&managerId=M2501&X_Coordinate=0&"
            "Y_Coordinate=0&pageNum=%1",
            grid, gridKeys);
        add("home: work orders to read", home("QNReadWork"), workOrder, workKeys);
        add("home: work orders to do", home("QNDoWork"), workOrder, workKeys);

        // My customers: the list, its search and its day lists.
        add("customers: all",
            "/app/JSONHomePage?sType=ios&QType=QCustMsg&latnId=025&pageNum=%1&managerId=M2501&custName=&"
            "X_Coordinate=0&Y_Coordinate=0",
            customer, customerRow);
        // The search of the customer list and of the shell (the sample's own pages for "南京").
        for (const char* name : {"南京", "华"}) {
            QTest::newRow(qPrintable(QStringLiteral("customers: search for %1").arg(QString::fromUtf8(name))))
                << "/app/"
                   "JSONSearch?sType=ios&QType=QCustMsg&latnId=025&pageNum=%1&managerId=M2501&custName=" +
                       encoded(name)
                << QString() << QString() << customer << customerRow;
        }
        const auto customerDay = [](const char* objType) {
            return QStringLiteral(
                       "/app/JSONHomePage?sType=ios&QType=QServMsgIndexZJ&latnId=025&managerId=M2501&"
                       "objType=%1&dateTime=20260228&pageNum=")
                       .arg(QLatin1String(objType)) +
                   "%1";
        };
        const QStringList customerDayRow{"custID=custId", "userName=custName", "userAddr=custAddr",
                                         "userNum~linkMan"};
        add("customers: added", customerDay("53"), customer, customerDayRow);
        add("customers: removed", customerDay("4"), customer, customerDayRow);
        add("customers: with complaints", customerDay("5"), customer, customerDayRow);

        // My subscribers: the day lists, the whole list and the number search, by manager and by area.
        const QString subscriberDay = QStringLiteral(
            "/app/JSONHomePage?sType=ios&QType=%1&latnId=025&managerId=M2501&%2&dateTime=20260228&"
            "pageNum=%3&areaId=320102");
        const QStringList subscriberDayRow{"custID=servId", "userName=servName", "userNum=accNbr",
                                           "userAddr=servAddr"};
        const QStringList subscriberChangeRow{"servID=servId", "userName=servName", "gridName",
                                              "userNum=accNbr"};
        add("subscribers: added", subscriberDay.arg("QServMsgIndexZJ", "objType=1", "%1"), subscriber,
            subscriberDayRow);
        add("subscribers: reduced", subscriberDay.arg("QServMsgIndexZJ", "objType=2", "%1"), subscriber,
            subscriberDayRow);
        add("subscribers: suspended", subscriberDay.arg("QServMsgIndexCT", "fTag=F0J", "%1"), subscriber,
            subscriberChangeRow);
        add("subscribers: torn down", subscriberDay.arg("QServMsgIndexCT", "fTag=F1X", "%1"), subscriber,
            subscriberChangeRow);
        for (const char* variant : {"", "search"}) {
            for (const char* number : {"", "13300003371", "133"}) {
                const QString name = QStringLiteral("subscribers: by manager, \"%1\"%2")
                                         .arg(QLatin1String(number),
                                              QLatin1String(*variant ? ", the shell search's pages" : ""));
                QTest::newRow(qPrintable(name)) << "/app/"
                                                   "JSONHomePage?sType=ios&QType=QServMsg&latnId=025&pageNum="
                                                   "%1&managerId=M2501&QAccNbr=" +
                                                       QLatin1String(number)
                                                << (*variant ? QStringLiteral("QServMsg=search") : QString())
                                                << QString() << subscriber << subscriberRow;
            }
            for (const char* number : {"", "133"}) {
                const QString name = QStringLiteral("subscribers: by area, \"%1\"%2")
                                         .arg(QLatin1String(number),
                                              QLatin1String(*variant ? ", the shell search's pages" : ""));
                QTest::newRow(qPrintable(name))
                    << "/app/"
                       "JSONHomePage?sType=ios&QType=queryServMsgByArea&latnId=025&pageNum=%1&areaId=320104&"
                       "QAccNbr=" +
                           QLatin1String(number)
                    << (*variant ? QStringLiteral("queryServMsgByArea=search") : QString()) << QString()
                    << subscriber << subscriberRow;
            }
        }
        // A customer card's products of one kind: one page, the screen asks for no other.
        add("customers: a customer's products",
            "/app/JSONArchive?sType=ios&QType=QCustSM&latnId=025&custId=KH-NJ-0031&"
            "prodSpecId=PS-25001054910000000000000000000031&pageNum=1",
            subscriber, productRow);

        // Work orders.
        add("work orders: pending", "/app/JSONArchive?sType=ios&QType=QMyWork&managerId=M2501&pageNum=%1",
            workOrder, workKeys);
        add("work orders: dispatched",
            "/app/JSONArchive?sType=ios&QType=QMyWorkNo&managerId=M2501&pageNum=%1", workOrder, workKeys);
        const QString workSearch =
            "/app/JSONSearch?sType=ios&QType=QWorkMsg&latnId=025&pageNum=%1&managerId=M2501&QWorkTitle=" +
            searched;
        add("work orders: search", workSearch, workOrder, workKeys);
        add("work orders: search, the shell search's pages", workSearch, workOrder, workKeys,
            "QWorkMsg=search");

        // Grids: the list, its search, a grid's sections, a room's subscribers and the grid map.
        const QString gridSearch =
            "/app/JSONSearch?sType=ios&QType=QGridMsg&latnId=025&pageNum=%1&managerId=M2501&QGridName=";
        add("grids: list", gridSearch, grid, gridKeys);
        add("grids: search", gridSearch + encoded("鼓楼"), grid, gridKeys, "QGridMsg=search");
        add("grids: a grid's products",
            "/app/JSONGrid?sType=ios&QType=QGridP&latnId=025&gridId=G880100&pageNum=%1", subscriber,
            productRow);
        add("grids: a grid's customers",
            "/app/JSONGrid?sType=ios&QType=QGridC&latnId=025&gridId=G880100&pageNum=%1", customer,
            customerRow);
        // A room's subscribers: one page, as for a customer's products.
        add("grids: a room's subscribers",
            "/app/JSONGrid?sType=ios&QType=QServListByT&gridId=G880100&latnId=025&cellNo=1&buildingId=B001&"
            "tenementId=102&pageNum=1",
            subscriber, productRow);
        // Every grid the map draws ("网格" is in every name), and the user's own, whose figures open the
        // card.
        const QString find =
            QStringLiteral("/gismap/services/grids/find?text=%1&contains=%2&fields=%3&layers=3&"
                           "geometry=false&wkid=2437");
        add("grid map: every grid", find.arg(encoded("网格"), "true", "GRID_NAME"), grid,
            {"GRID_ID=gridId", "GRID_NAME=gridName"}, QString(), "results/attributes");
        add("grid map: the user's grids", find.arg("M2501", "false", "MANAGER_ID"),
            "/app/JSONGrid?sType=ios&QType=QGridS&latnId=025&gridId=%1",
            {"GRID_ID=", "GRID_NAME=gridName", "MANAGER_ID=managerId"}, QString(), "results/attributes");

        // Opportunities and market information.
        add("opportunities: the change form",
            "/app/IProjectMsg?projName=&projState=&gridId=&custId=&latnId=025&pageNum=%1",
            "/app/IProjectMsg?queryType=queryProjectMsgInfo&projId=%1",
            {"projId", "custName", "finderName", "beginDate", "endDate", "projCharge", "projBudget",
             "oneCharge", "monthCharge"});
        add("market information",
            "/app/JSONArchive?sType=ios&QType=QInfoL&latnId=025&pageNum=%1&managerId=M2501&areaId=320102",
            "/app/JSONArchive?sType=ios&QType=QInfoV&latnId=025&managerId=M2501&areaId=320102&infoId=%1",
            {"infoId", "infoName"});
    }

    void sampleData_everyRowOpensItsOwnDetail() {
        QFETCH(QString, list);
        QFETCH(QString, variant);
        QFETCH(QString, records);
        QFETCH(QString, detail);
        QFETCH(QStringList, keys);
        FakeServer sample;
        QVERIFY(sample.start());
        const IdleConnectionsClosed closed;
        if (!variant.isEmpty()) {
            sample.setVariant(variant.section(QLatin1Char('='), 0, 0), variant.section(QLatin1Char('='), 1));
        }
        const auto answer = [&sample](const QString& path) {
            const HttpResponse reply = get(sample, path);
            return reply.status == 200 ? QJsonDocument::fromJson(reply.body) : QJsonDocument();
        };
        // The rows of a page: the reply itself, or reply.a[].b.
        const auto rowsOf = [&records](const QJsonDocument& page) {
            if (records.isEmpty()) {
                return page.array();
            }
            QJsonArray rows;
            const QJsonArray found = page.object().value(records.section(QLatin1Char('/'), 0, 0)).toArray();
            for (const QJsonValue& value : found) {
                rows.append(value.toObject().value(records.section(QLatin1Char('/'), 1)));
            }
            return rows;
        };
        // What a row shows of a key, and where its detail shows it.
        struct Key {
            QString rowKey;
            int word = -1;
            bool inside = false;
            QString detailKey;
        };
        QList<Key> parsed;
        for (const QString& key : keys) {
            Key one;
            const qsizetype mark = key.indexOf(QRegularExpression(QStringLiteral("[=~]")));
            one.rowKey = mark < 0 ? key : key.left(mark);
            one.inside = mark >= 0 && key.at(mark) == QLatin1Char('~');
            one.detailKey = mark < 0 ? key : key.mid(mark + 1);
            if (one.rowKey.contains(QLatin1Char('#'))) {
                one.word = one.rowKey.section(QLatin1Char('#'), 1).toInt();
                one.rowKey = one.rowKey.section(QLatin1Char('#'), 0, 0);
                one.detailKey = mark < 0 ? one.rowKey : one.detailKey;
            }
            parsed.append(one);
        }
        const bool paged = list.contains(QLatin1String("%1"));
        QList<int> compared(parsed.size(), 0);
        int rows = 0;
        for (int page = 1;; ++page) {
            const QJsonArray found = rowsOf(answer(paged ? list.arg(page) : list));
            if (found.isEmpty()) {
                break;
            }
            QVERIFY2(page < 20, "the list never ends");
            for (const QJsonValue& value : found) {
                const QJsonObject row = value.toObject();
                const QString id = StringUtil::toNotNilString(row.value(parsed.first().rowKey));
                QVERIFY2(!id.isEmpty(),
                         qPrintable(
                             QStringLiteral("a row of page %1 without an id: %2")
                                 .arg(page)
                                 .arg(QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact)))));
                const QJsonObject opened =
                    answer(detail.arg(QString::fromLatin1(QUrl::toPercentEncoding(id))))
                        .array()
                        .at(0)
                        .toObject();
                for (qsizetype i = 0; i < parsed.size(); ++i) {
                    const Key& key = parsed.at(i);
                    QString listed = StringUtil::toNotNilString(row.value(key.rowKey));
                    if (key.word >= 0) {
                        listed = listed.section(QLatin1Char(' '), key.word, key.word);
                    }
                    if (listed.isEmpty()) {
                        continue; // the row shows nothing here
                    }
                    if (key.detailKey.isEmpty()) {
                        ++compared[i]; // an id the detail does not show
                        continue;
                    }
                    const QString shown = StringUtil::toNotNilString(opened.value(key.detailKey));
                    // A date in the list may carry its time in the detail.
                    const bool same = key.inside
                                          ? shown.contains(listed)
                                          : shown == listed || shown.startsWith(listed + QLatin1Char(' '));
                    QVERIFY2(same,
                             qPrintable(QStringLiteral("%1 of %2 (page %3): the row shows \"%4\", the detail "
                                                       "\"%5\" under %6")
                                            .arg(key.rowKey, id)
                                            .arg(page)
                                            .arg(listed, shown, key.detailKey)));
                    ++compared[i];
                }
                ++rows;
            }
            if (!paged) {
                break;
            }
        }
        QVERIFY(rows > 0);
        for (qsizetype i = 0; i < parsed.size(); ++i) {
            QVERIFY2(compared.at(i) > 0, qPrintable(keys.at(i) + " is shown by no row"));
        }
        QVERIFY2(sample.missingFixtures().isEmpty(),
                 qPrintable(sample.missingFixtures().join(QLatin1Char(' '))));
    }

    // The bundled sample data: a card agrees with the place it was opened from. The walk goes down the
    // levels as the screens do (a grid, its products; a customer, its kinds of product, the products of
    // one kind), every page of every level, and opens the last level's rows. A level's address takes
    // "{page}" and "{name}" for a field of the row it was opened from (or of the rows above it), sent
    // encoded. Each shared key "cardKey=fieldKey" names what the card shows and the field of a row on the
    // way that it must equal; "cardKey~fieldKey" must hold the field's text. "count" names a field of the
    // level above the last that must equal the number of rows it opens.
    void sampleData_cardsAgreeWithWhereTheyAreOpened_data() {
        QTest::addColumn<QStringList>("levels"); // the addresses, from the first list to the last
        QTest::addColumn<QString>("records");    // where the first level's rows are: "" or "a/b"
        QTest::addColumn<QString>("card");       // "{name}": a field of the last row or above
        QTest::addColumn<QStringList>("shared");
        QTest::addColumn<QString>("count");
        const auto add = [](const char* name, const QStringList& levels, const QString& card,
                            const QStringList& shared, const QString& count = QString(),
                            const QString& records = QString()) {
            QTest::newRow(name) << levels << records << card << shared << count;
        };
        const QString subscriber =
            QStringLiteral("/app/JSONServ?sType=ios&latnId=025&servId={servID}&pageNum=1&QType=QServMsgById");
        const QString gridCard =
            QStringLiteral("/app/JSONGrid?sType=ios&QType=QGridMsgById&latnId=025&gridId={gridId}");
        const QString gridProducts =
            QStringLiteral("/app/JSONGrid?sType=ios&QType=QGridP&latnId=025&gridId={gridId}&pageNum={page}");
        add("a grid of the list: its products",
            {"/app/JSONSearch?sType=ios&QType=QGridMsg&latnId=025&pageNum={page}&managerId=M2501&QGridName=",
             gridProducts},
            subscriber, {"gridName=gridName"});
        add("a nearby grid: its products",
            {"/app/JSONHomePage?sType=ios&QType=QNearbyGrid&latnId=025&managerId=M2501&X_Coordinate=0&"
             "Y_Coordinate=0&pageNum={page}",
             gridProducts},
            subscriber, {"gridName=gridName"});
        add("a grid of the map: its products",
            {"/gismap/services/grids/find?text=%E7%BD%91%E6%A0%BC&contains=true&fields=GRID_NAME&layers=3&"
             "geometry=false&wkid=2437",
             "/app/JSONGrid?sType=ios&QType=QGridP&latnId=025&gridId={GRID_ID}&pageNum={page}"},
            subscriber, {"gridName=GRID_NAME"}, QString(), "results/attributes");
        // The card the grid map opens names the manager the map's figures name.
        add("the grid map: the figures and the card",
            {"/gismap/services/grids/find?text=M2501&contains=false&fields=MANAGER_ID&layers=3&"
             "geometry=false&wkid=2437",
             "/app/JSONGrid?sType=ios&QType=QGridS&latnId=025&gridId={GRID_ID}"},
            "/app/JSONGrid?sType=ios&QType=QGridMsgById&latnId=025&gridId={GRID_ID}",
            {"gridManager=managerName", "gridName=gridName", "gridId=GRID_ID"}, QString(),
            "results/attributes");
        add("a customer: its products of each kind",
            {"/app/JSONHomePage?sType=ios&QType=QCustMsg&latnId=025&pageNum={page}&managerId=M2501&custName=&"
             "X_Coordinate=0&Y_Coordinate=0",
             "/app/JSONArchive?sType=ios&QType=QCustS&latnId=025&custId={custId}",
             "/app/JSONArchive?sType=ios&QType=QCustSM&latnId=025&custId={custId}&prodSpecId={threeKey}&"
             "pageNum={page}"},
            subscriber, {"custId=custId", "custName=custName", "servType=name"}, "servNum");
        add("a room of a building: its residents",
            {"/app/JSONGrid?sType=ios&QType=QGridH&latnId=025&gridId=G880100",
             "/app/JSONGrid?sType=ios&QType=QGridR&gridId=G880100&buildingId={buildingId}&cellNo=1",
             "/app/JSONGrid?sType=ios&QType=QServListByT&gridId=G880100&latnId=025&cellNo={cellNo}&"
             "buildingId={buildingId}&tenementId={tenementId}&pageNum=1"},
            subscriber, {"servAddr~buildingName", "servAddr~tenementId"});
        add("torn down this month",
            {"/app/JSONHomePage?sType=ios&QType=QDisassembleServ&latnId=025&managerId=M2501&pageNum={page}"},
            "/app/JSONServ?sType=ios&latnId=025&servId={value}&pageNum=1&QType=QServMsgById",
            {"servType=secondKey", "stateDate~threeKey", "state=拆机"});
        add("torn down yesterday",
            {"/app/JSONHomePage?sType=ios&QType=QServMsgIndexCT&latnId=025&managerId=M2501&fTag=F1X&"
             "dateTime=20260228&pageNum={page}&areaId=320102"},
            subscriber, {"stateDate=userDateTime", "state=拆机", "gridName=gridName"});
    }

    void sampleData_cardsAgreeWithWhereTheyAreOpened() {
        QFETCH(QStringList, levels);
        QFETCH(QString, records);
        QFETCH(QString, card);
        QFETCH(QStringList, shared);
        QFETCH(QString, count);
        FakeServer sample;
        QVERIFY(sample.start());
        const IdleConnectionsClosed closed;
        // An address with the fields of `from` and the page put in.
        const auto address = [](QString text, const QJsonObject& from, int page) {
            text.replace(QLatin1String("{page}"), QString::number(page));
            for (auto it = from.begin(); it != from.end(); ++it) {
                text.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'),
                             QString::fromLatin1(QUrl::toPercentEncoding(StringUtil::toNotNilString(*it))));
            }
            return text;
        };
        // Every row of a level, all its pages (an address without "{page}" has one).
        const auto rowsOf = [&](const QString& level, const QJsonObject& from, bool first) {
            QJsonArray all;
            for (int page = 1; page < 30; ++page) {
                const HttpResponse reply = get(sample, address(level, from, page));
                const QJsonDocument document = QJsonDocument::fromJson(reply.body);
                QJsonArray rows = document.array();
                if (first && !records.isEmpty()) {
                    rows = {};
                    const QJsonArray found =
                        document.object().value(records.section(QLatin1Char('/'), 0, 0)).toArray();
                    for (const QJsonValue& value : found) {
                        rows.append(value.toObject().value(records.section(QLatin1Char('/'), 1)));
                    }
                }
                for (const QJsonValue& row : std::as_const(rows)) {
                    all.append(row);
                }
                if (rows.isEmpty() || !level.contains(QLatin1String("{page}"))) {
                    break;
                }
            }
            return all;
        };
        // The rows above merged: a field of a lower level stands for the same field above.
        QList<QJsonObject> places{QJsonObject()};
        for (qsizetype depth = 0; depth < levels.size(); ++depth) {
            QList<QJsonObject> next;
            for (const QJsonObject& place : std::as_const(places)) {
                const QJsonArray rows = rowsOf(levels.at(depth), place, depth == 0);
                if (depth == levels.size() - 1 && !count.isEmpty()) {
                    QVERIFY2(StringUtil::toNotNilString(place.value(count)) == QString::number(rows.size()),
                             qPrintable(QStringLiteral("%1 says %2, its list has %3 rows (%4)")
                                            .arg(count, StringUtil::toNotNilString(place.value(count)))
                                            .arg(rows.size())
                                            .arg(address(levels.at(depth), place, 1))));
                }
                for (const QJsonValue& value : rows) {
                    QJsonObject merged = place;
                    const QJsonObject row = value.toObject();
                    for (auto it = row.begin(); it != row.end(); ++it) {
                        merged.insert(it.key(), *it);
                    }
                    next.append(merged);
                }
            }
            places = next;
        }
        QVERIFY2(!places.isEmpty(), "the walk found no rows");
        for (const QJsonObject& row : std::as_const(places)) {
            const QString opened = address(card, row, 1);
            const QJsonObject shown =
                QJsonDocument::fromJson(get(sample, opened).body).array().at(0).toObject();
            QVERIFY2(!shown.isEmpty(), qPrintable(opened + " opens no card"));
            for (const QString& key : shared) {
                const qsizetype mark = key.indexOf(QRegularExpression(QStringLiteral("[=~]")));
                const QString cardKey = key.left(mark);
                const QString fieldKey = key.mid(mark + 1);
                // A field the rows do not have is a text of its own ("state=拆机").
                QString field =
                    row.contains(fieldKey) ? StringUtil::toNotNilString(row.value(fieldKey)) : fieldKey;
                if (key.at(mark) == QLatin1Char('~')) {
                    field = field.section(QLatin1Char(' '), 0, 0); // "2026-11-03 拆机": the date
                }
                const QString onCard = StringUtil::toNotNilString(shown.value(cardKey));
                const bool same = key.at(mark) == QLatin1Char('~') ? onCard.contains(field) : onCard == field;
                QVERIFY2(same,
                         qPrintable(QStringLiteral("%1: the card's %2 is \"%3\", where it was opened from "
                                                   "\"%4\" (%5)")
                                        .arg(opened, cardKey, onCard, field, fieldKey)));
            }
        }
        QVERIFY2(sample.missingFixtures().isEmpty(),
                 qPrintable(sample.missingFixtures().join(QLatin1Char(' '))));
    }

    // A search answers the rows that hold its term, on every page, or none; a summary's count equals the
    // rows of its list.
    void sampleData_searchesHoldTheirTerm_data() {
        QTest::addColumn<QString>("list"); // "{page}"
        QTest::addColumn<QString>("term");
        QTest::addColumn<QStringList>("fields"); // a row holds the term in one of them; "key=text" a value
        const auto add = [](const char* name, const QString& list, const QString& term,
                            const QStringList& fields) { QTest::newRow(name) << list << term << fields; };
        const QString customers =
            "/app/"
            "JSONSearch?sType=ios&QType=QCustMsg&latnId=025&pageNum={page}&managerId=M2501&custName={term}";
        add("customers: 南京", customers, "南京", {"custName"});
        add("customers: 不存在的公司", customers, "不存在的公司", {"custName"});
        const QString work =
            "/app/"
            "JSONSearch?sType=ios&QType=QWorkMsg&latnId=025&pageNum={page}&managerId=M2501&QWorkTitle={term}";
        add("work orders: 宽带", work, "宽带", {"workTitle"});
        add("work orders: 不存在", work, "不存在", {"workTitle"});
        const QString grids =
            "/app/"
            "JSONSearch?sType=ios&QType=QGridMsg&latnId=025&pageNum={page}&managerId=M2501&QGridName={term}";
        add("grids: 建邺", grids, "建邺", {"gridName"});
        const QString numbers =
            "/app/"
            "JSONHomePage?sType=ios&QType=QServMsg&latnId=025&pageNum={page}&managerId=M2501&"
            "QAccNbr={term}";
        add("subscribers: a whole number", numbers, "13300003371", {"accNbr"});
        add("subscribers: 133", numbers, "133", {"accNbr"});
        add("subscribers by area: 133",
            "/app/JSONHomePage?sType=ios&QType=queryServMsgByArea&latnId=025&pageNum={page}&areaId=320104&"
            "QAccNbr={term}",
            "133", {"accNbr"});
        const QString contracts =
            "/app/IContractMsg?managerId=M2501&contractName={term}&custId=&contractState=1&pageNum={page}";
        add("contract warnings: 合同, about to end", contracts, "合同",
            {"contractName", "contractState=即将到期"});
        add("contract warnings: 云栖", contracts, "云栖", {"contractName"});
        add("contract warnings: 不存在", contracts, "不存在", {"contractName"});
    }

    void sampleData_searchesHoldTheirTerm() {
        QFETCH(QString, list);
        QFETCH(QString, term);
        QFETCH(QStringList, fields);
        FakeServer sample;
        QVERIFY(sample.start());
        const IdleConnectionsClosed closed;
        QStringList searched; // the fields that must hold the term, and those that must show a value
        QMap<QString, QString> required;
        for (const QString& field : fields) {
            if (field.contains(QLatin1Char('='))) {
                required.insert(field.section(QLatin1Char('='), 0, 0), field.section(QLatin1Char('='), 1));
            } else {
                searched.append(field);
            }
        }
        QSet<QString> seen;
        for (int page = 1;; ++page) {
            QString path = list;
            path.replace(QLatin1String("{page}"), QString::number(page))
                .replace(QLatin1String("{term}"), QString::fromLatin1(QUrl::toPercentEncoding(term)));
            const HttpResponse reply = get(sample, path);
            QCOMPARE(reply.status, 200L);
            const QJsonArray rows = QJsonDocument::fromJson(reply.body).array();
            if (rows.isEmpty()) {
                break;
            }
            QVERIFY2(page < 20, "the list never ends");
            for (const QJsonValue& value : rows) {
                const QJsonObject row = value.toObject();
                const QString shown = QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact));
                QVERIFY2(std::any_of(searched.cbegin(), searched.cend(),
                                     [&](const QString& field) {
                                         return StringUtil::toNotNilString(row.value(field)).contains(term);
                                     }),
                         qPrintable(QStringLiteral("page %1 answers a row without \"%2\": %3")
                                        .arg(page)
                                        .arg(term, shown)));
                for (auto it = required.cbegin(); it != required.cend(); ++it) {
                    QVERIFY2(StringUtil::toNotNilString(row.value(it.key())) == it.value(),
                             qPrintable(shown));
                }
                QVERIFY2(!seen.contains(shown), qPrintable("a row on two pages: " + shown));
                seen.insert(shown);
            }
        }
        // A term of the sample data finds something; a term of none finds nothing.
        QCOMPARE(seen.isEmpty(), term.startsWith(QStringLiteral("不存在")));
    }

    void sampleData_countsAgreeWithTheirLists_data() {
        QTest::addColumn<QString>("field"); // of the summary
        QTest::addColumn<QString>("list");  // "{page}"
        const QString changes = QStringLiteral(
            "/app/JSONHomePage?sType=ios&QType=%1&latnId=025&managerId=M2501&%2&dateTime=20260228&"
            "pageNum={page}&areaId=320102");
        QTest::newRow("用户增加") << "userAdd" << changes.arg("QServMsgIndexZJ", "objType=1");
        QTest::newRow("用户减少") << "userReduce" << changes.arg("QServMsgIndexZJ", "objType=2");
        QTest::newRow("用户拆机") << "disassemble" << changes.arg("QServMsgIndexCT", "fTag=F1X");
        QTest::newRow("保号停机") << "downtime" << changes.arg("QServMsgIndexCT", "fTag=F0J");
    }

    void sampleData_countsAgreeWithTheirLists() {
        QFETCH(QString, field);
        QFETCH(QString, list);
        FakeServer sample;
        QVERIFY(sample.start());
        const IdleConnectionsClosed closed;
        const QJsonObject summary =
            QJsonDocument::fromJson(
                get(sample, "/app/JSONHomePage?sType=ios&QType=QServMsgIndex&latnId=025&managerId=M2501&"
                            "dateTime=20260228")
                    .body)
                .array()
                .at(0)
                .toObject();
        int rows = 0;
        for (int page = 1; page < 20; ++page) {
            const qsizetype found =
                QJsonDocument::fromJson(
                    get(sample, QString(list).replace("{page}", QString::number(page))).body)
                    .array()
                    .size();
            if (found == 0) {
                break;
            }
            rows += static_cast<int>(found);
        }
        QVERIFY(rows > 0);
        QCOMPARE(StringUtil::toNotNilString(summary.value(field)), QString::number(rows));
    }

    // Every area the maps open (the province's cities, a city's districts, the user's own) has a name in
    // the area chooser and a row of income figures, as the income screen asks for them.
    void sampleData_everyAreaHasItsNameAndFigures() {
        FakeServer sample;
        QVERIFY(sample.start());
        const IdleConnectionsClosed closed;
        const auto rows = [&sample](const QString& path) {
            return QJsonDocument::fromJson(get(sample, path).body).array();
        };
        QStringList areas{"320106"};
        for (int city = 1; city <= 13; ++city) {
            const QString id = QStringLiteral("32%1").arg(city * 100, 4, 10, QLatin1Char('0'));
            areas.append(id);
            for (const QJsonValue& district :
                 rows("/app/JSONData?sType=ios&queryType=QMapByAreaId&areaId=" + id)) {
                areas.append(district.toObject().value("areaId").toString());
            }
        }
        QVERIFY(areas.size() > 60);
        const auto rowOf = [](const QJsonArray& found, const QString& area) {
            for (const QJsonValue& row : found) {
                if (StringUtil::toNotNilString(row.toObject().value("areaId")) == area) {
                    return row.toObject();
                }
            }
            return QJsonObject();
        };
        for (const QString& area : std::as_const(areas)) {
            const QJsonObject named = rowOf(
                rows("/app/JSONData?sType=ios&queryType=QAreaBPad&userAreaId=320106&latnId=025&areaId=" +
                     area),
                area);
            QVERIFY2(!named.value("areaName").toString().isEmpty(), qPrintable(area + " has no name"));
            const QJsonObject figures =
                rowOf(rows("/app/FourLevelsService?sType=ios&QType=QIncomesDetail&sumAreaId=" + area +
                           "&latnId=025&top=&back=&drill=1&source=1"),
                      area);
            QVERIFY2(!figures.value("yearTarget").toString().isEmpty(), qPrintable(area + " has no figures"));
        }
    }

    // An id that no list shows opens no detail: the card says there is none, never another's.
    void sampleData_unlistedIdOpensNothing_data() {
        QTest::addColumn<QString>("detail");
        QTest::newRow("subscriber")
            << "/app/JSONServ?sType=ios&latnId=025&servId=S99999999&pageNum=1&QType=QServMsgById";
        QTest::newRow("customer") << "/app/JSONArchive?sType=ios&QType=QCustI&latnId=025&@&custId=C99999999";
        QTest::newRow("grid") << "/app/JSONGrid?sType=ios&QType=QGridMsgById&latnId=025&gridId=G99999999";
        QTest::newRow("work order") << "/app/JSONArchive?sType=ios&QType=QMyWorkI&workId=W99999999";
        const QString information =
            "/app/JSONArchive?sType=ios&QType=QInfoV&latnId=025&managerId=M2501&areaId=320102&infoId=";
        QTest::newRow("market information") << information + "INF99999999";
        QTest::newRow("market information, no id") << information;
        QTest::newRow("market information, lowercase") << information + "inf20261122003";
        QTest::newRow("subscriber, no id")
            << "/app/JSONServ?sType=ios&latnId=025&servId=&pageNum=1&QType=QServMsgById";
    }

    void sampleData_unlistedIdOpensNothing() {
        QFETCH(QString, detail);
        FakeServer sample;
        QVERIFY(sample.start());
        const IdleConnectionsClosed closed;
        const HttpResponse reply = get(sample, detail);
        QCOMPARE(reply.status, 200L);
        QCOMPARE(QJsonDocument::fromJson(reply.body), QJsonDocument(QJsonArray()));
    }

    // The bundled knowledge documents, page by page as the search asks for them (from 0, then 14, 29,
    // ...): no two documents of a library open the same detail, and a terminal's names the region its
    // row shows.
    void sampleData_knowledgeDocumentsOpenTheirOwnDetails_data() {
        QTest::addColumn<QString>("list"); // "%1" the start of a page
        QTest::addColumn<QString>("idKey");
        QTest::addColumn<QString>("detail"); // "%1" the document's id
        QTest::newRow("terminals")
            << "/app/JSONSearch?sType=ios&QType=QKnowT&start=%1&limit=15&key=5G&area=025"
            << "DOCID"
            << "/app/JSONSearch?sType=ios&QType=QKnowTD&Id=%1";
        const QString region = QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("南京")));
        const std::pair<const char*, const char*> libraries[] = {
            {"packages", "QKnowCP"}, {"products", "QKnowP"}, {"services", "QKnowS"}};
        for (const auto& [name, type] : libraries) {
            QTest::newRow(name)
                << QStringLiteral("/app/JSONSearch?sType=ios&QType=%1&start=").arg(QLatin1String(type)) +
                       "%1&limit=15&key=5G&latnId=025&area=" + region
                << "Id"
                << QStringLiteral("/app/JSONSearch?sType=ios&QType=%1D&Id=").arg(QLatin1String(type)) + "%1";
        }
    }

    void sampleData_knowledgeDocumentsOpenTheirOwnDetails() {
        QFETCH(QString, list);
        QFETCH(QString, idKey);
        QFETCH(QString, detail);
        FakeServer sample;
        QVERIFY(sample.start());
        const IdleConnectionsClosed closed;
        QMap<QByteArray, QString> opened; // a detail's body -> the document that opened it
        for (int page = 0;; ++page) {
            const HttpResponse reply = get(sample, list.arg(page == 0 ? 0 : page * 15 - 1));
            QCOMPARE(reply.status, 200L);
            const QJsonArray rows = QJsonDocument::fromJson(reply.body).array();
            if (rows.isEmpty()) {
                break;
            }
            QVERIFY2(page < 20, "the list never ends");
            for (const QJsonValue& value : rows) {
                const QJsonObject row = value.toObject();
                const QString id = row.value(idKey).toString();
                if (id.isEmpty()) {
                    continue; // a page's summary
                }
                const HttpResponse answer =
                    get(sample, detail.arg(QString::fromLatin1(QUrl::toPercentEncoding(id))));
                QCOMPARE(answer.status, 200L);
                const QJsonObject record = QJsonDocument::fromJson(answer.body).array().at(0).toObject();
                QVERIFY2(!record.isEmpty(), qPrintable(id));
                QVERIFY2(!opened.contains(answer.body),
                         qPrintable(id + " opens the detail of " + opened.value(answer.body)));
                opened.insert(answer.body, id);
                if (record.contains(QStringLiteral("适用地域"))) {
                    QCOMPARE(record.value(QStringLiteral("适用地域")).toString(),
                             row.value(QStringLiteral("Property:适用地域维度")).toString());
                }
            }
        }
        QVERIFY(opened.size() > 1);
    }

    // The knowledge pages the server gives the address of lead to documents it serves, each a page of
    // its own.
    void sampleData_knowledgePagesLeadToDocuments_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("search") << "SEARCH";
        QTest::newRow("classification") << "CLASSIFY";
    }

    void sampleData_knowledgePagesLeadToDocuments() {
        QFETCH(QString, kind);
        FakeServer sample;
        QVERIFY(sample.start());
        const IdleConnectionsClosed closed;
        const QJsonObject record =
            QJsonDocument::fromJson(
                get(sample, "/app/JSONSearch?QType=QKnowledgeUrl&type=" + kind + "&staffId=S10086&latnId=025")
                    .body)
                .array()
                .at(0)
                .toObject();
        const QUrl page(record.value(QStringLiteral("Url")).toString());
        const HttpResponse reply = HttpClient::get(page.toEncoded());
        QCOMPARE(reply.status, 200L);
        QSet<QByteArray> documents;
        const QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
        for (const QRegularExpressionMatch& found : link.globalMatch(QString::fromUtf8(reply.body))) {
            const QUrl target = page.resolved(QUrl(found.captured(1)));
            const HttpResponse document = HttpClient::get(target.toEncoded());
            QVERIFY2(document.status == 200, qPrintable(target.toString()));
            QVERIFY2(document.body.contains("<h1"), qPrintable(target.toString()));
            if (target.path().contains(QLatin1String("/docs/"))) {
                documents.insert(document.body);
            }
        }
        QVERIFY2(documents.size() >= 4, qPrintable(QString::number(documents.size())));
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

    void cleanupTestCase() {
        HttpClient::closeIdleConnections();
        server.reset();
    }

private:
    QTemporaryDir fixtures;
    std::unique_ptr<FakeServer> server;
};

QTEST_GUILESS_MAIN(TestFakeServer)
#include "tst_fakeserver.moc"
