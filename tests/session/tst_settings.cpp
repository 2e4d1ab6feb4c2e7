/*
 * Drives the settings screens through their widgets, from the list, update check, feedback and
 * log-out to the change of role or post, while a FakeServer answers; the tests compare the
 * requests sent, the session stored and what is shown. Before each test, init stores the session
 * of code 1001 and clears the counters. Helpers then build a navigation stack inside a host
 * window, which cleanup takes down once its busy layers are gone. The last tests turn to the
 * settings file: a journal left over from an ended process, and a fold that cannot write, for
 * which main runs this same program as a child.
 */
#include "TestEnvironment.h"

#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/AppInfo.h"
#include "platform/ApplicationBadge.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/NotificationCenter.h"
#include "platform/SettingsStore.h"
#include "session/AboutViewController.h"
#include "session/AppDelegate.h"
#include "session/ChangePostController.h"
#include "session/ChangePostListViewController.h"
#include "session/ChangePostlistsViewController.h"
#include "session/ChangeRoleController.h"
#include "session/ChangeViewController.h"
#include "session/DoFeedbackController.h"
#include "session/PostCell.h"
#include "session/PostListRows.h"
#include "session/SetingsViewController.h"
#include "session/WelcomeViewController.h"
#include "session/loginViewController.h"
#include "shell/HomeViewController.h"
#include "widgets/tables/MessageStrip.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QUrl>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

namespace {
// The log suffix of staff code 1001's session (sessionRecord below).
const QByteArray kSuffix1001 =
    "&queryAreaId=320102&logStaffId=S10086&logManagerId=M2501&logLatnId=025&sysVersion=1.0&terminalType=ipad";

// The arguments are area, staff, manager and latn id. They must match the four log values in
// kSuffix1001, because the expected queries end with that constant.
QJsonArray session1001() {
    return TestEnvironment::sessionRecord("320102", "S10086", "M2501", "025");
}

// The session for the tests that need a choice of roles: the server lists three for this manager,
// M2601 to M2603.
QJsonArray session2002() {
    return TestEnvironment::sessionRecord("320104", "S20017", "M2601", "025");
}

// Reads the manager of the first record only. Tests call it with "userInfo", the session in use,
// and "userInfoApp", the last role chosen, since a change of post touches just the first of them.
QString storedManager(const char* key) {
    return SettingsStore::array(QLatin1String(key)).first().toObject().value("managerID").toString();
}

// The test passes this as the child's first argument and main looks for it there, so both sides
// use the one constant.
constexpr char kFoldFails[] = "--fold-fails";
constexpr int kFileLimit = 4096; // the size the child's files may grow to, in bytes

// The child of foldFails_warningSaysWhereTheValuesAre: a fresh process whose files cannot grow beyond
// kFileLimit writes one value into the settings folder it is given, whose file is larger than that,
// and waits for one fold. The fold cannot open its new file, a folder being in the way ("open"), or
// cannot write it whole ("write"); the journal takes the value, or does not when the value alone is
// larger than the limit ("refused").
int foldFails(char* argv[]) {
    // SettingsStore derives its file name from this variable, so it has to be set before the store
    // is first used in this process.
    qputenv("XDG_CONFIG_HOME", argv[2]);
    std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the process
    const rlimit limit{kFileLimit, kFileLimit};
    // Exit code 2 means the preparation failed; 1 is kept for a value that was lost, so the test's
    // log tells the two apart.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        return 2;
    }
    // The fold writes to the file name plus ".new" and the process id. A folder of exactly that
    // name makes the open fail, and only the child knows its own id, so the folder is made here
    // and not by the test.
    if (qstrcmp(argv[3], "open") == 0 &&
        !QDir().mkpath(SettingsStore::fileName() + QStringLiteral(".new%1").arg(::getpid()))) {
        return 2;
    }
    // The refused value has 2 * 4096 = 8192 characters, more than any file of this process may
    // hold, so its journal record cannot be written whole. The short value fits easily.
    const QString value = qstrcmp(argv[4], "refused") == 0 ? QString(2 * kFileLimit, QLatin1Char('v'))
                                                           : QStringLiteral("value");
    SettingsStore::setString(QStringLiteral("key"), value);
    SettingsStore::flush();
    // The value must still be readable from memory although the fold has failed; that is what exit
    // code 0 reports.
    return SettingsStore::string(QStringLiteral("key")) == value ? 0 : 1;
}
} // namespace

// QtTest runs the private slots as tests, in the order they are declared. Helpers therefore stand
// in the plain private section, where they are not slots and are not run on their own.
class SettingsTest : public QObject {
    Q_OBJECT

public slots:
    // QDesktopServices calls this by its name, so it has to be a slot; being public keeps QtTest
    // from running it as a test.
    void openUrl(const QUrl& url) { openedUrls.append(url); }

private slots:
    void initTestCase() {
        // With the handler set, an http link the application opens lands in openedUrls instead of
        // starting a browser.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
        // The two notifications are only counted. No shell listens in most of these tests, so the
        // count is the evidence that a rebuild or an unsubscription was asked for.
        NotificationCenter::defaultCenter().addObserver(&observer, "myHome", [this] { ++myHomePosted; });
        NotificationCenter::defaultCenter().addObserver(&observer, "unsubscribe",
                                                        [this] { ++unsubscribePosted; });
    }

    // The handler is registered for the whole process and points to this object, so it is taken
    // out before the object goes.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }

    // The reset comes first because it leaves the store without a session; the one stored further
    // down would otherwise be lost.
    void init() {
        env.reset();
        // This version comes back as sysVersion in the log suffix and as sVersion in the logins,
        // so the expected queries depend on it.
        AppInfo::setBundleVersion(QStringLiteral("1.0"));
        DoFeedbackController::setDeviceModel(QStringLiteral("Test Tablet 7"));
        // A value the code under test does not set by itself: -1 afterwards means the badge was
        // left alone, 0 that the update path cleared it.
        ApplicationBadge::setNumber(-1);
        TestEnvironment::storeSession(session1001());
        openedUrls.clear();
        myHomePosted = 0;
        unsubscribePosted = 0;
    }

    // Tests may have dropped the host already, for instance before a new start; the stack pointer
    // is then null and there is nothing to wait for.
    void cleanup() {
        if (stack) {
            // Waiting runs the event loop, which may delete some of them (a busy layer going away).
            const QList<QWidget*> children = stack->findChildren<QWidget*>();
            for (const QPointer<QWidget> screen : children) {
                QTRY_VERIFY(!screen || !LoadRoad::isShielded(screen));
            }
        }
        // Events still queued are delivered while the widgets they concern exist; the host goes
        // only after that.
        QCoreApplication::processEvents();
        host.reset();
        env.checkIgnoredParameters();
    }

    void settingsList_showsSessionAndRows() {
        openSettings();
        QCOMPARE(settings->NameLabel->text(), QStringLiteral("王晓明"));
        QCOMPARE(settings->PostLabel->text(), QStringLiteral("岗位：客户经理"));
        QCOMPARE(settings->AreaLabel->text(), QStringLiteral("区域：玄武区分局"));
        QCOMPARE(settings->table()->numberOfSections(), 5);
        // Four titles for five sections: the last section is the log-out row, which shows a
        // picture instead of a title and is checked next.
        QCOMPARE(settings->array, QStringList({"切换角色及岗位", "使用反馈", "检测更新", "Quendra"}));
        QCOMPARE(ImageResource::backgroundImageName(settings->table()->cellForRow({4, 0})->contentView()),
                 QStringLiteral("zhuxiao.png"));

        // The about row, by a tap.
        tapRow(settings->table(), {3, 0});
        auto* about = qobject_cast<AboutViewController*>(stack->topViewController());
        QVERIFY(about);
        QCOMPARE(stack->navigationTitle()->text(), QStringLiteral("关于Quendra"));
        QCOMPARE(about->vName->text(), QStringLiteral("1.0"));
    }

    // The variant picks one of the server's prepared answers. The reply column overrides it: empty
    // leaves the server's own answer, "drop" lets the request go unanswered, and anything else is
    // sent as the body. An empty title means that no alert may appear, only the strip.
    void updateCheck_data() {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("opens");

        const QString forced = "系统接口已升级，旧版本将无法使用，请立即更新到2.0版本。";
        const QString optional =
            "1. 新增网格地图楼宇定位；\n2. 优化客户列表加载速度；\n3. 修复工单附件上传失败的问题。";
        QTest::newRow("same version")
            << "" << QByteArray() << "提示"
            << "当前应用为最新版，不需更新，感谢您的使用！" << QStringList{"确定"} << "确定" << false;
        QTest::newRow("optional, later") << "optional" << QByteArray() << "版本更新" << optional
                                         << QStringList{"取消", "更新"} << "取消" << false;
        QTest::newRow("optional, update") << "optional" << QByteArray() << "版本更新" << optional
                                          << QStringList{"取消", "更新"} << "更新" << true;
        // A forced update offers a single button, so there is no way to put it off.
        QTest::newRow("forced") << "forced" << QByteArray() << "版本更新" << forced << QStringList{"更新"}
                                << "更新" << true;
        // An empty array is a valid answer meaning there is nothing to update to; it must not be
        // taken for a failure.
        QTest::newRow("no update") << "" << QByteArray("[]") << "提示"
                                   << "无版本更新，感谢您的使用！" << QStringList{"确定"} << "确定" << false;
        // A check that got no usable answer says it failed; it is no "no update".
        QTest::newRow("no reply") << "" << QByteArray("drop") << ""
                                  << "" << QStringList{} << "" << false;
        // The body is a proper array, but its element is a text and not an object, so there is no
        // version record to read.
        QTest::newRow("not a record") << "" << QByteArray("[\"1.0\"]") << ""
                                      << "" << QStringList{} << "" << false;
    }

    void updateCheck() {
        QFETCH(QString, variant);
        QFETCH(QByteArray, reply);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QStringList, buttons);
        QFETCH(QString, press);
        QFETCH(bool, opens);
        // Variant, fault and reply are set before the tap, because the request leaves with it.
        if (!variant.isEmpty()) {
            env.server().setVariant("qSoftVersion", variant);
        }
        if (reply == "drop") {
            env.server().setFault("JSONData", "qSoftVersion", FakeServer::Fault::Drop);
        } else if (!reply.isEmpty()) {
            env.server().setReply("JSONData", "qSoftVersion", reply);
        }
        openSettings();
        tapRow(settings->table(), {2, 0});
        // The alert or strip follows the answer, so both are looked at only after the "version"
        // load has ended.
        QTRY_VERIFY(!LoadRoad::isLoading(settings, "version"));
        QCOMPARE(env.query("JSONData"),
                 QByteArray("queryType=qSoftVersion&sType=ipad&sysType=qorl") + kSuffix1001);
        // The failure rows end in this branch with its early return; everything below it deals
        // with an alert.
        if (title.isEmpty()) {
            QVERIFY(AlertPresenter::history().isEmpty());
            MessageStrip* strip = MessageStrip::current(settings->table());
            QVERIFY(strip);
            QCOMPARE(strip->text(), QStringLiteral("获取数据失败！"));
            // Seen where the user looks: the strip has slid in over the list's top.
            QTRY_COMPARE(strip->y(), 0);
            // The point lies 8 pixels from the strip's left edge at half its height, in the host's
            // coordinates. The whole host is grabbed, so a widget covering the strip would change
            // the colour found there.
            const QPoint probe = strip->mapTo(host.get(), QPoint(8, MessageStrip::kHeight / 2));
            const QImage shown = host->grab().toImage();
            QCOMPARE(shown.pixelColor(probe), strip->palette().color(QPalette::Window));
            return;
        }
        AlertView* alert = AlertPresenter::current();
        QVERIFY(alert);
        QCOMPARE(alert->title(), title);
        QCOMPARE(alert->message(), message);
        QCOMPARE(alert->buttons(), buttons);
        QVERIFY(alert->pressButton(press));
        // Only the update button opens a link, and it clears the badge as well; confirming or
        // cancelling leaves the list empty and the badge at -1.
        QCOMPARE(openedUrls.size(), opens ? 1 : 0);
        QCOMPARE(ApplicationBadge::number(), opens ? 0 : -1);
        if (opens) {
            QCOMPARE(openedUrls.first(), QUrl(settings->updateUrl()));
        }
    }

    // The sent column says whether a request has to leave the device, popsBack whether the form
    // closes after its alert. Only an accepted report does both.
    void feedback_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("popsBack");

        QTest::newRow("accepted") << "map view is slow" << QByteArray() << "提交反馈信息成功" << true << true;
        // A ResultNum of "0" is the server's refusal. It leads to the same message as no answer at
        // all, and the form stays open.
        QTest::newRow("refused") << "map view is slow" << QByteArray(R"([{"ResultNum":"0"}])")
                                 << "提交反馈信息失败" << true << false;
        QTest::newRow("no reply") << "map view is slow" << QByteArray("drop") << "提交反馈信息失败" << true
                                  << false;
        QTest::newRow("empty") << "" << QByteArray() << "请输入反馈信息" << false << false;
        // Blanks only would reach the server as an empty description.
        QTest::newRow("blanks only") << "   " << QByteArray() << "请输入反馈信息" << false << false;
    }

    void feedback() {
        QFETCH(QString, text);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(bool, sent);
        QFETCH(bool, popsBack);
        if (reply == "drop") {
            env.server().setFault("JSONData", "AProblem", FakeServer::Fault::Drop);
        } else if (!reply.isEmpty()) {
            env.server().setReply("JSONData", "AProblem", reply);
        }
        openSettings();
        // The last two arguments are section and row. Calling the delegate method directly leaves
        // the tap itself out of this test; settingsList_showsSessionAndRows and updateCheck cover
        // tapping.
        settings->tableViewDidSelectRowAtIndexPath(settings->table(), 1, 0);
        auto* form = qobject_cast<DoFeedbackController*>(stack->topViewController());
        QVERIFY(form);
        QCOMPARE(form->typeName->text(), QStringLiteral("Test Tablet 7"));
        QCOMPARE(form->versionName->text(), AppInfo::displayName() + " 1.0");
        form->desc->setPlainText(text);
        QTest::mouseClick(form->submitButton, Qt::LeftButton);
        QTRY_VERIFY(AlertPresenter::current());
        QCOMPARE(AlertPresenter::current()->message(), message);
        if (sent) {
            // The model twice (its blanks removed like any value's), then the log suffix.
            QCOMPARE(env.query("JSONData"),
                     QByteArray("sType=ios&queryType=AProblem&managerId=M2501&version=1.0&latnId=025"
                                "&problemDesc=map%20view%20is%20slow&sysType=qorl&mobileType=TestTablet7"
                                "&terminalType=TestTablet7") +
                         kSuffix1001);
        } else {
            // Missing text is caught on the device, before anything is sent.
            QVERIFY(env.server().requests("JSONData").isEmpty());
        }
        AlertPresenter::current()->press(0);
        // Closing the alert is what leads back to the list; until then the form is still on top.
        QCOMPARE(stack->topViewController() == settings, popsBack);
        if (!popsBack) {
            // After a failure the typed text is still there, so the user can send it again.
            QCOMPARE(form->desc->toPlainText(), text);
        }
    }

    // Goes through log-out twice, first cancelled and then confirmed, and then starts the welcome
    // screen on the store that is left.
    void logOut_nextStartShowsFormWithBothSwitchesOn() {
        // Both switches are stored as off, so finding them on at the next start proves that
        // log-out or the start turned them on again, and not that they simply stayed.
        SettingsStore::setBool("isAutoLogin", false);
        SettingsStore::setBool("isSavePwd", false);
        SettingsStore::setString("userName", "1001");
        openSettings();
        settings->tableViewDidSelectRowAtIndexPath(settings->table(), 4, 0);
        QCOMPARE(AlertPresenter::current()->message(), QStringLiteral("确定注销此用户？"));
        QVERIFY(AlertPresenter::current()->pressButton("取消"));
        // Cancelling must leave everything as it was: the session is still stored and nothing was
        // posted.
        QVERIFY(SettingsStore::contains("userInfo"));
        QCOMPARE(unsubscribePosted, 0);

        settings->tableViewDidSelectRowAtIndexPath(settings->table(), 4, 0);
        QVERIFY(AlertPresenter::current()->pressButton("确定"));
        QCOMPARE(unsubscribePosted, 1);
        QVERIFY(!SettingsStore::contains("userInfo"));
        QVERIFY(!SettingsStore::contains("userInfoApp"));
        // The user name survives in the store, yet the form of the next start shows an empty
        // field, as checked further down.
        QCOMPARE(SettingsStore::string("userName"), QStringLiteral("1001"));

        // The old screens go before the new start, so that only the welcome screen is left to act
        // on the store and the server.
        host.reset();
        WelcomeViewController welcome;
        QTRY_VERIFY(welcome.loginView);
        QTRY_VERIFY(!LoadRoad::isShielded(&welcome));
        QVERIFY(welcome.loginView->AutoLogin->isChecked());
        QVERIFY(welcome.loginView->recordpassword->isChecked());
        QVERIFY(welcome.loginView->userName->text().isEmpty());
        // Without a stored session the start must not try to log in by itself.
        QVERIFY(env.server().requests("JSONLogin").isEmpty());
        // The form loads its latn list on its own; waiting for it keeps the request from being cut
        // off when the form is destroyed.
        QTRY_VERIFY(!LoadRoad::isLoading(welcome.loginView, QStringLiteral("latn")));
    }

    // Starts from the session with three roles, tries a login that fails, then one that works, and
    // opens the screen anew to see that the change lasts.
    void roleSwitch_storesBothKeysMovesMarkRebuildsShell() {
        TestEnvironment::storeSession(session2002());
        ChangeRoleController* roles = openRoles();
        QCOMPARE(env.query("JSONData"),
                 QByteArray("queryType=qManagerType&managerId=M2601") +
                     "&queryAreaId=320104&logStaffId=S20017&logManagerId=M2601&logLatnId="
                     "025&sysVersion=1.0&terminalType=ipad");
        QCOMPARE(roles->managerId, QStringList({"M2601", "M2602", "M2603"}));
        QCOMPARE(roles->markedRow(), 0);

        // A login that does not answer changes nothing.
        env.server().setFault("JSONLogin", "*", FakeServer::Fault::Drop);
        // Row 2 is M2603. The failed login must not move the session there, and the strip tells
        // the user about it.
        tapRow(roles->managerTypeLst, {0, 2});
        QTRY_VERIFY(!LoadRoad::isLoading(roles, "login"));
        QCOMPARE(storedManager("userInfo"), QStringLiteral("M2601"));
        QCOMPARE(myHomePosted, 0);
        QVERIFY(MessageStrip::current(roles->managerTypeLst));

        // The fault would hold for further logins too, so it is lifted before the second try.
        env.server().setFault("JSONLogin", "*", FakeServer::Fault::None);
        tapRow(roles->managerTypeLst, {0, 1});
        QTRY_COMPARE(myHomePosted, 1);
        // Index 1 is the second login: the dropped one was recorded as a request as well and has
        // index 0.
        QVERIFY(env.query("JSONLogin", 1).startsWith("sType=ios&managerID=M2602&sVersion=1.0&tType=ipad&"));
        QCOMPARE(storedManager("userInfo"), QStringLiteral("M2602"));
        // A change of role writes both keys, unlike a change of post, which leaves "userInfoApp"
        // alone.
        QCOMPARE(storedManager("userInfoApp"), QStringLiteral("M2602"));
        QCOMPARE(roles->markedRow(), 1);

        // The next role list is asked for the new role.
        ChangeRoleController* again = openRoles();
        QVERIFY(env.queryStartingWith("JSONData", "queryType=qManagerType&managerId=M2602&").size() > 0);
        QCOMPARE(again->markedRow(), 1);
    }

    // Switches between the role and the post side of one screen and checks that each side is built
    // and loaded only once, and that the navigation bar gives its middle to either the segment or
    // the title.
    void segments_reusePostScreen_segmentBackAfterList() {
        openSettings();
        settings->tableViewDidSelectRowAtIndexPath(settings->table(), 0, 0);
        ChangeViewController* change = settings->changeView();
        QVERIFY(change && stack->topViewController() == change);
        QVERIFY(change->segment()->isVisible());
        // The segment takes the title's place; no text of the bar is cut.
        QVERIFY(!stack->navigationTitle()->isVisible());
        QVERIFY(showsWholeText(change->segmentButton(0)));
        QVERIFY(showsWholeText(change->segmentButton(1)));
        QVERIFY(showsWholeText(stack->backButton()));
        QTest::mouseClick(change->segmentButton(1), Qt::LeftButton);
        // A guarded pointer, so that the comparison further down cannot be met by a new screen at
        // the address of a deleted one.
        QPointer<ChangePostController> post = change->postView;
        QVERIFY(post);
        QTRY_COMPARE(post->rows().size(), 3);
        QCOMPARE(post->pos(), QPoint(0, 0));
        // The stack is 600 pixels wide, so a side moved by 600 is just out of sight: roles go to
        // the left at -600, posts to the right at +600.
        QCOMPARE(change->roleView->pos(), QPoint(-600, 0));
        change->changeView(0);
        QCOMPARE(change->roleView->pos(), QPoint(0, 0));
        QCOMPARE(post->pos(), QPoint(600, 0));
        change->changeView(1);
        // The second visit finds the same object, and the single request shows that the tree was
        // not loaded again.
        QCOMPARE(change->postView.data(), post.data());
        QCOMPARE(requestsOf("QueryOtherStation"), 1);

        // A post list over the screen takes the segment away; coming back brings it again.
        post->textFiled->setText("赵 敏");
        QTest::mouseClick(post->searchButton, Qt::LeftButton);
        auto* list = qobject_cast<ChangePostListViewController*>(stack->topViewController());
        QVERIFY(list);
        // The list shows the term as typed, blank included, although the answer below is that of
        // the name without it.
        QCOMPARE(list->textfield->text(), QStringLiteral("赵 敏"));
        QVERIFY(!change->segment()->isVisible());
        QVERIFY(stack->navigationTitle()->isVisible());
        QCOMPARE(stack->backButton()->text(), QStringLiteral("切换角色及岗位"));
        QVERIFY(showsWholeText(stack->backButton()));
        QVERIFY(!stack->backButton()->geometry().intersects(stack->navigationTitle()->geometry()));
        QTRY_COMPARE(list->nameArray, QStringList({"赵敏（网格经理）"}));
        stack->popViewControllerAnimated(false);
        QVERIFY(change->segment()->isVisible());
        QVERIFY(!stack->navigationTitle()->isVisible());
    }

    // Only an empty field is refused. Two blanks count as input and open the list.
    void emptySearch_alerts_blanksPass() {
        openSettings();
        settings->tableViewDidSelectRowAtIndexPath(settings->table(), 0, 0);
        ChangeViewController* change = settings->changeView();
        change->changeView(1);
        ChangePostController* post = change->postView;
        QTRY_COMPARE(post->rows().size(), 3);
        post->search();
        QCOMPARE(AlertPresenter::current()->message(),
                 QStringLiteral("输入的查询条件不能为空！请输入查询内容"));
        // The refused search must not have pushed a list under the alert.
        QCOMPARE(stack->topViewController(), change);
        AlertPresenter::current()->press(0);
        post->textFiled->setText("  ");
        post->search();
        QVERIFY(qobject_cast<ChangePostListViewController*>(stack->topViewController()));
    }

    // A tap names its row as the table stands after the taps before it, so the numbers shift as
    // units open and close. The levels give the depth, 0 for the units shown first; strip is the
    // expected notice, empty for none.
    void tree_data() {
        QTest::addColumn<QString>("taps"); // r<row>: row tap, b<row>: radio button
        QTest::addColumn<QStringList>("areaIds");
        QTest::addColumn<QList<int>>("levels");
        QTest::addColumn<QString>("strip");

        // The first tap puts two children below row 0, which moves the second unit from row 1 to
        // row 3. Tapping row 3 opens it, and the last tap closes only the first unit.
        QTest::newRow("sibling stays open")
            << "r0 r3 r0" << QStringList{"32010201", "32010202", "3201020201", "32010203"}
            << QList<int>{0, 0, 1, 0} << "";
        // Closing row 0 has to take the grandchildren opened by r1 with it, not just the direct
        // children.
        QTest::newRow("subtree removed")
            << "r0 r1 r0" << QStringList{"32010201", "32010202", "32010203"} << QList<int>{0, 0, 0} << "";
        // The radio button opens a unit just as a row tap does, and the grandchildren that were
        // open before the closing do not come back.
        QTest::newRow("re-expand shows direct children only")
            << "r0 r1 r0 b0" << QStringList{"32010201", "3201020101", "3201020102", "32010202", "32010203"}
            << QList<int>{0, 1, 1, 0, 0} << "";
        // The notice about a missing lower level belongs to the row tap; the same unit asked
        // through its radio button, in the next entry, stays silent.
        QTest::newRow("childless unit, row") << "r2" << QStringList{"32010201", "32010202", "32010203"}
                                             << QList<int>{0, 0, 0} << "没有下级单位！";
        QTest::newRow("childless unit, radio")
            << "b2" << QStringList{"32010201", "32010202", "32010203"} << QList<int>{0, 0, 0} << "";
        // Each tap opens the first child of the one before, down to level 3. The siblings follow
        // their opened neighbour's whole subtree, hence the levels 0, 1, 2, 3, 2, 1, 0, 0.
        QTest::newRow("level 3") << "r0 r1 r2"
                                 << QStringList{"32010201",       "3201020101",   "320102010101",
                                                "32010201010101", "320102010102", "3201020102",
                                                "32010202",       "32010203"}
                                 << QList<int>{0, 1, 2, 3, 2, 1, 0, 0} << "";
    }

    void tree() {
        QFETCH(QString, taps);
        QFETCH(QStringList, areaIds);
        QFETCH(QList<int>, levels);
        QFETCH(QString, strip);
        ChangePostController* post = openPosts();
        for (const QString& tap : taps.split(' ')) {
            // Everything behind the first letter is the row, so "r3" gives 3.
            const int row = tap.mid(1).toInt();
            if (tap.startsWith('r')) {
                tapRow(post->tableViewC, {0, row});
            } else {
                auto* cell = static_cast<PostCell*>(post->tableViewC->cellForRow({0, row}));
                QTest::mouseClick(cell->button, Qt::LeftButton);
            }
            // Children arrive with the server's answer. The next tap must wait for them, or its
            // row number would point into the old table.
            QTRY_VERIFY(!LoadRoad::isLoading(post, "units"));
        }
        QStringList shownIds;
        QList<int> shownLevels;
        for (const QJsonObject& unit : post->rows()) {
            shownIds << unit.value("AreaID").toString();
            shownLevels << unit.value("level").toInt();
        }
        QCOMPARE(shownIds, areaIds);
        QCOMPARE(shownLevels, levels);
        QCOMPARE(MessageStrip::current(post) ? MessageStrip::current(post)->text() : QString(), strip);
        for (int row = 0; row < areaIds.size(); ++row) {
            auto* cell = static_cast<PostCell*>(post->tableViewC->cellForRow({0, row}));
            QVERIFY(cell);
            // An open unit carries isExpansion 1 and shows the filled picture; a unit that was
            // never opened may lack the key, which reads as 0.
            const bool open = post->rows().at(row).value("isExpansion").toInt() == 1;
            QCOMPARE(ImageResource::backgroundImageName(cell->button),
                     open ? QStringLiteral("radiobutton.png") : QStringLiteral("radiobutton_1.png"));
            // Each level moves the button and the label 10 pixels to the right, so a unit at level
            // 3 stands 30 pixels further in than one at level 0.
            QCOMPARE(cell->button->x(), PostCell::kButtonX + 10 * levels.at(row));
            QCOMPARE(cell->label->x(), PostCell::kLabelX + 10 * levels.at(row));
            QCOMPARE(cell->label->text(), post->rows().at(row).value("AreaName").toString());
        }
    }

    void treeDetail_opensUnitList_withoutExpanding() {
        ChangePostController* post = openPosts();
        auto* cell = static_cast<PostCell*>(post->tableViewC->cellForRow({0, 2}));
        QTest::mouseClick(cell->detailButton, Qt::LeftButton);
        auto* list = qobject_cast<ChangePostlistsViewController*>(stack->topViewController());
        QVERIFY(list);
        // The button lies inside the row, so its click must not count as a row tap too: the tree
        // keeps its three units.
        QCOMPARE(post->rows().size(), 3);
        QCOMPARE(stack->navigationTitle()->text(), QStringLiteral("岗位列表"));
        QTRY_VERIFY(!LoadRoad::isLoading(list, "posts"));
        QCOMPARE(env.queryStartingWith("JSONData", "queryType=QueryStation&"),
                 QByteArray("queryType=QueryStation&areaId=32010203&latnID=025") + kSuffix1001);
        // The table is made only when the answer holds posts, so its existence is waited for
        // before the names are compared.
        QTRY_VERIFY(list->table);
        QCOMPARE(list->nameArray, QStringList({"孙丽（营业厅销售助理）"}));
    }

    // A unit without posts: the strip and no list.
    void unitList_withoutPosts_saysSo() {
        auto* list = pushScreen<ChangePostlistsViewController>();
        // The unit has to be set between building the screen and showing it, because the screen
        // asks the server for this unit once it is shown.
        list->setIdstring("320102010101");
        showPushed(list);
        QTRY_VERIFY(!LoadRoad::isLoading(list, "posts"));
        QTRY_VERIFY(MessageStrip::current(list));
        QCOMPARE(MessageStrip::current(list)->text(), QStringLiteral("没有相关数据！"));
        QVERIFY(!list->table);
    }

    // Follows a post change to its end: the failed login, the successful one, the request of the
    // role list after it and the next automatic login. The session and the last role part ways
    // here, and each later step must use the right one of the two.
    void postSwitch_changesUserInfoOnly_nextLoginIsLastRole() {
        auto* list = pushScreen<ChangePostlistsViewController>();
        list->setIdstring("3201020101");
        showPushed(list);
        QTRY_VERIFY(list->table);
        QCOMPARE(list->nameArray, QStringList({"赵敏（网格经理）", "钱磊（客户经理）"}));

        // A login that does not answer keeps the session and says so.
        env.server().setFault("JSONLogin", "*", FakeServer::Fault::Drop);
        tapRow(list->table, {0, 1});
        QTRY_VERIFY(!LoadRoad::isLoading(list, "changRole"));
        QCOMPARE(MessageStrip::current(list)->text(), QStringLiteral("切换失败！"));
        // The stored session is compared after the failure, because a change written before the
        // login answered would already show here.
        QCOMPARE(storedManager("userInfo"), QStringLiteral("M2501"));
        QCOMPARE(myHomePosted, 0);

        env.server().setFault("JSONLogin", "*", FakeServer::Fault::None);
        tapRow(list->table, {0, 0});
        QTRY_COMPARE(myHomePosted, 1);
        // The log suffix still names the session from before the change.
        QCOMPARE(env.query("JSONLogin", 1),
                 QByteArray("sType=ios&managerID=M3101&sVersion=1.0&tType=iphone") + kSuffix1001);
        QCOMPARE(storedManager("userInfo"), QStringLiteral("M3101"));
        // The last role stays M2501 while the session is now M3101; the rest of the test rests on
        // this difference.
        QCOMPARE(storedManager("userInfoApp"), QStringLiteral("M2501"));

        // The role list is asked for the last role and marks none of its rows.
        ChangeRoleController* roles = openRoles();
        // Both managers appear in one request: managerId comes from the last role, logManagerId
        // and the other log values from the new session.
        QCOMPARE(env.queryStartingWith("JSONData", "queryType=qManagerType"),
                 QByteArray("queryType=qManagerType&managerId=M2501&queryAreaId=3201020101&logStaffId=S30001"
                            "&logManagerId=M3101&logLatnId=025&sysVersion=1.0&terminalType=ipad"));
        // The mark goes by the session's manager. M3101 is a post and not one of the listed roles,
        // so no row gets it.
        QCOMPARE(roles->markedRow(), -1);

        // The next automatic login is the last role.
        host.reset();
        SettingsStore::setBool("isAutoLogin", true);
        WelcomeViewController welcome;
        // Either screen may come up, depending on the answer to the login. What counts is the
        // request checked below, so the test waits for whichever appears.
        QTRY_VERIFY(welcome.homepage || welcome.loginView);
        QTRY_VERIFY(!LoadRoad::isShielded(&welcome));
        QVERIFY(
            env.queryStartingWith("JSONLogin", "sType=ios&managerID=M2501&sVersion=1.0&tType=ipad&").size() >
            0);
    }

    // Opened without a term, the list holds every post of the caller's area, a page at a time.
    void staffNameList_pagesKeepTheCommittedTerm() {
        // No term is set before the screen is shown, so the first load asks with an empty
        // staffName.
        auto* list = pushScreen<ChangePostListViewController>();
        showPushed(list);
        QTRY_COMPARE(list->nameArray.size(), 6);

        // Editing the field without a search changes nothing of the list's term.
        list->textfield->setText("钱 磊");
        list->tableRefresh()->launchRefreshing(); // a pull down: the next page, appended
        QTRY_COMPARE(list->nameArray.size(), 7);
        // Calls the delegate as a pull at the lower end would. Page 3 brings no further row, and
        // the list then counts as complete.
        list->tableRefresh()->pullingDelegate()->pullingTableViewDidStartLoading(list->tableRefresh());
        QTRY_VERIFY(list->tableRefresh()->reachedTheEnd());
        QTRY_VERIFY(!LoadRoad::isLoading(list, "page"));
        QCOMPARE(list->nameArray.size(), 7);
        // Builds the expected request for a page. The term goes in as it is, so the caller has to
        // percent-encode it first.
        const auto page = [](int n, const QByteArray& term) {
            return "queryType=QueryStationFromName&sType=ios&staffName=" + term +
                   "&latnID=025&pageNum=" + QByteArray::number(n) + "&areaID=320102" + kSuffix1001;
        };
        QCOMPARE(env.query("JSONData", 0), page(1, ""));
        // The field already held a new name when this page was fetched, but the request still
        // carries the empty term the list was opened with.
        QCOMPARE(env.query("JSONData", 1), page(2, ""));
        QCOMPARE(env.query("JSONData", 2), page(3, ""));

        // A new search makes a new list from page 1, its blanks taken out.
        QTest::mouseClick(list->searchButton, Qt::LeftButton);
        QTRY_COMPARE(env.server().requests("JSONData").size(), 4);
        QCOMPARE(env.query("JSONData", 3), page(1, QUrl::toPercentEncoding("钱磊")));
        // The list keeps the term as typed; the blank is taken out only for the request.
        QCOMPARE(list->listTerm(), QStringLiteral("钱 磊"));
        QTRY_COMPARE(list->nameArray, QStringList({"钱磊（客户经理）"}));
    }

    void staffNameList_findsThePostsOfTheName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("posts");
        QTest::newRow("no such name") << "zzz" << QStringList();
        QTest::newRow("a whole name") << "钱磊" << QStringList{"钱磊（客户经理）"};
        QTest::newRow("a surname") << "王" << QStringList{"王晓明（客户经理）"}; // 王芳 serves in 秦淮
        QTest::newRow("a holder of another area") << "李秀英" << QStringList();
    }
    // A search finds the posts of the caller's area whose holder's name holds the term, and
    // says so when there are none.
    void staffNameList_findsThePostsOfTheName() {
        QFETCH(QString, typed);
        QFETCH(QStringList, posts);
        auto* list = pushScreen<ChangePostListViewController>();
        showPushed(list);
        QTRY_COMPARE(list->nameArray.size(), 6);
        QTRY_VERIFY(!LoadRoad::isLoading(list, "page"));
        // Opening the screen has already fetched a page. That load has to be over before the
        // record is cleared, so that the search is the first request counted.
        env.server().clearRequests();
        list->textfield->clear();
        list->textfield->setFocus();
        // QTest::keyClicks can type only plain characters, so Chinese names take the other way.
        // The test looks at the first character, so a row must not have an empty name.
        if (typed.front().unicode() < 0x80) {
            QTest::keyClicks(list->textfield, typed);
        } else {
            list->textfield->insert(typed); // as an input method commits it
        }
        QCOMPARE(list->textfield->text(), typed);
        QTest::mouseClick(list->searchButton, Qt::LeftButton);
        QTRY_COMPARE(env.server().requests("JSONData").size(), 1);
        QCOMPARE(env.server().requests("JSONData").first().param("staffName"), typed);
        QTRY_VERIFY(!LoadRoad::isLoading(list, "page"));
        QTRY_COMPARE(list->nameArray, posts);
        if (posts.isEmpty()) {
            QVERIFY(list->tableRefresh()->reachedTheEnd()); // "no data": a failure leaves the list open
        }
    }

    // A tapped post of the staff-name list becomes the session; the last role stays.
    void staffNameList_rowTap_logsInAsThePost() {
        auto* list = pushScreen<ChangePostListViewController>();
        // Set before showing, the term already applies to the first load, and the list opens with
        // one row.
        list->setSeachstring("钱 磊");
        showPushed(list);
        QTRY_COMPARE(list->nameArray, QStringList({"钱磊（客户经理）"}));
        QTRY_VERIFY(!LoadRoad::isShielded(list));
        // The tap goes to the place where the cell is at that moment. Inset and offset have to be
        // back at zero first, or the row would still be moving under it.
        QTRY_COMPARE(list->tableRefresh()->contentInset(), QMarginsF());
        QTRY_COMPARE(list->tableRefresh()->contentOffset(), QPointF());
        tapRow(list->tableRefresh(), {0, 0});
        QTRY_COMPARE(myHomePosted, 1);
        // One tap must lead to one login; a second would switch the session twice.
        QCOMPARE(env.server().requests("JSONLogin").size(), 1);
        QCOMPARE(env.query("JSONLogin"),
                 QByteArray("sType=ios&managerID=M3102&sVersion=1.0&tType=iphone") + kSuffix1001);
        QCOMPARE(storedManager("userInfo"), QStringLiteral("M3102"));
        QCOMPARE(storedManager("userInfoApp"), QStringLiteral("M2501"));
    }

    // The shell's switch-user dialog, against the sample server: a role, then a post
    // of a unit; each time the application builds a new shell.
    void switchUserDialog_changesRoleThenPost_shellRebuilds() {
        // This session has several roles to choose from, and its area shows two units in the post
        // tree.
        TestEnvironment::storeSession(session2002());
        SettingsStore::setString("firstLauchVersion", "1.0");
        AppDelegate delegate;
        delegate.didFinishLaunchingWithOptions();
        QTRY_VERIFY(delegate.welcom && delegate.welcom->loginView);
        // Called directly in place of a login, which builds the first shell from the stored
        // session.
        delegate.myHome();
        QPointer<HomeViewController> shell = qobject_cast<HomeViewController*>(delegate.home.data());
        QVERIFY(shell);
        QVERIFY(QTest::qWaitForWindowExposed(delegate.window()));
        QTRY_VERIFY(!LoadRoad::isShielded(shell));

        shell->SwitchUser();
        // The dialog has the same size and place as the stack that openSettings builds, so the
        // other tests work at the dimensions used here.
        QCOMPARE(shell->navC()->geometry(), QRect(260, 120, 600, 540));
        ChangeRoleController* roles = shell->setingsScreen()->changeView()->roleView;
        QTRY_COMPARE(roles->managerId.size(), 3);
        // While the busy layer covers the list, it would take the tap instead of the row.
        QTRY_VERIFY(!LoadRoad::isShielded(roles));
        tapRow(roles->managerTypeLst, {0, 1});
        // The old shell may be deleted at this point; its guarded pointer is then null, and the
        // comparison still holds as soon as a new shell is in place.
        QTRY_VERIFY(delegate.home != shell.data());
        QCOMPARE(storedManager("userInfoApp"), QStringLiteral("M2602"));

        // Everything fetched from the first shell is out of date now, so the new one is looked up
        // before the dialog is opened again.
        shell = qobject_cast<HomeViewController*>(delegate.home.data());
        QTRY_VERIFY(!LoadRoad::isShielded(shell));
        shell->SwitchUser();
        ChangeViewController* change = shell->setingsScreen()->changeView();
        change->changeView(1);
        QTRY_COMPARE(change->postView->rows().size(), 2);
        QTRY_VERIFY(!LoadRoad::isShielded(change->postView));
        QTest::mouseClick(
            static_cast<PostCell*>(change->postView->tableViewC->cellForRow({0, 0}))->detailButton,
            Qt::LeftButton);
        auto* posts = qobject_cast<ChangePostlistsViewController*>(
            qobject_cast<NavigationStack*>(shell->navC())->topViewController());
        QVERIFY(posts);
        QTRY_VERIFY(posts->table);
        tapRow(posts->table, {0, 0});
        QTRY_VERIFY(delegate.home != shell.data());
        QCOMPARE(storedManager("userInfo"), QStringLiteral("M3107"));
        // The post change leaves the last role at the M2602 chosen in the first half of the test.
        QCOMPARE(storedManager("userInfoApp"), QStringLiteral("M2602"));
        // The delegate ends with this function, so the new shell is given time to finish its first
        // loads.
        QTRY_VERIFY(!LoadRoad::isShielded(delegate.home));
    }

    // A row that is both first and last has a picture of its own, so the single row must be
    // recognised before the test for the first place: row 0 of 1 gives background_03.png, row 0 of
    // 2 settingCellUp.png.
    void postRows_backgroundByPlace_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("image");
        QTest::newRow("only row") << 0 << 1 << "background_03.png";
        QTest::newRow("first of two") << 0 << 2 << "settingCellUp.png";
        QTest::newRow("last of two") << 1 << 2 << "settingCellDown.png";
        QTest::newRow("in between") << 1 << 3 << "settingCellCenter.png";
    }

    void postRows_backgroundByPlace() {
        QFETCH(int, row);
        QFETCH(int, count);
        QFETCH(QString, image);
        QCOMPARE(PostListRows::backgroundFor(row, count), image);
    }

    // A journal left behind by a process that ended before folding it in is
    // read over the file at the next start: whole records in order, a record
    // cut short or damaged passed over (the records after it still count). The
    // store's thread folds it into the file, and then neither it nor a
    // half-written file of the killed fold stays beside the file.
    void journalLeftBehind_isTakenIn_data() {
        // The records come from SettingsStore itself, so the table follows its format without
        // spelling it out. The file they are read over holds a=0, c=old and d=kept; the second
        // record also removes c, which is why c is missing wherever that record counts.
        QTest::addColumn<QByteArray>("journal");
        QTest::addColumn<QStringList>("expected"); // key=value, in key order
        const QByteArray first = SettingsStore::Batch().setString("a", "1").journalRecord();
        const QByteArray second =
            SettingsStore::Batch().setString("b", "王晓明, 2").remove("c").journalRecord();
        const QByteArray third = SettingsStore::Batch().setString("a", "3").journalRecord();
        // One bit in the last byte but one is flipped. The length stays right, so the record has
        // to be recognised as damaged by its content.
        QByteArray damaged = third;
        damaged[damaged.size() - 2] = char(damaged.at(damaged.size() - 2) ^ 0x20);

        QTest::newRow("whole records") << first + second << QStringList{"a=1", "b=王晓明, 2", "d=kept"};
        QTest::newRow("last cut short")
            << first + second + third.left(third.size() - 3) << QStringList{"a=1", "b=王晓明, 2", "d=kept"};
        // Seven bytes are less than a record. What came before them still counts, and c stays
        // because the second record is not in this journal.
        QTest::newRow("last only begun") << first + third.left(7) << QStringList{"a=1", "c=old", "d=kept"};
        // The damaged record would set a to 3. It is passed over, and the reader must find the
        // start of the whole record behind it, which sets b and removes c.
        QTest::newRow("damaged, then whole")
            << first + damaged + second << QStringList{"a=1", "b=王晓明, 2", "d=kept"};
        QTest::newRow("zeros after the records")
            << first + QByteArray(64, '\0') << QStringList{"a=1", "c=old", "d=kept"};
        // Both records set a; the one written later decides.
        QTest::newRow("later record wins") << first + third << QStringList{"a=3", "c=old", "d=kept"};
    }

    void journalLeftBehind_isTakenIn() {
        QFETCH(QByteArray, journal);
        QFETCH(QStringList, expected);
        QTemporaryDir home;
        const QString folder = home.path() + "/Quendra";
        QVERIFY(QDir().mkpath(folder));
        {
            // The inner block ends the life of this QSettings, whose destructor writes the file,
            // before the store reads it.
            QSettings before(folder + "/Quendra.ini", QSettings::IniFormat);
            before.setValue("a", "0");
            before.setValue("c", "old");
            before.setValue("d", "kept");
        }
        QFile left(folder + "/Quendra.ini.journal");
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.write(journal);
        left.close();
        // The number stands where a fold puts its process id, so this looks like the leftover of
        // another process.
        QFile halfWritten(folder + "/Quendra.ini.new999999");
        QVERIFY(halfWritten.open(QIODevice::WriteOnly));
        halfWritten.write("[General]\na=");
        halfWritten.close();

        const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        // The guard puts the variable back even when a failing check leaves the function early;
        // later tests would otherwise use a folder that is gone.
        const auto restore = qScopeGuard([&configHome] { qputenv("XDG_CONFIG_HOME", configHome); });
        // Confirms that the store follows the changed variable. Without this the test could be
        // reading and rewriting another file.
        QCOMPARE(SettingsStore::fileName(), folder + "/Quendra.ini");

        // Lists the values a reader finds as key=value, in key order, and leaves out a key whose
        // text is null. It takes the reader as an argument so that the store and the finished file
        // can be held against the same expectation.
        const auto shown = [](const auto& read) {
            QStringList values;
            for (const char* key : {"a", "b", "c", "d"}) {
                const QString value = read(QString::fromLatin1(key));
                if (!value.isNull()) {
                    values << QString::fromLatin1(key) + "=" + value;
                }
            }
            return values;
        };
        QCOMPARE(shown([](const QString& key) { return SettingsStore::string(key); }), expected);
        // The values above are right whether the fold has run or not; the folder can be judged
        // only after flush has waited for it.
        SettingsStore::flush();
        // Hidden and system files are listed too, so that a leftover cannot escape the comparison.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{"Quendra.ini"});
        // Read from a copy: QSettings keeps the file it read before in memory and takes a file of the same
        // size and modification time as unchanged, which a rewrite within the same millisecond is.
        const QString copy = home.path() + "/after.ini";
        QVERIFY(QFile::copy(folder + "/Quendra.ini", copy));
        const QSettings after(copy, QSettings::IniFormat);
        QCOMPARE(shown([&after](const QString& key) {
                     // An absent key is turned into a null text, which is how shown tells it from
                     // one that is present.
                     return after.contains(key) ? after.value(key).toString() : QString();
                 }),
                 expected);

        // A write after it goes to a journal of its own, which is folded in and goes.
        SettingsStore::setString("d", "new");
        SettingsStore::flush();
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{"Quendra.ini"});
        QCOMPARE(QSettings(folder + "/Quendra.ini", QSettings::IniFormat).value("d").toString(),
                 QStringLiteral("new"));
    }

    // The first two columns go to the child as its arguments and select the failing step and the
    // size of the value. The last two are the parts of the warning that must follow from them: the
    // system's reason, and where the values are meanwhile.
    void foldFails_warningSaysWhereTheValuesAre_data() {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("journal");
        QTest::addColumn<int>("cause");
        QTest::addColumn<QString>("kept");
        const QString both = QStringLiteral("in memory and in the journal");
        const QString memory = QStringLiteral("in memory only (the journal could not take them either)");
        // Opening a folder for writing gives EISDIR. Writing past the size limit gives EFBIG,
        // since the child ignores the signal that would otherwise end it.
        QTest::newRow("open fails, journal took") << "open"
                                                  << "took" << EISDIR << both;
        QTest::newRow("open fails, journal refused") << "open"
                                                     << "refused" << EISDIR << memory;
        QTest::newRow("write fails, journal took") << "write"
                                                   << "took" << EFBIG << both;
        QTest::newRow("write fails, journal refused") << "write"
                                                      << "refused" << EFBIG << memory;
    }

    // A fold that cannot make the new file, whether its opening or its writing fails (a full disk),
    // leaves the file as it was and says once why and where the values are kept meanwhile.
    void foldFails_warningSaysWhereTheValuesAre() {
        QFETCH(QString, failing);
        QFETCH(QString, journal);
        QFETCH(int, cause);
        QFETCH(QString, kept);
        QTemporaryDir home;
        const QString folder = home.path() + "/Quendra/";
        QVERIFY(QDir().mkpath(folder));
        // The file has 17 + 8192 + 1 = 8210 bytes. A fold writes the old values along with the new
        // one, so even the short value leads to a file beyond the limit of 4096.
        const QByteArray before = "[General]\nbefore=" + QByteArray(2 * kFileLimit, 'b') + "\n";
        QFile file(folder + "Quendra.ini");
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(before), before.size());
        file.close();

        QProcess child;
        // The program starts itself. With its own name these make five arguments, which is what
        // main asks for before it takes the child's way.
        child.start(QCoreApplication::applicationFilePath(), {kFoldFails, home.path(), failing, journal});
        QVERIFY(child.waitForFinished(30000));
        const QString log = QString::fromLocal8Bit(child.readAllStandardError());
        // Compared after the log has been read; 1 would mean the value was lost from memory, 2
        // that the child could not set up its limits or its folder.
        QCOMPARE(child.exitCode(), 0);
        // The child's process id is not known beforehand, so it is matched as digits; all other
        // parts are escaped, because the path and the brackets hold characters with a meaning in a
        // pattern.
        const QRegularExpression warning(
            QRegularExpression::escape("settings: cannot write " + folder + "Quendra.ini.new") + "\\d+ " +
            QRegularExpression::escape(QStringLiteral("(%1); the values are kept %2, and written again later")
                                           .arg(QString::fromLocal8Bit(std::strerror(cause)), kept)));
        int said = 0;
        for (auto match = warning.globalMatch(log); match.hasNext(); match.next()) {
            ++said;
        }
        // Exactly one: none would hide the failure, and more would repeat it for the same fold. On
        // a mismatch the child's whole output is shown.
        QVERIFY2(said == 1, qPrintable(log));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The fold works on a separate new file, so a failure at either step must leave each byte
        // of the old one in place.
        QCOMPARE(file.readAll(), before);
    }

private:
    // The button is wide enough for its text beside its padding and border.
    static bool showsWholeText(const QPushButton* button) {
        // The added 18 pixels are 8 of padding on both sides and a border of 1 on both: a text 100
        // pixels wide needs a button of at least 118. No button counts as a failure.
        return button &&
               button->fontMetrics().horizontalAdvance(button->text()) + 2 * 8 + 2 <= button->width();
    }

    // Replaces the host, which destroys the stack and screens of an earlier call. A test may
    // therefore call it again, directly or through openRoles, but must not use pointers from
    // before.
    void openSettings() {
        host = std::make_unique<QWidget>();
        host->resize(1024, 748);
        stack = new NavigationStack(host.get());
        // The width of 600 is what the checks on the shifted role and post screens count on.
        stack->setGeometry(260, 120, 600, 540);
        settings = new SetingsViewController;
        stack->pushViewController(settings, false);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
    }

    // The screen belongs to the host's widgets, so the pointer returned is good only until the
    // next call that opens the settings.
    ChangeRoleController* openRoles() {
        openSettings();
        settings->tableViewDidSelectRowAtIndexPath(settings->table(), 0, 0);
        ChangeRoleController* roles = settings->changeView()->roleView;
        // The spy is connected before the event loop runs again, so the answer to the request just
        // sent cannot have slipped past it.
        QSignalSpy loaded(roles, &ChangeRoleController::rolesLoaded);
        // The macro contains a plain return, which a function with a result cannot take, hence the
        // lambda around it. When the wait fails, only the lambda is left and the screen is
        // returned all the same.
        [&] { QTRY_COMPARE(loaded.size(), 1); }();
        return roles;
    }

    // Returns with the tree's first level loaded, so callers can tap rows at once.
    ChangePostController* openPosts() {
        openSettings();
        settings->tableViewDidSelectRowAtIndexPath(settings->table(), 0, 0);
        ChangeViewController* change = settings->changeView();
        change->changeView(1);
        ChangePostController* post = change->postView;
        QSignalSpy loaded(post, &ChangePostController::treeLoaded);
        [&] { QTRY_COMPARE(loaded.size(), 1); }();
        return post;
    }

    // Builds the screen but does not push it, so that a test can set a unit or a search term
    // first. The caller has to pass it on to showPushed.
    template <typename Screen> Screen* pushScreen() {
        openSettings();
        return new Screen;
    }

    // The closing ampersand keeps longer names apart: "QueryStation" must not count a request for
    // "QueryStationFromName". A queryType at the very end of a request would not be found.
    int requestsOf(const QByteArray& queryType) {
        int count = 0;
        for (const FakeServer::Request& request : env.server().requests("JSONData")) {
            count += request.target.contains("queryType=" + queryType + "&") ? 1 : 0;
        }
        return count;
    }

    void showPushed(QWidget* screen) { stack->pushViewController(screen, false); }

    // A tap at the row's centre, through the window as a finger would.
    static void tapRow(TableView* table, const IndexPath& index) {
        TableViewCell* cell = table->cellForRow(index);
        QVERIFY(cell);
        // The click is sent to the window and not to the cell, so the topmost widget at this point
        // gets it. That is why tests wait for busy layers to go before they tap.
        const QPoint at = cell->mapTo(cell->window(), cell->rect().center());
        QTest::mouseClick(cell->window()->windowHandle(), Qt::LeftButton, {}, at);
    }

    // Declared before the host and so destroyed after it, which keeps the server there as long as
    // any screen.
    TestEnvironment env;
    QObject observer;
    // Owns the stack as its child widget, and through it the screens. Resetting it is how a test
    // or cleanup takes the whole interface down.
    std::unique_ptr<QWidget> host;
    // Guarded pointers without ownership: they turn null with the host, and cleanup relies on that
    // to see whether there is anything left to wait for.
    QPointer<NavigationStack> stack;
    QPointer<SetingsViewController> settings;
    QList<QUrl> openedUrls;
    int myHomePosted = 0;
    int unsubscribePosted = 0;
};

// QTEST_MAIN leaves no room for the child's own entry point.
int main(int argc, char* argv[]) {
    // foldFails reads up to argv[4], so fewer than five arguments go to the ordinary test run,
    // even if the first one matches.
    if (argc > 4 && qstrcmp(argv[1], kFoldFails) == 0) {
        // The child shows nothing, so an application object without a user interface is enough,
        // and it exists before the store is used.
        QCoreApplication app(argc, argv);
        return foldFails(argv);
    }
    // The ordinary run does by hand what QTEST_MAIN would do; the tests need the full QApplication
    // for their widgets.
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    SettingsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_settings.moc"
