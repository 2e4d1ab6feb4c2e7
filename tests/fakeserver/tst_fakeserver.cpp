#include "FakeServer.h"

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
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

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

    // The bundled sample data: every row of a list, on every page, opens a detail with the row's own
    // id and the texts the row shows. The requests are those the screens send (the log suffix, which
    // plays no part in choosing a fixture, left out); a list ends with its first empty page.
    void sampleData_everyRowOpensItsOwnDetail_data() {
        QTest::addColumn<QString>("list");     // a page of the list, "%1" the page number
        QTest::addColumn<QString>("variant");  // "type=name" for the sample pages of one screen
        QTest::addColumn<QString>("detail");   // the detail a row opens, "%1" the row's id
        QTest::addColumn<QStringList>("keys"); // the id first, then the texts both show
        const QString searched = QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("宽带")));
        const QString workOrder = QStringLiteral("/app/JSONArchive?sType=ios&QType=QMyWorkI&workId=%1");
        const QStringList workKeys{"workId", "workTitle", "createManager", "createDate"};
        QTest::newRow("work orders: pending")
            << "/app/JSONArchive?sType=ios&QType=QMyWork&managerId=M2501&pageNum=%1"
            << "" << workOrder << workKeys;
        QTest::newRow("work orders: dispatched")
            << "/app/JSONArchive?sType=ios&QType=QMyWorkNo&managerId=M2501&pageNum=%1"
            << "" << workOrder << workKeys;
        const QString workSearch =
            "/app/JSONSearch?sType=ios&QType=QWorkMsg&latnId=025&pageNum=%1&managerId=M2501&QWorkTitle=" +
            searched;
        QTest::newRow("work orders: search") << workSearch << "" << workOrder << workKeys;
        QTest::newRow("work orders: search, the shell search's pages")
            << workSearch << "QWorkMsg=search" << workOrder << workKeys;
        for (const char* type : {"QNReadWork", "QNDoWork"}) {
            QTest::newRow(qPrintable(QStringLiteral("work orders: %1").arg(QLatin1String(type))))
                << QStringLiteral("/app/JSONHomePage?sType=ios&QType=%1&latnId=025&managerId=M2501&pageNum=")
                           .arg(QLatin1String(type)) +
                       "%1"
                << "" << workOrder << workKeys;
        }
        const QString grid =
            QStringLiteral("/app/JSONGrid?sType=ios&QType=QGridMsgById&latnId=025&gridId=%1");
        const QStringList gridKeys{"gridId", "gridName", "gridTypeName", "gridAddr"};
        const QString gridSearch =
            "/app/JSONSearch?sType=ios&QType=QGridMsg&latnId=025&pageNum=%1&managerId=M2501&QGridName=";
        QTest::newRow("grids: list") << gridSearch << "" << grid << gridKeys;
        QTest::newRow("grids: search") << gridSearch + searched << "QGridMsg=search" << grid << gridKeys;
        QTest::newRow("grids: nearby")
            << "/app/JSONHomePage?sType=ios&QType=QNearbyGrid&latnId=025&managerId="
               "M2501&X_Coordinate=0&Y_Coordinate=0&pageNum=%1"
            << "" << grid << gridKeys;
        QTest::newRow("opportunities: the change form")
            << "/app/IProjectMsg?projName=&projState=&gridId=&custId=&latnId=025&pageNum=%1"
            << ""
            << "/app/IProjectMsg?queryType=queryProjectMsgInfo&projId=%1"
            << QStringList{"projId",     "custName",   "finderName", "beginDate",  "endDate",
                           "projCharge", "projBudget", "oneCharge",  "monthCharge"};
        QTest::newRow("market information")
            << "/app/JSONArchive?sType=ios&QType=QInfoL&latnId=025&pageNum=%1&managerId=M2501&areaId=320102"
            << ""
            << "/app/JSONArchive?sType=ios&QType=QInfoV&latnId=025&managerId=M2501&areaId=320102&infoId=%1"
            << QStringList{"infoId", "infoName"};
    }

    void sampleData_everyRowOpensItsOwnDetail() {
        QFETCH(QString, list);
        QFETCH(QString, variant);
        QFETCH(QString, detail);
        QFETCH(QStringList, keys);
        FakeServer sample;
        QVERIFY(sample.start());
        if (!variant.isEmpty()) {
            sample.setVariant(variant.section(QLatin1Char('='), 0, 0), variant.section(QLatin1Char('='), 1));
        }
        const auto records = [&sample](const QString& path) {
            const HttpResponse reply = get(sample, path);
            return reply.status == 200 ? QJsonDocument::fromJson(reply.body).array()
                                       : QJsonArray{QJsonValue()};
        };
        int rows = 0;
        for (int page = 1;; ++page) {
            const QJsonArray found = records(list.arg(page));
            if (found.isEmpty()) {
                break;
            }
            QVERIFY2(page < 20, "the list never ends");
            for (const QJsonValue& value : found) {
                const QJsonObject row = value.toObject();
                const QString id = row.value(keys.first()).toString();
                QVERIFY2(!id.isEmpty(),
                         qPrintable(QStringLiteral("a row of page %1 without an id").arg(page)));
                const QJsonObject opened =
                    records(detail.arg(QString::fromLatin1(QUrl::toPercentEncoding(id)))).at(0).toObject();
                for (const QString& key : keys) {
                    const QString listed = row.value(key).toString();
                    const QString shown = opened.value(key).toString();
                    // A date in the list may carry its time in the detail.
                    QVERIFY2(shown == listed || shown.startsWith(listed + QLatin1Char(' ')),
                             qPrintable(
                                 QStringLiteral("%1 of %2 (page %3): the list says \"%4\", the detail \"%5\"")
                                     .arg(key, id)
                                     .arg(page)
                                     .arg(listed, shown)));
                }
                ++rows;
            }
        }
        QVERIFY(rows > 0);
        QVERIFY2(sample.missingFixtures().isEmpty(),
                 qPrintable(sample.missingFixtures().join(QLatin1Char(' '))));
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

    void cleanupTestCase() { server.reset(); }

private:
    QTemporaryDir fixtures;
    std::unique_ptr<FakeServer> server;
};

QTEST_GUILESS_MAIN(TestFakeServer)
#include "tst_fakeserver.moc"
