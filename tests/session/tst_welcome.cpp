/*
 * Drives the start-up screen against the fake server of the test environment and checks what the
 * user ends up with: a quit alert, a version alert, the login form or the shell. A test first sets
 * server replies, probe host and stored settings, then builds the screen, whose checks start by
 * themselves and run on workers. So results are waited for in the event loop, and only then
 * compared with the recorded requests, alerts, badge and settings. Server, settings store, alerts
 * and environment variables are shared by the whole process, which is why init puts state back and
 * cleanup waits for open requests before the screen goes.
 */
#include "PaintWatch.h"
#include "TestEnvironment.h"

#include "core/ServerConfig.h"
#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/AppInfo.h"
#include "platform/ApplicationBadge.h"
#include "platform/BusyLayer.h"
#include "platform/LoadRoad.h"
#include "platform/SettingsStore.h"
#include "platform/SplitViewController.h"
#include "session/WelcomeViewController.h"
#include "session/loginViewController.h"
#include "shell/HomeViewController.h"
#include "widgets/tables/MessageStrip.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

namespace {
// These queries are compared byte for byte with what the server received, so the order of the
// parameters counts as well as their values. This one is expected twice in a start that reaches
// the login form: as the first request and again as the fourth.
const QByteArray kNetworkCheck = "sType=ios&queryType=QStatCycleId";
const QByteArray kVersionCheck = "queryType=qSoftVersion&sType=ipad&sysType=qorl";
const QByteArray kDayCycle = "sType=ios&queryType=QDayStatCycleId";
// The stored session of staff code 1001 as the log suffix writes it.
const QByteArray kSuffix1001 =
    "&queryAreaId=320102&logStaffId=S10086&logManagerId=M2501&logLatnId=025&sysVersion=1.0&terminalType=ipad";
} // namespace

// Tests keep their screen in one of two ways. Most build it in the welcome member, which cleanup
// settles and destroys; a test that needs a parent window builds it there with new, and cleanup
// does not see that screen, so the test must settle or delete it itself.
class WelcomeTest : public QObject {
    Q_OBJECT

public slots:
    // Called by name through QDesktopServices, so it has to stay a slot with a single QUrl
    // parameter. It is public because Qt Test runs private slots as test functions.
    void openUrl(const QUrl& url) { openedUrls.append(url); }

private slots:
    void initTestCase() {
        // Only http addresses come to openUrl; an address of another scheme leaves openedUrls
        // empty. The handler is registered for the whole process, so no browser is started for the
        // download addresses.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
        // The screen's quit is turned into a recorded status, so pressing the quit button leaves
        // the test program running.
        WelcomeViewController::setQuitHandler([this](int status) { quitStatus = status; });
    }

    // The handler points to this object and must not outlive it.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }

    // Runs before each row of a data-driven test, not just once per function, so no row sees the
    // badge, addresses or quit status of the one before.
    void init() {
        env.reset();
        AppInfo::setBundleVersion(QStringLiteral("1.0"));
        // A value the tests do not expect: a badge of 0 later on proves that the screen set it,
        // where a starting 0 would prove nothing. The -1 of quitStatus serves the same way for
        // exit status 0.
        ApplicationBadge::setNumber(-1);
        openedUrls.clear();
        quitStatus = -1;
    }

    void cleanup() {
        // Empty for tests that hold their screen under a window of their own.
        if (welcome) {
            settle(welcome.get());
        }
        // The screen goes only after its requests have ended, and before the server's record is
        // checked for parameters.
        welcome.reset();
        env.checkIgnoredParameters();
    }

    void networkDown_showsQuitAlert_data() {
        // An empty statBody means the server keeps its usual reply. The unreachable row needs
        // none, as its probe fails before any request; the other two reach the server, and it is
        // the reply without a usable keyId that counts as no network.
        QTest::addColumn<bool>("hostUp");
        QTest::addColumn<QByteArray>("statBody");
        QTest::newRow("server unreachable") << false << QByteArray();
        QTest::newRow("no keyId") << true << QByteArray(R"([{"keyName":"2026年11月"}])");
        QTest::newRow("no cycle at all") << true << QByteArray("[]");
    }

    void networkDown_showsQuitAlert() {
        QFETCH(bool, hostUp);
        QFETCH(QByteArray, statBody);
        if (!statBody.isEmpty()) {
            env.server().setReply("JSONData", "QStatCycleId", statBody);
        }
        if (!hostUp) {
            // Port 1 on the local machine stands for a host that does not answer, so the row needs
            // no real network failure.
            qputenv("QUENDRA_PROBE_HOST", "127.0.0.1:1");
        }
        welcome = std::make_unique<WelcomeViewController>();
        waitForChecks();
        // Put back before the first comparison: a failing QVERIFY or QCOMPARE returns from the
        // function at once and would skip this line.
        qputenv("QUENDRA_PROBE_HOST", env.server().hostAndPort().toUtf8());

        AlertView* alert = AlertPresenter::current();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("提示"));
        QCOMPARE(alert->message(), QStringLiteral("当前网络不可用！"));
        QCOMPARE(alert->buttons(), QStringList{QStringLiteral("退出应用程序")});
        QCOMPARE(alert->tag(), 1);
        // Nothing else happens until the button is pressed.
        QCOMPARE(env.server().requests().size(), hostUp ? 1 : 0);
        // The alert stops the start: neither the form nor the shell is laid behind it.
        QVERIFY(!welcome->loginView && !welcome->homepage);
        alert->press(0);
        QCOMPARE(quitStatus, 0);
    }

    void versionCheck_data() {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QStringList>("buttons");
        // The badge is read twice, while the alert is up and after the press. For the optional
        // update it is 1 on the alert; cancelling leaves it at 1, updating takes it to 0. A forced
        // update shows 0 both times.
        QTest::addColumn<int>("badgeOnAlert");
        QTest::addColumn<int>("badgeAfter");
        QTest::addColumn<QString>("openedUrl");
        QTest::addColumn<bool>("loginShown");

        QTest::newRow("same version") << ""
                                      << "" << QStringList() << 0 << 0 << "" << true;
        QTest::newRow("optional, cancel") << "optional"
                                          << "取消" << QStringList{"取消", "更新"} << 1 << 1 << "" << true;
        QTest::newRow("optional, update") << "optional"
                                          << "更新" << QStringList{"取消", "更新"} << 1 << 0
                                          << "http://download.quendra.invalid/app/quendra-1.1.pkg" << false;
        QTest::newRow("forced") << "forced"
                                << "更新" << QStringList{"更新"} << 0 << 0
                                << "http://download.quendra.invalid/app/quendra-2.0.pkg" << false;
    }

    void versionCheck() {
        QFETCH(QString, variant);
        QFETCH(QString, press);
        QFETCH(QStringList, buttons);
        QFETCH(int, badgeOnAlert);
        QFETCH(int, badgeAfter);
        QFETCH(QString, openedUrl);
        QFETCH(bool, loginShown);
        // An empty variant leaves the server at its usual version reply, which is the row without
        // an alert.
        if (!variant.isEmpty()) {
            env.server().setVariant(QStringLiteral("qSoftVersion"), variant);
        }

        welcome = std::make_unique<WelcomeViewController>();
        waitForChecks();
        QCOMPARE(env.query("JSONData", 0), kNetworkCheck);
        QCOMPARE(env.query("JSONData", 1), kVersionCheck);
        QCOMPARE(ApplicationBadge::number(), badgeOnAlert);

        if (buttons.isEmpty()) {
            QVERIFY(AlertPresenter::history().isEmpty());
        } else {
            AlertView* alert = AlertPresenter::current();
            QVERIFY(alert);
            QCOMPARE(alert->title(), QStringLiteral("版本更新"));
            QVERIFY(!alert->message().isEmpty());
            QCOMPARE(alert->buttons(), buttons);
            // The tag tells the two alerts apart: one button, the forced update, has tag 3; two
            // buttons, the optional one, tag 2. The network alert has tag 1.
            QCOMPARE(alert->tag(), buttons.size() == 1 ? 3 : 2);
            // Still the network and version checks alone: the cycle requests wait for the user's
            // answer, and the busy layer is gone so that the alert can be answered.
            QCOMPARE(env.server().requests().size(), 2);
            QVERIFY(!BusyLayer::over(welcome.get()));
            QVERIFY(alert->pressButton(press));
        }

        QCOMPARE(ApplicationBadge::number(), badgeAfter);
        // A row without an address expects an empty list, not a list with one empty QUrl.
        QCOMPARE(openedUrls, openedUrl.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(openedUrl)});
        // After a cancel the login form does not come at once, since two more requests are
        // answered first; hence the wait. Requests 2 and 3 can be read right after it, because the
        // form is laid only once they are done.
        QTRY_COMPARE(!welcome->loginView.isNull(), loginShown);
        QVERIFY(!welcome->homepage);
        QVERIFY(welcome->updateNotice->isHidden());
        if (loginShown) {
            QCOMPARE(env.query("JSONData", 2), kDayCycle);
            QCOMPARE(env.query("JSONData", 3), kNetworkCheck);
            QCOMPARE(SettingsStore::string("dayStatCycleId"), QStringLiteral("20261211"));
            QCOMPARE(SettingsStore::string("statCycleId"), QStringLiteral("202611"));
        }
    }

    void forcedUpdate_addressThatCannotOpen_isShown() {
        // The address in this variant has port 99999, above the highest possible 65535, so it
        // cannot be opened. The user must then be able to read it in full on the notice, as a
        // forced update offers no other way on.
        env.server().setVariant(QStringLiteral("qSoftVersion"), QStringLiteral("forcedbroken"));
        welcome = std::make_unique<WelcomeViewController>();
        waitForChecks();
        QVERIFY(AlertPresenter::current()->pressButton(QStringLiteral("更新")));
        QVERIFY(openedUrls.isEmpty());
        QVERIFY(!welcome->updateNotice->isHidden());
        QVERIFY(welcome->updateNotice->text().contains(
            QStringLiteral("ftp://download.quendra.invalid:99999/app/quendra-2.0.pkg")));
        QVERIFY(!welcome->loginView && !welcome->homepage);
    }

    void probeHost_isTheBusinessServerByDefault() {
        // With the variable unset, probeHost falls back to the business server. It reads the
        // environment on each call, so the value set further down takes effect without a restart.
        qunsetenv("QUENDRA_PROBE_HOST");
        // No public host is needed: the check asks the business server's own host.
        QCOMPARE(ServerConfig::probeHost(), env.server().hostAndPort());
        welcome = std::make_unique<WelcomeViewController>();
        waitForChecks();
        QVERIFY(welcome->loginView);
        qputenv("QUENDRA_PROBE_HOST", "127.0.0.1:1");
        QCOMPARE(ServerConfig::probeHost(), QStringLiteral("127.0.0.1:1"));
        qputenv("QUENDRA_PROBE_HOST", env.server().hostAndPort().toUtf8());
    }

    void slowServer_screenPaintsAndTakesNoInput() {
        // Must come before the screen is built, as its checks start with it. The held version
        // reply keeps the screen in its busy state for as long as the checks below need.
        env.hold("JSONData", "qSoftVersion"); // until the screen has painted
        QWidget window;
        window.resize(1024, 748);
        // Owned by the window, which deletes it at the end of the function; that is why settle is
        // called here as the last step.
        auto* screen = new WelcomeViewController(&window);
        int paints = 0;
        PaintWatch probe(screen, [&] { ++paints; });
        window.show();
        QTRY_COMPARE(env.server().requests("JSONData").size(), 2); // the version check is under way

        QVERIFY(LoadRoad::isShielded(screen));
        QVERIFY(BusyLayer::over(screen));
        const int before = paints;
        // update() only queues a paint. The count can rise only if the event loop delivers it
        // while the request is still held, which shows that the GUI thread is not blocked.
        screen->update();
        QTRY_VERIFY(paints > before);
        env.release();
        QTRY_VERIFY(screen->loginView);
        QVERIFY(!LoadRoad::isShielded(screen));
        QVERIFY(!BusyLayer::over(screen));
        settle(screen);
    }

    void silentServer_guiThreadKeepsRunning() {
        // The server takes the request and never answers, so the screen depends on the request's
        // own time limit. The last wait of this test is therefore 15 s, longer than the usual 5 s
        // of QTRY_VERIFY.
        env.server().setFault("JSONData", "qSoftVersion", FakeServer::Fault::Silent);
        welcome = std::make_unique<WelcomeViewController>();
        QTRY_COMPARE(env.server().requests("JSONData").size(), 2);
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(20);
        QTest::qWait(400);
        // 400 ms at one tick per 20 ms gives about 20 ticks; 5 are enough, so a busy machine
        // passes while a blocked GUI thread, with hardly a tick, fails.
        QVERIFY(ticks >= 5);
        QVERIFY(!welcome->loginView);
        // The request gives up at last; a version the server does not tell is the current one.
        QTRY_VERIFY_WITH_TIMEOUT(welcome->loginView, 15000);
    }

    void updateAlert_outlivesReplacedScreen_doesNothing() {
        env.server().setVariant(QStringLiteral("qSoftVersion"), QStringLiteral("optional"));
        QWidget window;
        auto* screen = new WelcomeViewController(&window);
        QTRY_VERIFY(AlertPresenter::current());
        AlertView* alert = AlertPresenter::current();
        QVERIFY(alert);
        // The alert belongs to the window, not to the screen, and so survives the delete below.
        // Its button must then do nothing with the screen that is gone.
        QCOMPARE(alert->parentWidget(), &window);
        // The root is replaced while the alert is still up.
        delete screen;
        QVERIFY(alert->pressButton(QStringLiteral("取消")));
        // With a living screen, cancelling would go on to the cycle requests; the count staying at
        // 2 shows that it did not.
        QCOMPARE(env.server().requests().size(), 2);
    }

    void missingVersionReply_continuesLogin() {
        // Two failures in one start: the version check gets an HTTP error, which counts as no new
        // version, and the day cycle comes back as an empty array.
        env.server().setFault("JSONData", "qSoftVersion", FakeServer::Fault::Http500);
        env.server().setFault("JSONData", "QDayStatCycleId", FakeServer::Fault::EmptyArray);
        // An old value is put in first, so that its absence at the end proves it was removed and
        // not merely never written.
        SettingsStore::setString("dayStatCycleId", "20200101");
        welcome = std::make_unique<WelcomeViewController>();
        waitForChecks();
        QVERIFY(AlertPresenter::history().isEmpty());
        QCOMPARE(ApplicationBadge::number(), 0);
        QVERIFY(welcome->loginView);
        // The failed check is told on the strip, which lies over the form laid after it.
        MessageStrip* strip = MessageStrip::current(welcome.get());
        QVERIFY(strip);
        QCOMPARE(strip->text(), QStringLiteral("获取数据失败！"));
        QVERIFY(!strip->isHidden());
        // Qt paints sibling widgets in the order of the parent's child list, so a later index
        // means lying on top.
        QVERIFY(welcome->children().indexOf(strip) > welcome->children().indexOf(welcome->loginView.data()));
        // A cycle the server no longer answers is not kept.
        QVERIFY(!SettingsStore::contains("dayStatCycleId"));
        QCOMPARE(SettingsStore::string("statCycleId"), QStringLiteral("202611"));
    }

    void automaticLogin_data() {
        // The appStored flag fills userInfoApp, the record the automatic login takes its managerID
        // from; sessionStored fills userInfo, whose values go into the log suffix. The value
        // "drop" in failedReply is no body but asks for a dropped connection, other values are
        // sent as they are, and an empty one lets the login succeed.
        QTest::addColumn<bool>("autoLogin");
        QTest::addColumn<bool>("appStored");
        QTest::addColumn<bool>("sessionStored");
        QTest::addColumn<QByteArray>("failedReply");
        QTest::addColumn<bool>("shellShown");

        QTest::newRow("on, stored reply") << true << true << true << QByteArray() << true;
        QTest::newRow("off, stored reply") << false << true << true << QByteArray() << false;
        QTest::newRow("on, no stored reply") << true << false << false << QByteArray() << false;
        // A failed login never opens the shell with the older stored session.
        QTest::newRow("on, no answer, session kept") << true << true << true << QByteArray("drop") << false;
        QTest::newRow("on, no answer, no session") << true << true << false << QByteArray("drop") << false;
        QTest::newRow("on, no record") << true << true << true << QByteArray("[]") << false;
        QTest::newRow("on, object reply")
            << true << true << true << QByteArray(R"({"managerID":"M2501"})") << false;
        QTest::newRow("on, no identity keys")
            << true << true << true << QByteArray(R"([{"staffName":"陌生人"}])") << false;
    }

    void automaticLogin() {
        QFETCH(bool, autoLogin);
        QFETCH(bool, appStored);
        QFETCH(bool, sessionStored);
        QFETCH(QByteArray, failedReply);
        QFETCH(bool, shellShown);
        const bool loginFails = !failedReply.isEmpty();

        // An older session of the same person; the automatic login replaces it.
        QJsonArray stored = TestEnvironment::sessionRecord("320102", "S10086", "M2501", "025");
        QJsonObject first = stored.first().toObject();
        first.insert("staffName", "旧会话");
        // first() and toObject() give copies, so the changed record has to be put into a new array
        // to count.
        stored = QJsonArray{first};
        if (appStored) {
            User::storeReply(stored, {"userInfoApp"});
        }
        if (sessionStored) {
            User::storeReply(stored, {"userInfo"});
        }
        SettingsStore::setBool("isAutoLogin", autoLogin);
        if (failedReply == "drop") {
            env.server().setFault("JSONLogin", "*", FakeServer::Fault::Drop);
        } else if (loginFails) {
            env.server().setReply("JSONLogin", "*", failedReply);
        }

        welcome = std::make_unique<WelcomeViewController>();
        waitForChecks();
        if (loginFails) {
            // A failed login both raises this alert and lays the login form, which the comparisons
            // below check.
            QCOMPARE(AlertPresenter::current()->message(), QStringLiteral("获取数据失败！"));
        } else {
            QVERIFY(AlertPresenter::history().isEmpty());
        }
        QCOMPARE(!welcome->homepage.isNull(), shellShown);
        QCOMPARE(!welcome->loginView.isNull(), !shellShown);

        // Both the switch and the remembered record are needed for a request. A missing userInfo
        // does not prevent it; the query then just lacks the suffix with the stored staff data.
        const bool requested = autoLogin && appStored;
        QCOMPARE(env.server().requests("JSONLogin").size(), requested ? 1 : 0);
        if (requested) {
            QCOMPARE(env.query("JSONLogin"), QByteArray("sType=ios&managerID=M2501&sVersion=1.0&tType=ipad") +
                                                 (sessionStored ? kSuffix1001 : QByteArray()));
        }
        // Tells who is stored afterwards. Only a login that was sent and succeeded replaces the
        // old name; with a dropped connection and a kept session, for example, the old name must
        // still be there in both records.
        const QString expectedName =
            requested && !loginFails ? QStringLiteral("王晓明") : QStringLiteral("旧会话");
        // Skips the rows with neither a kept session nor a successful login, as they have no
        // current user to name.
        if (sessionStored || (requested && !loginFails)) {
            QCOMPARE(User().getStaffName(), expectedName);
            QCOMPARE(SettingsStore::array("userInfoApp").first().toObject().value("staffName").toString(),
                     expectedName);
        }
        if (shellShown) {
            QCOMPARE(qobject_cast<HomeViewController*>(welcome->homepage.data())->userNameLabel()->text(),
                     HomeViewController::headerText(expectedName, QDate::currentDate()));
            QCOMPARE(welcome->homepage->geometry(), QRect(0, 0, 1024, 748));
            QVERIFY(welcome->splitViewController->isHidden());
            QCOMPARE(welcome->splitViewController->geometry(), QRect(50, 20, 1024, 748));
        }
    }

    void automaticLogin_emptyManagerId_laysForm() {
        TestEnvironment::storeSession(TestEnvironment::sessionRecord("320102", "S10086", "M2501", "025"),
                                      false);
        // Overwrites the remembered record alone with an empty managerID, while the switch stays
        // on. The login is then not tried at all: no request and no alert, just the form.
        User::storeReply(TestEnvironment::sessionRecord("320102", "S10086", "", "025"), {"userInfoApp"});
        SettingsStore::setBool("isAutoLogin", true);
        welcome = std::make_unique<WelcomeViewController>();
        waitForChecks();
        QVERIFY(welcome->loginView);
        QVERIFY(!welcome->homepage);
        QVERIFY(env.server().requests("JSONLogin").isEmpty());
        QVERIFY(AlertPresenter::history().isEmpty());
    }

private:
    // The checks run on workers; they are done when the screen shows what came of them.
    void waitForChecks() {
        // Any one of the three ends the wait, since each row leads to a different one. Requests
        // may still be running at that point, so settle follows before the caller compares
        // anything.
        QTRY_VERIFY(AlertPresenter::current() || welcome->loginView || welcome->homepage);
        settle(welcome.get());
    }

    // No request of the screen or of the login form on it is still on its way, so
    // none reaches the server during the next test.
    static void settle(WelcomeViewController* screen) {
        // The shield is waited for first, as the login form may be laid while it is still up; the
        // second wait then sees that form and its own "latn" request. Without a form the second
        // wait ends at once.
        QTRY_VERIFY(!LoadRoad::isShielded(screen));
        QTRY_VERIFY(!screen->loginView || !LoadRoad::isLoading(screen->loginView, QStringLiteral("latn")));
    }

    TestEnvironment env;
    // Declared after env and so destroyed before it, which keeps the server alive for as long as a
    // screen can exist.
    std::unique_ptr<WelcomeViewController> welcome;
    QList<QUrl> openedUrls;
    int quitStatus = -1;
};

QTEST_MAIN(WelcomeTest)
#include "tst_welcome.moc"
