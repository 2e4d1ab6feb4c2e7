/*
 * Sends requests through the request helper to a local fake server and compares the exact query
 * bytes that arrive, and what the helper makes of good, broken and missing replies. A slot stores
 * a session or prepares a reply or fault, runs the blocking call through onWorker, then reads the
 * recorded requests back by index, 0 being the first since the reset. Session, version, clock,
 * environment variables and message handler are process-wide state, so init() starts from a reset
 * environment and slots that change the last three set them again before they end. The last slots
 * cover the asynchronous variant, the stop on a GUI-thread request and the network check.
 */
#include "TestEnvironment.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "platform/AppInfo.h"
#include "session/CloNetworkUtil.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QTest>
#include <QTimeZone>

namespace {

// A global because a Qt message handler is a plain function pointer and cannot carry a capture. It
// keeps growing while the handler is installed, so a test clears it first.
QStringList capturedLog;

// Drops type and category and passes nothing on: while this is installed, messages are stored here
// and not printed.
void captureMessages(QtMsgType, const QMessageLogContext&, const QString& message) {
    capturedLog.append(message);
}

} // namespace

// QtTest runs the private slots as tests; a slot whose name ends in _data supplies the rows for
// its namesake, and init() and cleanup() run around every row.
class RequestHelperTest : public QObject {
    Q_OBJECT

private slots:
    // The log suffix carries the bundle version, so it is pinned to 2.0 here; the expected queries
    // below spell out sysVersion=2.0.
    void init() {
        env.reset();
        AppInfo::setBundleVersion(QStringLiteral("2.0"));
    }
    void cleanup() { env.checkIgnoredParameters(); }

    // Sends the same query by two roads. getStat adds queryAreaId in front of the staff id, while
    // getInfourl and addStringToService leave the area out. The four arguments of sessionRecord
    // come back as area, staff, manager and latn id.
    void logSuffix_followsStoredSession() {
        TestEnvironment::storeSession(TestEnvironment::sessionRecord("A1", "S1", "M1", "L1"));
        QCOMPARE(statCycle(), QStringLiteral("202611"));
        QCOMPARE(env.query("JSONData"),
                 QByteArray("sType=ios&queryType=QStatCycleId&queryAreaId=A1&logStaffId=S1&logManagerId=M1"
                            "&logLatnId=L1&sysVersion=2.0&terminalType=ipad"));

        // This is the second request since the reset, hence index 1 in the comparison that
        // follows.
        TestEnvironment::onWorker([] { return ApplicationGlobal::getInfourl(statRequest()); });
        QCOMPARE(env.query("JSONData", 1),
                 QByteArray("sType=ios&queryType=QStatCycleId&logStaffId=S1&logManagerId=M1&logLatnId=L1"
                            "&sysVersion=2.0&terminalType=ipad"));

        // addStringToService returns text and sends nothing, which is why the next recorded
        // request has index 2. The blank in "a b" is still a plain blank in that text.
        QCOMPARE(
            ApplicationGlobal::addStringToService(
                Request(QLatin1StringView("JSONData")).arg(QLatin1StringView("x"), QStringLiteral("a b"))),
            env.baseUrl() + "JSONData?x=a b&logStaffId=S1&logManagerId=M1&logLatnId=L1"
                            "&sysVersion=2.0&terminalType=ipad");

        // A session stored next (a role change) is what the very next request carries.
        TestEnvironment::storeSession(TestEnvironment::sessionRecord("A2", "S2", "M2", "L2"));
        TestEnvironment::onWorker([] { return ApplicationGlobal::getInfourl(statRequest()); });
        QCOMPARE(env.query("JSONData", 2),
                 QByteArray("sType=ios&queryType=QStatCycleId&logStaffId=S2&logManagerId=M2&logLatnId=L2"
                            "&sysVersion=2.0&terminalType=ipad"));
    }

    // A record that lacks a key does not lose the parameter: it is sent with the literal text
    // (null). Here staffID alone is present, so area, manager and latn id all arrive as (null).
    void logSuffix_missingKeyIsWrittenAsNull() {
        TestEnvironment::storeSession(QJsonArray{QJsonObject{{"staffID", "S9"}}});
        statCycle();
        QCOMPARE(env.query("JSONData"),
                 QByteArray("sType=ios&queryType=QStatCycleId&queryAreaId=(null)&logStaffId=S9"
                            "&logManagerId=(null)&logLatnId=(null)&sysVersion=2.0&terminalType=ipad"));
    }

    // Without a session the whole suffix is left out, version and terminal type included. An empty
    // array counts as no session too, unlike a record with missing keys.
    void noSession_sendsNoSuffix() {
        statCycle();
        QCOMPARE(env.query("JSONData"), QByteArray("sType=ios&queryType=QStatCycleId"));
        TestEnvironment::storeSession(QJsonArray());
        statCycle();
        QCOMPARE(env.query("JSONData", 1), QByteArray("sType=ios&queryType=QStatCycleId"));
    }

    // The rows differ in two switches: which of the two calls sends the request, and whether the
    // value is an argument or the session's staff id. getInfo drops blanks from argument values,
    // getInfourl keeps them, and the session's values keep theirs on both roads.
    void valuesAreEscaped_data() {
        QTest::addColumn<bool>("viaGetInfourl");
        QTest::addColumn<bool>(
            "asStoredStaffId"); // the value is the session's staff id, sent in the log suffix
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("sentQuery");
        QTest::addColumn<QString>("receivedValue");

        // The blank goes before the escaping, so three characters of three UTF-8 bytes each
        // remain, nine escapes in all.
        QTest::newRow("space dropped by getInfo")
            << false << false << "王 小明" << QByteArray("queryType=t&v=%E7%8E%8B%E5%B0%8F%E6%98%8E")
            << "王小明";
        QTest::newRow("space kept by getInfourl")
            << true << false << "a b" << QByteArray("queryType=t&v=a%20b") << "a b";
        QTest::newRow("plain value byte for byte")
            << false << false << "13912345678" << QByteArray("queryType=t&v=13912345678") << "13912345678";
        // Left as they are, the ampersand would start a new parameter and the server would receive
        // v=A and a stray B=C.
        QTest::newRow("ampersand and equals stay one value")
            << false << false << "A&B=C" << QByteArray("queryType=t&v=A%26B%3DC") << "A&B=C";
        // A bare # would end the query as the start of a fragment, and a bare + is read as a blank
        // by many form decoders, so each must travel as an escape.
        QTest::newRow("hash plus percent question")
            << true << false << "1#2+3%4?" << QByteArray("queryType=t&v=1%232%2B3%254%3F") << "1#2+3%4?";
        QTest::newRow("quotes and brackets")
            << false << false << "\"x\"<y>" << QByteArray("queryType=t&v=%22x%22%3Cy%3E") << "\"x\"<y>";
        // 0xD83D is the first half of a surrogate pair. Without its second half it has no UTF-8
        // form, so U+FFFD is sent for it, which is EF BF BD in bytes.
        const QString loneSurrogate = QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b");
        QTest::newRow("lone surrogate as replacement character")
            << true << false << loneSurrogate << QByteArray("queryType=t&v=a%EF%BF%BDb") << "a\uFFFDb";
        // The counterpart of the row above: a complete pair is one character and becomes four
        // bytes, F0 9F 98 80.
        QTest::newRow("surrogate pair kept")
            << true << false << "😀" << QByteArray("queryType=t&v=%F0%9F%98%80") << "😀";

        // What follows the staff id is the same in both suffixes. The long one of getInfo has
        // queryAreaId before the staff id, so the rows below write that part out themselves.
        const QByteArray tail = "&logManagerId=M1&logLatnId=L1&sysVersion=2.0&terminalType=ipad";
        // The trailing blank must arrive as %20 although getInfo is the sender: its dropping of
        // blanks applies to arguments and not to the session's values.
        QTest::newRow("padded stored staff id")
            << false << true << "S10086 "
            << "queryType=t&queryAreaId=A1&logStaffId=S10086%20" + tail << "S10086 ";
        QTest::newRow("padded stored staff id, short suffix")
            << true << true << " S10086"
            << "queryType=t&logStaffId=%20S10086" + tail << " S10086";
        QTest::newRow("reserved characters in stored staff id")
            << false << true << "S1&x=1#?"
            << "queryType=t&queryAreaId=A1&logStaffId=S1%26x%3D1%23%3F" + tail << "S1&x=1#?";
        QTest::newRow("Chinese stored staff id")
            << true << true << "张三"
            << "queryType=t&logStaffId=%E5%BC%A0%E4%B8%89" + tail << "张三";
    }

    // A row either stores a session or adds the argument v, not both. The argument rows therefore
    // expect a query without suffix, and the staff id rows one without v.
    void valuesAreEscaped() {
        QFETCH(bool, viaGetInfourl);
        QFETCH(bool, asStoredStaffId);
        QFETCH(QString, value);
        QFETCH(QByteArray, sentQuery);
        QFETCH(QString, receivedValue);
        Request request(QLatin1StringView("JSONData"), QStringLiteral("queryType=t"));
        if (asStoredStaffId) {
            TestEnvironment::storeSession(TestEnvironment::sessionRecord("A1", value, "M1", "L1"));
        } else {
            request.arg(QLatin1StringView("v"), value);
        }
        // Capturing by reference works because onWorker hands back the call's result, so the
        // locals are still alive while the worker uses them.
        TestEnvironment::onWorker([&] {
            return viaGetInfourl ? ApplicationGlobal::getInfourl(request)
                                 : ApplicationGlobal().getInfo(request);
        });
        QCOMPARE(env.query("JSONData"), sentQuery);
        // The bytes were compared above; this checks that the server, after decoding them, holds
        // the intended value.
        QCOMPARE(env.server().requests().value(0).param(asStoredStaffId ? "logStaffId" : "v"), receivedValue);
        // Cutting the expected query at &logStaffId also removes queryAreaId, so the rows sent by
        // getInfo can be compared with the short suffix as well. request.url() already contains
        // queryType=t.
        if (asStoredStaffId) {
            // The suffix handed to the asynchronous client is escaped the same way.
            QCOMPARE(ApplicationGlobal::addStringToService(request),
                     request.url() + QString::fromLatin1(sentQuery.mid(sentQuery.indexOf("&logStaffId"))));
        }
    }

    // The column "nothing" says whether getInfo gives an undefined value. An empty array is a
    // valid reply and must stay distinguishable from a failed one.
    void failedReplies_giveNothing_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("nothing");
        QTest::newRow("empty array stays an array") << int(FakeServer::Fault::EmptyArray) << false;
        QTest::newRow("HTTP 500") << int(FakeServer::Fault::Http500) << true;
        QTest::newRow("not JSON") << int(FakeServer::Fault::NotJson) << true;
        QTest::newRow("dropped connection") << int(FakeServer::Fault::Drop) << true;
        QTest::newRow("no answer") << int(FakeServer::Fault::Silent) << true;
    }

    void failedReplies_giveNothing() {
        QFETCH(int, fault);
        QFETCH(bool, nothing);
        // The fault stays set for the whole row and so also meets the second request, the one made
        // by statCycle() at the end.
        env.server().setFault("JSONData", "QStatCycleId", FakeServer::Fault(fault));
        const QJsonValue reply =
            TestEnvironment::onWorker([] { return ApplicationGlobal().getInfo(statRequest()); });
        QCOMPARE(reply.isUndefined(), nothing);
        if (!nothing) {
            QVERIFY(reply.isArray());
            QVERIFY(reply.toArray().isEmpty());
        }
        // getStat gives a null text in every row, also for the empty array, which has no record to
        // take a cycle from.
        QVERIFY(statCycle().isNull());
    }

    void serverDown_givesNothing() {
        // Port 1 on this machine stands for a server that is not running: the connection is
        // expected to be refused, so no reply of any kind comes back.
        qputenv("QUENDRA_SERVER_URL", "http://127.0.0.1:1/app/");
        const QJsonValue reply = TestEnvironment::onWorker([] {
            return ApplicationGlobal().getInfo(
                Request(QLatin1StringView("JSONData"), QStringLiteral("queryType=x")));
        });
        // Restored ahead of the check, because a failing QVERIFY returns from the slot at once and
        // would leave the dead address in place.
        qputenv("QUENDRA_SERVER_URL", env.baseUrl().toUtf8());
        QVERIFY(reply.isUndefined());
    }

    // The blank and the tab around the text are stripped, and a JSON number is turned into the
    // same text, 202611. For QCOMPARE a null text equals an empty one; failedReplies_giveNothing
    // is the test that looks at isNull().
    void getStat_trimsAndNeedsKeyId_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("stat");
        QTest::newRow("blanks around") << QByteArray(R"([{"keyId":" \t202611 "}])") << "202611";
        QTest::newRow("number") << QByteArray(R"([{"keyId":202611}])") << "202611";
        QTest::newRow("no keyId") << QByteArray(R"([{"keyName":"x"}])") << QString();
        QTest::newRow("no record") << QByteArray("[]") << QString();
    }

    void getStat_trimsAndNeedsKeyId() {
        QFETCH(QByteArray, body);
        QFETCH(QString, stat);
        env.server().setReply("JSONData", "QStatCycleId", body);
        QCOMPARE(statCycle(), stat);
    }

    // The day cycle has a query type of its own. No session is stored here, so the query must
    // arrive without the log suffix.
    void getDaystat_readsDayCycle() {
        QCOMPARE(TestEnvironment::onWorker([] { return ApplicationGlobal().getDaystat(); }),
                 QStringLiteral("20261211"));
        QCOMPARE(env.query("JSONData"), QByteArray("sType=ios&queryType=QDayStatCycleId"));
    }

    // "nj" is the fallback whenever the id is not found or the list cannot be read. An empty body
    // column leaves the server's own sample list in place.
    void getShortLatn_data() {
        QTest::addColumn<QString>("latnId");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shortName");
        QTest::newRow("known city") << "0512" << QByteArray() << "sz";
        QTest::newRow("unknown city") << "9999" << QByteArray() << "nj";
        QTest::newRow("exact text only") << "025 " << QByteArray() << "nj";
        QTest::newRow("empty reply") << "0512" << QByteArray("[]") << "nj";
        QTest::newRow("not JSON") << "0512" << QByteArray("oops") << "nj";
        // The byte FF never occurs in UTF-8. The reply must be refused as a whole and end in the
        // fallback, not give a short name with a replacement character in it.
        QTest::newRow("not UTF-8") << "0512" << QByteArray("[{\"latnID\":\"0512\",\"shortName\":\"s\xFFz\"}]")
                                   << "nj";
        // The three bytes EF BB BF are a UTF-8 byte-order mark. They have to be skipped, since
        // JSON text may not begin with them for a strict parser.
        QTest::newRow("byte-order mark")
            << "0512" << QByteArray("\xEF\xBB\xBF[{\"latnID\":\"0512\",\"shortName\":\"sz\"}]") << "sz";
    }

    void getShortLatn() {
        QFETCH(QString, latnId);
        QFETCH(QByteArray, body);
        QFETCH(QString, shortName);
        if (!body.isEmpty()) {
            env.server().setReply("JSONData", "qLatn", body);
        }
        // The static and the member variant have to agree for each row. The query compared below
        // is the first of the two that were sent.
        QCOMPARE(TestEnvironment::onWorker([&] { return ApplicationGlobal::getShortLatn(latnId); }),
                 shortName);
        QCOMPARE(TestEnvironment::onWorker([&] { return ApplicationGlobal().getShortLatntmp(latnId); }),
                 shortName);
        QCOMPARE(env.query("JSONData"), QByteArray("queryType=qLatn&sType=ios"));
    }

    // "Yesterday" is a calendar day in the time zone of the given moment, written as yyyyMMdd.
    void getTime_isYesterday_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("yesterday");
        QTest::newRow("new year") << QDateTime(QDate(2026, 1, 1), QTime(8, 30)) << "20251231";
        QTest::newRow("leap day") << QDateTime(QDate(2028, 3, 1), QTime(0, 0, 1)) << "20280229";
        QTest::newRow("ordinary") << QDateTime(QDate(2026, 12, 12), QTime(23, 59)) << "20261211";
        // Days of 23 and 25 hours: 86400 seconds back lands two days back or on the same day.
        const QTimeZone berlin("Europe/Berlin");
        // 29 March 2026 has 23 hours in Berlin, so 86400 seconds before 00:30 on the 30th is 23:30
        // on the 28th. The right answer is the 29th.
        QTest::newRow("after the spring change")
            << QDateTime(QDate(2026, 3, 30), QTime(0, 30), berlin) << "20260329";
        // 25 October 2026 has 25 hours there, so 86400 seconds before 23:30 is 00:30 of the same
        // day. The right answer is the 24th.
        QTest::newRow("late on the autumn change")
            << QDateTime(QDate(2026, 10, 25), QTime(23, 30), berlin) << "20261024";
    }

    void getTime_isYesterday() {
        QFETCH(QDateTime, now);
        QFETCH(QString, yesterday);
        // The clock is set through a static method and so holds for every helper. The lambda keeps
        // its own copy of the moment, and the empty function at the end takes it out again.
        ApplicationGlobal::setClock([now] { return now; });
        QCOMPARE(ApplicationGlobal().getTime(), yesterday);
        ApplicationGlobal::setClock({});
    }

    void requestLog_showsUrlsAtDebugOnlyAndNeverAPassword_data() {
        QTest::addColumn<bool>("debugOn");
        QTest::newRow("default level") << false;
        QTest::newRow("debug level") << true;
    }

    // Sends a login that succeeds and one that fails, with the debug category off or on. The URL
    // may show up at debug level with the password masked, the failure must show up at both
    // levels, and the password itself at neither.
    void requestLog_showsUrlsAtDebugOnlyAndNeverAPassword() {
        QFETCH(bool, debugOn);
        QLoggingCategory::setFilterRules(debugOn ? "quendra.request.debug=true" : "");
        capturedLog.clear();
        const auto previous = qInstallMessageHandler(captureMessages);
        const Request login = Request(QLatin1StringView("JSONLogin"), QStringLiteral("sType=ios"))
                                  .arg(QLatin1StringView("staffCode"), QStringLiteral("1001"))
                                  .text(QLatin1StringView("pwd"), QStringLiteral("s3cret"));
        // The captured request is const inside the lambda, so a copy takes the additional
        // argument.
        TestEnvironment::onWorker([login] {
            ApplicationGlobal().getInfo(
                Request(login).arg(QLatin1StringView("latnId"), QStringLiteral("025")));
        });
        // A login carries no queryType by which a fault could be picked, hence the "*".
        env.server().setFault("JSONLogin", "*", FakeServer::Fault::Http500);
        TestEnvironment::onWorker([login] { ApplicationGlobal().getInfo(login); });
        // The handler and the filter rules go back before the first check, so that a failing check
        // cannot leave later tests without their messages.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules("");
        const QString log = capturedLog.join('\n');
        QVERIFY(log.contains("request failed")); // the failure itself is always told
        QCOMPARE(log.contains("staffCode=1001"), debugOn);
        QCOMPARE(log.contains("pwd=***"), debugOn);
        QVERIFY(!log.contains("s3cret"));
    }

    // Calls the helper on the GUI thread without onWorker, as this variant does not wait. It
    // returns what the helper already holds, undefined at first, and the reply lands in
    // jsonAsyncArray once the event loop has run.
    void asyncVariant_storesReplyLater() {
        ApplicationGlobal helper;
        const Request latn(QLatin1StringView("JSONData"), QStringLiteral("queryType=qLatn"));
        QVERIFY(helper.getAsyncHttp(latn).isUndefined());
        QTRY_VERIFY(helper.jsonAsyncArray.isArray());
        QCOMPARE(helper.jsonAsyncArray.toArray().size(), 13);
        // A reused helper answers the previous reply at once.
        env.server().setFault("JSONData", "qLatn", FakeServer::Fault::Http500);
        // The server fails by now, so the 13 entries can come from nowhere but the earlier reply.
        QCOMPARE(helper.getAsyncHttp(latn).toArray().size(), 13);
    }

    // A request from the GUI thread is a programming error: a test build stops
    // right there, naming the request, before anything is sent. The child
    // process runs this same slot and must not come back.
    void guiThreadRequest_stopsTheProgram() {
#ifdef NDEBUG
        QSKIP("a Release build only logs a request from the GUI thread");
#endif
        // In the child the call below is expected to end the process. The QFAIL after it is
        // reached only if the call returned, and its text is what the parent looks for.
        if (qEnvironmentVariableIsSet("QUENDRA_GUI_REQUEST_CHILD")) {
            ApplicationGlobal().getInfo(
                Request(QLatin1StringView("JSONHomePage"), QStringLiteral("sType=ios"))
                    .arg(QLatin1StringView("QType"), QStringLiteral("QCustMsg"))
                    .arg(QLatin1StringView("custName"), QStringLiteral("王")));
            QFAIL("the request helper sent a request from the GUI thread");
        }
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QUENDRA_GUI_REQUEST_CHILD", "1");
        // The crash is intended, so QtTest is told to leave out the stack trace and the core file.
        environment.insert("QTEST_DISABLE_STACK_DUMP", "1");
        environment.insert("QTEST_DISABLE_CORE_DUMP", "1");
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Naming the slot as the argument makes the child run this one test and not the whole
        // program again.
        child.start(QCoreApplication::applicationFilePath(), {"guiThreadRequest_stopsTheProgram"});
        QVERIFY(child.waitForFinished(60000));
        const QString output = QString::fromUtf8(child.readAll());
        // An abort ends the process by a signal, which QProcess reports as CrashExit; an ordinary
        // test failure would be a NormalExit with a non-zero code.
        QVERIFY2(child.exitStatus() == QProcess::CrashExit, qPrintable(output));
        QVERIFY2(output.contains("request sent on the GUI thread: JSONHomePage QType=QCustMsg"),
                 qPrintable(output));
        // The message may name the request and its type, but must not reveal the customer
        // argument.
        QVERIFY(!output.contains("custName"));
        QVERIFY(!output.contains("the request helper sent a request"));
    }

    // The two answers rest on different things: the type is "wifi" as soon as the probed host can
    // be reached, while the status also needs a cycle id from the server.
    void networkStatus_data() {
        QTest::addColumn<bool>("hostUp");
        QTest::addColumn<QByteArray>("statBody");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QString>("type");
        QTest::newRow("server answers a cycle") << true << QByteArray() << true << "wifi";
        QTest::newRow("up but no keyId") << true << QByteArray(R"([{"keyName":"x"}])") << false << "wifi";
        QTest::newRow("host down") << false << QByteArray() << false << "no";
    }

    void networkStatus() {
        QFETCH(bool, hostUp);
        QFETCH(QByteArray, statBody);
        QFETCH(bool, usable);
        QFETCH(QString, type);
        if (!statBody.isEmpty()) {
            env.server().setReply("JSONData", "QStatCycleId", statBody);
        }
        if (!hostUp) {
            // The probe has its own variable, host and port without a scheme. The server's URL
            // stays valid here, so a business request would be recorded if one were sent.
            qputenv("QUENDRA_PROBE_HOST", "127.0.0.1:1");
        }
        CloNetworkUtil network;
        QCOMPARE(TestEnvironment::onWorker([&network] { return network.getNetWorkStatus(); }), usable);
        QCOMPARE(network.getNetWorkType(), type);
        // A host that cannot be reached costs no business request.
        QCOMPARE(env.server().requests().isEmpty(), !hostUp);
        // Set again after each row, so that the dead probe address does not reach the next test.
        qputenv("QUENDRA_PROBE_HOST", env.server().hostAndPort().toUtf8());
    }

private:
    // The query getStat sends, as a Request for the calls that take one. It is static so that
    // lambdas can use it without capturing the test object.
    static Request statRequest() {
        return Request(QLatin1StringView("JSONData"), QStringLiteral("sType=ios&queryType=QStatCycleId"));
    }
    // getStat blocks until the reply is in and must not run on the GUI thread, where a debug build
    // stops the program, hence the worker.
    static QString statCycle() {
        return TestEnvironment::onWorker([] { return ApplicationGlobal().getStat(); });
    }

    // One environment serves all slots. Its server keeps running between tests, and init() resets
    // it.
    TestEnvironment env;
};

QTEST_MAIN(RequestHelperTest)
#include "tst_requesthelper.moc"
