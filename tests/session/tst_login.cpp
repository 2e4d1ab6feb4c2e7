/*
 * Drives the sign-in screens (login form, role chooser, welcome screen, network list, settings
 * panel) as real widgets against a fake server, then checks what was sent, what was stored and
 * what is shown. A typical test opens a form, fills it, clicks the login button and spins the
 * event loop with the QTRY macros until a shell, a chooser or an alert appears. The environment,
 * the host widget and the form pointer are shared members that init() and cleanup() renew around
 * each test, so a test has to store its settings, faults and held replies before it creates the
 * screen that reads them. Holding a reply at the server keeps a screen in its busy state for as
 * long as a test needs to look at it.
 */
#include "PaintWatch.h"
#include "TestEnvironment.h"

#include "core/User.h"
#include "managerhome/ManagerHomePageViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/AppInfo.h"
#include "platform/BusyLayer.h"
#include "platform/LoadRoad.h"
#include "platform/PictureCache.h"
#include "platform/Popover.h"
#include "platform/SettingsStore.h"
#include "session/DemoTableController.h"
#include "session/FiledPassword.h"
#include "session/LoginChangeController.h"
#include "session/ManagerTypeCell.h"
#include "session/SetingsViewController.h"
#include "session/SetingsViewControllerDelegate.h"
#include "session/WelcomeViewController.h"
#include "session/loginViewController.h"
#include "shell/HomeViewController.h"
#include "widgets/tables/MessageStrip.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {
// Staff code 2002 holds three roles; the form stored the first (M2601) before the chooser opened.
const QByteArray kSuffix2002 =
    "&queryAreaId=320104&logStaffId=S20017&logManagerId=M2601&logLatnId=025&sysVersion=1.0&terminalType=ipad";

// Takes the first record of the stored array. A missing key yields an empty array, whose first
// element reads as undefined and ends up as an empty string, so the failing login rows can simply
// expect "" here.
QString storedManagerId(const QString& key) {
    return SettingsStore::array(key).first().toObject().value("managerID").toString();
}
} // namespace

// A settings delegate that counts how often it is told of the close.
class ClosingShell : public QObject, public SetingsViewControllerDelegate {
public:
    // The counter belongs to the test and not to this object, so it can still be read after the
    // delegate has been destroyed.
    explicit ClosingShell(int* counter) : told(counter) {}
    void viewWillDisapper() override { ++*told; }

private:
    int* told;
};

// Qt Test runs the private slots as tests, apart from init(), cleanup() and the slots ending in
// _data, which supply the rows for the slot of the same name. openForm() and fill() sit in the
// plain private section so that they are not run as tests.
class LoginTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test and again before every data row. The environment is reset first, so
    // that nothing stored by the previous row is seen by the widgets built afterwards. Version 1.0
    // is what the expected queries carry as sVersion and sysVersion, and 1024 x 748 is the size
    // that the geometry checks and the fixed click points rely on.
    void init() {
        env.reset();
        AppInfo::setBundleVersion(QStringLiteral("1.0"));
        host = std::make_unique<QWidget>();
        host->resize(1024, 748);
        host->show();
    }

    // Clearing the pointer deletes nothing: the form is a child of the host and goes with it. The
    // host is destroyed before the parameter check, so the screens parented to it are gone by
    // then. Tests that never open a form pass through here with a null pointer.
    void cleanup() {
        form = nullptr;
        host.reset();
        env.checkIgnoredParameters();
    }

    // With nothing stored, both switches must default to on and the text fields to empty. The
    // request for the network list needs no session, which is why its expected query has no staff
    // or manager values.
    void firstStart_switchesOnAndFieldsEmpty() {
        openForm();
        QVERIFY(form->AutoLogin->isChecked());
        QVERIFY(form->recordpassword->isChecked());
        QVERIFY(form->userName->text().isEmpty());
        QVERIFY(form->password->text().isEmpty());
        QVERIFY(form->locationLabel->text().isEmpty());
        QCOMPARE(env.query("JSONData"), QByteArray("sType=ios&queryType=qLatn"));
        QCOMPARE(form->numberOfRows(), 13);
        // A first start comes to the form from the guide, not from the welcome screen: the form
        // has the home page's pictures rendered while the user signs in.
        const QList<PictureCache::Picture> home = ManagerHomePageViewController::pictures();
        // Rendering goes on while the event loop runs, so the condition is tried again until the
        // cache holds each picture in the list.
        QTRY_VERIFY(std::all_of(home.begin(), home.end(), PictureCache::holds));
    }

    // The two rows differ in two independent things: whether the password is remembered, and
    // whether the stored network code is in the fetched list. Code 0512 resolves to a name, while
    // 0999 resolves to none and must leave the label empty.
    void storedSession_fillsForm_data() {
        QTest::addColumn<bool>("savePwd");
        QTest::addColumn<QString>("latnId");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("location");
        QTest::newRow("remembered password, known network") << true << "0512"
                                                            << "123456"
                                                            << "苏州";
        QTest::newRow("no password, unknown network") << false << "0999"
                                                      << ""
                                                      << "";
    }

    void storedSession_fillsForm() {
        QFETCH(bool, savePwd);
        QFETCH(QString, latnId);
        QFETCH(QString, password);
        QFETCH(QString, location);
        if (savePwd) {
            // The remembered password comes back from the secret service.
            QUENDRA_REQUIRE_SECRET_SERVICE();
        }
        // The last argument is the network code, which the form must take over as latnID even when
        // it has no name for it: in the second row latnID is 0999 while the label stays empty.
        TestEnvironment::storeSession(TestEnvironment::sessionRecord("320102", "S10086", "M2501", latnId));
        SettingsStore::setBool("isAutoLogin", false);
        SettingsStore::setBool("isSavePwd", savePwd);
        SettingsStore::setString("userName", "1001");
        // An older version's password, moved to the secret store at start-up.
        SettingsStore::setString("password", "123456");
        // Must come after the old password has been written and before the form opens. The check
        // below shows that the move removes the plain entry from the settings, also when the
        // password is not to be remembered.
        FiledPassword::moveToSecretStore(host.get());
        QVERIFY(!SettingsStore::contains("password"));

        openForm();
        QVERIFY(!form->AutoLogin->isChecked());
        QCOMPARE(form->recordpassword->isChecked(), savePwd);
        QCOMPARE(form->userName->text(), QStringLiteral("1001"));
        // The password is read back asynchronously, so it gets retries, unlike the user name,
        // which must be there as soon as the form is open.
        QTRY_COMPARE(form->password->text(), password);
        QCOMPARE(form->latnID, latnId);
        QCOMPARE(form->locationLabel->text(), location);
    }

    void latnPopover_choosesNetworkAndClosesOnOutsideTap() {
        openForm();
        QTest::mouseClick(form->latnButton, Qt::LeftButton);
        // A QPointer, because the test later waits for the popover to be destroyed. The pointer
        // turns null by itself at that moment, where a raw pointer would dangle.
        QPointer<Popover> popover = Popover::presentedIn(form);
        QVERIFY(popover);
        QCOMPARE(popover->contentSize(), QSize(300, 500));
        QCOMPARE(popover->arrowEdge(), Popover::ArrowOnRight);
        auto* table = qobject_cast<QListWidget*>(popover->contentWidget());
        QVERIFY(table);
        QCOMPARE(table->count(), 13);
        QCOMPARE(table->item(1)->text(), QStringLiteral("苏州"));
        // Thirteen rows need the scroll bar, whose thumb (at the top) stands out from its groove.
        QScrollBar* bar = table->verticalScrollBar();
        // The bar has to be on screen before it is grabbed, otherwise the sampled pixels would say
        // nothing about what the user sees.
        QTRY_VERIFY(bar->isVisible());
        const QImage barImage = bar->grab().toImage();
        // Samples the middle column one twentieth from the top and one twentieth from the bottom.
        // With a bar 400 pixels high these are y = 20, inside the thumb of an unscrolled list, and
        // y = 380, in the groove. Lightness runs from 0 to 255, and the two must differ by at
        // least 40.
        const QColor thumb = barImage.pixelColor(bar->width() / 2, bar->height() / 20);
        const QColor groove = barImage.pixelColor(bar->width() / 2, bar->height() - bar->height() / 20);
        QVERIFY2(qAbs(thumb.lightness() - groove.lightness()) >= 40,
                 qPrintable(thumb.name() + " on " + groove.name()));

        // The click goes to the viewport because visualItemRect() gives viewport coordinates. Sent
        // to the list itself, the point would be off by the frame.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualItemRect(table->item(1)).center());
        QCOMPARE(form->locationLabel->text(), QStringLiteral("苏州"));
        QCOMPARE(form->latnID, QStringLiteral("0512"));
        QTRY_VERIFY(popover.isNull());

        // A tap outside an open popover only closes it.
        QTest::mouseClick(form->latnButton, Qt::LeftButton);
        popover = Popover::presentedIn(form);
        QVERIFY(popover);
        // The point lies inside the 1024 x 748 form but away from the popover. The network chosen
        // before must survive, which the last check confirms with 0512.
        QTest::mouseClick(form, Qt::LeftButton, {}, QPoint(900, 700));
        QTRY_VERIFY(popover.isNull());
        QCOMPARE(form->latnID, QStringLiteral("0512"));
    }

    // Each row leaves exactly one of the three inputs out, so every one of them is shown to be
    // required on its own.
    void emptyFields_refused_data() {
        QTest::addColumn<QString>("staff");
        QTest::addColumn<QString>("pwd");
        QTest::addColumn<bool>("chooseNetwork");
        QTest::newRow("no staff code") << ""
                                       << "123456" << true;
        QTest::newRow("no password") << "1001"
                                     << "" << true;
        QTest::newRow("no local network") << "1001"
                                          << "123456" << false;
    }

    void emptyFields_refused() {
        QFETCH(QString, staff);
        QFETCH(QString, pwd);
        QFETCH(bool, chooseNetwork);
        openForm();
        fill(staff, pwd, chooseNetwork);
        QTest::mouseClick(form->login_button, Qt::LeftButton);
        QCOMPARE(AlertPresenter::current()->message(), QStringLiteral("用户名、密码和本地网不能为空"));
        QCOMPARE(AlertPresenter::current()->buttons(), QStringList{"知道了"});
        QVERIFY(!BusyLayer::over(form));
        // Settings start out empty, so a missing key proves that the form refuses before it stores
        // the switches. The empty request list proves the same for the login itself.
        QVERIFY(!SettingsStore::contains("isAutoLogin"));
        QVERIFY(env.server().requests("JSONLogin").isEmpty());
    }

    // The outcome column has two meanings: "shell" and "chooser" name a screen, and anything else
    // is the exact text of the alert. The managerId column is what must be stored afterwards,
    // empty where the login fails. A new failure row therefore needs its message as outcome and ""
    // as manager.
    void login_data() {
        QTest::addColumn<QString>("staff");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("managerId");

        // Faults travel through the table as plain int, which Qt Test can store without
        // registering the enum as a metatype. login() casts them back.
        const int none = int(FakeServer::Fault::None);
        QTest::newRow("one role opens the shell") << "1001" << none << "shell"
                                                  << "M2501";
        QTest::newRow("three roles open the chooser") << "2002" << none << "chooser"
                                                      << "M2601";
        QTest::newRow("wrong credentials") << "3003" << none << "用户名或密码不正确"
                                           << "";
        QTest::newRow("empty reply") << "1001" << int(FakeServer::Fault::EmptyArray) << "用户名或密码不正确"
                                     << "";
        QTest::newRow("server down") << "1001" << int(FakeServer::Fault::Drop) << "获取数据失败！"
                                     << "";
        QTest::newRow("server error") << "1001" << int(FakeServer::Fault::Http500) << "获取数据失败！"
                                      << "";
        QTest::newRow("not JSON") << "1001" << int(FakeServer::Fault::NotJson) << "获取数据失败！"
                                  << "";
        // Replies of the wrong shape are a failed request, not a wrong password.
        QTest::newRow("object reply") << "4004" << none << "获取数据失败！"
                                      << "";
        QTest::newRow("record without identity keys") << "5005" << none << "获取数据失败！"
                                                      << "";
    }

    void login() {
        QFETCH(QString, staff);
        QFETCH(int, fault);
        QFETCH(QString, outcome);
        QFETCH(QString, managerId);
        // Set for every row, with None for the normal ones. Staff codes 4004 and 5005 then get a
        // canned reply of the wrong shape: a bare object instead of an array, and an array whose
        // record lacks managerID and staffID.
        env.server().setFault("JSONLogin", "*", FakeServer::Fault(fault));
        if (staff == QLatin1String("4004")) {
            env.server().setReply("JSONLogin", "*", R"({"managerID":"M2501","staffID":"S10086"})");
        } else if (staff == QLatin1String("5005")) {
            env.server().setReply("JSONLogin", "*", R"([{"staffName":"王晓明","SID":"A7F3C2"}])");
        }

        openForm();
        fill(staff, "123456", true);
        QTest::mouseClick(form->login_button, Qt::LeftButton);
        // Looked at straight after the click and without retries: the layer has to be up before
        // the reply is handled, or a second tap could get through.
        QVERIFY(BusyLayer::over(form));
        // Waits for whichever end comes first, so one body serves all rows. The branches below
        // then check that it was the expected end and that the others did not happen.
        QTRY_VERIFY(form->homepage || form->abort || AlertPresenter::current());

        // For staff code 1001 this reads
        // sType=ios&staffCode=1001&pwd=123456&latnId=025&sVersion=1.0&tType=ipad. Bytes are
        // compared, so the order of the parameters matters too. The 025 comes from fill(), which
        // picks the first network.
        QCOMPARE(env.query("JSONLogin"), QByteArray("sType=ios&staffCode=") + staff.toUtf8() +
                                             "&pwd=123456&latnId=025&sVersion=1.0&tType=ipad");
        // First start: both switches were on and stay stored so.
        QVERIFY(SettingsStore::boolean("isAutoLogin"));
        // These settings are checked for the failing rows as well: the switches and the user name
        // are stored whatever the server answers.
        QVERIFY(SettingsStore::boolean("isSavePwd"));
        QCOMPARE(SettingsStore::string("userName"), staff);
        // The password goes to the secret store, never into the settings file.
        QVERIFY(!SettingsStore::contains("password"));

        // Both keys must hold the same manager. In the failing rows nothing is stored, and the
        // helper returns the empty string that the row expects.
        QCOMPARE(storedManagerId("userInfo"), managerId);
        QCOMPARE(storedManagerId("userInfoApp"), managerId);
        if (outcome == QLatin1String("shell")) {
            QVERIFY(!form->abort);
            QCOMPARE(form->homepage->geometry(), QRect(0, 0, 1024, 748));
            QCOMPARE(qobject_cast<HomeViewController*>(form->homepage.data())->userNameLabel()->text(),
                     QStringLiteral("王晓明  ") + QDate::currentDate().toString("MM月dd日"));
            QVERIFY(AlertPresenter::history().isEmpty());
        } else if (outcome == QLatin1String("chooser")) {
            QVERIFY(!form->homepage);
            QCOMPARE(form->abort->size(), QSize(408, 530));
            // The position gets retries and the size does not, as the chooser may still be on its
            // way to its place when it is first seen.
            QTRY_COMPARE(form->abort->pos(), QPoint(307, 125));
            QVERIFY(AlertPresenter::history().isEmpty());
        } else {
            QVERIFY(!form->homepage && !form->abort);
            QCOMPARE(AlertPresenter::current()->title(), QStringLiteral("提示"));
            QCOMPARE(AlertPresenter::current()->message(), outcome);
            QCOMPARE(AlertPresenter::current()->buttons(), QStringList{"知道了"});
            QVERIFY(!BusyLayer::over(form));
            // Checks the keys themselves, which is stricter than the empty manager above: a stored
            // record without a managerID would pass there but not here.
            QVERIFY(!SettingsStore::contains("userInfo") && !SettingsStore::contains("userInfoApp"));
        }
    }

    // With remembering off, a successful login as 1001 leaves the stored name at 0999 and the
    // switch off. Neither the old nor the new password may be in the settings afterwards.
    void rememberOff_keepsUserNameOnly() {
        TestEnvironment::storeSession(TestEnvironment::sessionRecord("320102", "S10086", "M2501", "025"));
        SettingsStore::setBool("isSavePwd", false);
        SettingsStore::setString("userName", "0999");
        SettingsStore::setString("password", "old");
        FiledPassword::moveToSecretStore(host.get());
        openForm();
        fill("1001", "123456", true);
        QTest::mouseClick(form->login_button, Qt::LeftButton);
        QTRY_VERIFY(form->homepage);
        QVERIFY(!SettingsStore::contains("password"));
        QCOMPARE(SettingsStore::string("userName"), QStringLiteral("0999"));
        QVERIFY(!SettingsStore::boolean("isSavePwd"));
    }

    // A positive shift lifts the form and a negative one lowers it, since the content ends up at y
    // = -shift. The value 150.9 pins the fractional edge: it still counts as the resting band
    // around 150 and gives 0.
    void fieldSlide_data() {
        QTest::addColumn<double>("top");
        QTest::addColumn<int>("shift");
        QTest::newRow("upper field") << 100.0 << 0;
        QTest::newRow("at 150") << 150.9 << 0;
        QTest::newRow("at 200 lowers") << 200.0 << -100;
        QTest::newRow("at 400 lifts") << 400.0 << 100;
    }

    // slideShift() is called on the class, without a form, so the thresholds are tested apart from
    // layout and animation.
    void fieldSlide() {
        QFETCH(double, top);
        QFETCH(int, shift);
        QCOMPARE(loginViewController::slideShift(top), shift);
    }

    void fieldSlide_formReturnsWhenLeftMidSlide() {
        openForm();
        // The password field lies low enough to lift the form while it is edited.
        const int lift = loginViewController::slideShift(form->password->y());
        QVERIFY(lift > 0);
        form->textFieldDidBeginEditing(form->password);
        QTRY_COMPARE(form->content->pos(), QPoint(0, -lift));
        form->textFieldDidEndEditing(form->password);
        QTRY_COMPARE(form->content->pos(), QPoint(0, 0));

        // Leaving the field before its slide has ended (no event was handled in between) brings the
        // form back as well, once the slides are over.
        form->textFieldDidBeginEditing(form->password);
        form->textFieldDidEndEditing(form->password);
        // Waits for the animations to be gone before looking at the position. The content starts
        // at (0, 0), so looking at once would pass even if a late slide were about to move it.
        // After the wait the position is final and needs no retries.
        QTRY_VERIFY(form->findChildren<QPropertyAnimation*>("anim", Qt::FindDirectChildrenOnly).isEmpty());
        QCOMPARE(form->content->pos(), QPoint(0, 0));
    }

    void passwordFocus_liftsFormWithoutBandOrScreenBehind() {
        // Whatever lies behind the form is loud, so that any of it showing is seen.
        QPalette palette = host->palette();
        palette.setColor(QPalette::Window, Qt::magenta);
        host->setPalette(palette);
        // Without this a plain child widget does not paint its palette's window colour, and the
        // magenta would not be there to show through.
        host->setAutoFillBackground(true);
        openForm();
        const QImage resting = host->grab().toImage();
        form->password->setFocus();
        // First waits for any movement, then for the full lift. The form's own geometry has to
        // stay put all the while, since only its content may slide: moving the whole form would
        // uncover the host below it.
        QTRY_VERIFY(form->content->pos().y() < 0);
        QTRY_COMPARE(form->content->pos().y(), -loginViewController::slideShift(form->password->y()));
        QCOMPARE(form->geometry(), QRect(0, 0, 1024, 748));
        const QImage lifted = host->grab().toImage();
        // The bottom rows lie below the panel in both states: the picture, unchanged.
        for (const int x : {5, 512, 1018}) {
            // Nine points: near the left edge, the middle and near the right edge, in three low
            // rows. Row 747 is the last one of the 748, where a gap left by the lift would show
            // first.
            for (const int y : {700, 740, 747}) {
                QCOMPARE(lifted.pixel(x, y), resting.pixel(x, y));
                QVERIFY(lifted.pixel(x, y) != QColor(Qt::magenta).rgb());
            }
        }
    }

    void loginWhileEditing_buttonStaysUnderPointer() {
        openForm();
        fill("1001", "123456", true);
        form->password->setFocus();
        // The slide must be over before the button's position is recorded, otherwise the button
        // would still be moving when it is compared.
        QTRY_COMPARE(form->content->pos().y(), -loginViewController::slideShift(form->password->y()));
        const QPoint buttonAt = form->login_button->mapTo(host.get(), QPoint(0, 0));
        // Held only now, after the form is open and lifted, and before the click that sends the
        // request. Waiting for the request to reach the server makes sure that the pause below
        // falls within the login.
        env.hold("JSONLogin", "*");
        QTest::mouseClick(form->login_button, Qt::LeftButton);
        QTRY_COMPARE(env.server().requests("JSONLogin").size(), 1);
        QTest::qWait(200); // the login is held: nothing may move the button meanwhile
        QCOMPARE(form->login_button->mapTo(host.get(), QPoint(0, 0)), buttonAt);
        env.release();
        QTRY_VERIFY(form->homepage);
        // The form's content was lifted when the login began, yet the shell has to cover the host
        // from its origin and not inherit that offset.
        QCOMPARE(form->homepage->mapTo(host.get(), QPoint(0, 0)), QPoint(0, 0));
        // Nothing under the shell keeps the keyboard.
        QVERIFY(!form->password->hasFocus());
    }

    void secondPressWhileBusy_sendsOneLogin() {
        openForm();
        fill("1001", "123456", true);
        QTest::mouseClick(form->login_button, Qt::LeftButton);
        QVERIFY(BusyLayer::over(form));
        // The layer takes the taps; a key press on the button still reaches doLogin.
        form->doLogin();
        QTRY_VERIFY(form->homepage);
        // Gives a second request time to arrive, so that the count of one is not merely taken too
        // early.
        QTest::qWait(100);
        QCOMPARE(env.server().requests("JSONLogin").size(), 1);
        QCOMPARE(form->findChildren<HomeViewController*>().size(), 1);
    }

    void roleChooser_listsRolesAndLogsInAsChosen() {
        openForm();
        fill("2002", "123456", true);
        QTest::mouseClick(form->login_button, Qt::LeftButton);
        QTRY_VERIFY(form->abort);
        LoginChangeController* chooser = form->abort;
        // The chooser fetches its roles itself once it is open, so the rows appear some time after
        // form->abort is set.
        QTRY_COMPARE(chooser->managerTypeLst->count(), 3);
        // The home of an earlier test may still be loading, so its requests can come in between.
        QCOMPARE(env.queryStartingWith("JSONData", "queryType=qManagerType&"),
                 QByteArray("queryType=qManagerType&managerId=M2601") + kSuffix2002);
        QCOMPARE(chooser->navigationTitle->text(), QStringLiteral("请选择角色"));

        // The order is that of the server's reply. The cell in row i must carry manager M260(i +
        // 1), so row 0 is M2601 and row 2 is M2603.
        const QStringList roles{"片区经理", "客户经理", "营业厅销售助理"};
        for (int i = 0; i < 3; ++i) {
            auto* cell = qobject_cast<ManagerTypeCell*>(
                chooser->managerTypeLst->itemWidget(chooser->managerTypeLst->item(i)));
            QVERIFY(cell);
            QCOMPARE(cell->height(), 68);
            QCOMPARE(cell->typeName->text(), roles.at(i));
            QCOMPARE(cell->managerId->text(), QStringLiteral("M260%1").arg(i + 1));
        }

        auto* list = chooser->managerTypeLst;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QTRY_VERIFY(chooser->home);
        // Index 1 is the second login, the first being the one sent by the form. managerID already
        // names the chosen M2602, while the suffix still says logManagerId=M2601, because the
        // stored session is replaced only when this login succeeds.
        QCOMPARE(env.query("JSONLogin", 1),
                 QByteArray("sType=ios&managerID=M2602&sVersion=1.0&tType=ipad") + kSuffix2002);
        QCOMPARE(storedManagerId("userInfo"), QStringLiteral("M2602"));
        QCOMPARE(storedManagerId("userInfoApp"), QStringLiteral("M2602"));
        QVERIFY(chooser->home);
        // The shell has to hang on the form and not on the chooser, so that it covers the full
        // 1024 x 748 instead of the chooser's 408 x 530.
        QCOMPARE(chooser->home->parentWidget(), form.data());
        QCOMPARE(chooser->home->geometry(), QRect(0, 0, 1024, 748));
        QVERIFY(BusyLayer::over(form));
    }

    // Four ways for the second login to fail: an empty array, a dropped connection, text that is
    // not JSON, and a record without session keys. The reply column is filled only for the last
    // one, as the others are made by the fault.
    void roleChooser_failedLoginStaysOnChooser_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("no record") << int(FakeServer::Fault::EmptyArray) << QByteArray();
        QTest::newRow("no answer") << int(FakeServer::Fault::Drop) << QByteArray();
        QTest::newRow("not JSON") << int(FakeServer::Fault::NotJson) << QByteArray();
        QTest::newRow("no session record")
            << int(FakeServer::Fault::None) << QByteArray(R"([{"staffName":"李秀英"}])");
    }

    void roleChooser_failedLoginStaysOnChooser() {
        QFETCH(int, fault);
        QFETCH(QByteArray, reply);
        TestEnvironment::storeSession(TestEnvironment::sessionRecord("320104", "S20017", "M2601", "025"));
        // The single role also covers the display of poor data: a type name spelled "null" and an
        // area of blanks must both appear as empty text. The manager M2609 differs from the stored
        // M2601, so the two can be told apart in the query.
        env.server().setReply("JSONData", "qManagerType",
                              R"([{"ManagerTypeName":"null","managerID":"M2609","areaName":"  "}])");
        env.server().setFault("JSONLogin", "*", FakeServer::Fault(fault));
        if (!reply.isEmpty()) {
            env.server().setReply("JSONLogin", "*", reply);
        }
        auto* chooser = new LoginChangeController(host.get());
        chooser->show();
        QTRY_COMPARE(chooser->managerTypeLst->count(), 1);
        auto* cell = qobject_cast<ManagerTypeCell*>(
            chooser->managerTypeLst->itemWidget(chooser->managerTypeLst->item(0)));
        QCOMPARE(cell->typeName->text(), QString(""));
        QCOMPARE(cell->areaName->text(), QString(""));

        // Chooses the row by a direct call, the slot a tap would lead to, as this test is about
        // the failure that follows.
        chooser->didSelectSection(0);
        QTRY_VERIFY(AlertPresenter::current());
        QCOMPARE(AlertPresenter::current()->message(), QStringLiteral("获取数据失败！"));
        QCOMPARE(env.query("JSONLogin"),
                 QByteArray("sType=ios&managerID=M2609&sVersion=1.0&tType=ipad") +
                     "&queryAreaId=320104&logStaffId=S20017&logManagerId=M2601&logLatnId=025"
                     "&sysVersion=1.0&terminalType=ipad");
        // Never the shell as the role stored before; the person can pick again.
        QCOMPARE(storedManagerId("userInfo"), QStringLiteral("M2601"));
        QVERIFY(!chooser->home);
        QVERIFY(host->findChildren<HomeViewController*>().isEmpty());
        // The shield has to be lifted again after the failure, since a chooser that stayed blocked
        // could not take another choice.
        QVERIFY(!LoadRoad::isShielded(chooser));
        QVERIFY(chooser->isVisible());
    }

    void roleChooser_failedRoleList_showsFailureAndAsksAgain() {
        TestEnvironment::storeSession(TestEnvironment::sessionRecord("320104", "S20017", "M2601", "025"));
        env.server().setFault("JSONData", "qManagerType", FakeServer::Fault::Http500);
        auto* chooser = new LoginChangeController(host.get());
        chooser->show();
        // Connected before the event loop gets to run again, and so before the reply is handled.
        // The signal is emitted for a failed load too, which is what the count of 1 waits for.
        QSignalSpy loaded(chooser, &LoginChangeController::rolesLoaded);
        QTRY_COMPARE(loaded.size(), 1);
        QVERIFY(MessageStrip::current(chooser));
        QCOMPARE(MessageStrip::current(chooser)->text(), QStringLiteral("获取数据失败！"));
        QCOMPARE(chooser->managerTypeLst->count(), 0);
        QVERIFY(chooser->retryButton->isVisible());

        // The server is back: the button asks again and the roles come.
        env.server().setFault("JSONData", "qManagerType", FakeServer::Fault::None);
        // Empties the log, so that the count below covers the retry alone and the total must be
        // exactly one request.
        env.server().clearRequests();
        QTest::mouseClick(chooser->retryButton, Qt::LeftButton);
        QTRY_COMPARE(loaded.size(), 2);
        QCOMPARE(env.server().requests().size(), 1);
        QVERIFY(chooser->managerTypeLst->count() > 0);
        QVERIFY(!chooser->retryButton->isVisible());
    }

    void roleListLoading_formTakesNoInput() {
        // The hold must be in place before the login, since the chooser asks for its roles as soon
        // as it opens.
        env.hold("JSONData", "qManagerType"); // until the form has dropped the clicks
        openForm();
        fill("2002", "123456", true);
        QTest::mouseClick(form->login_button, Qt::LeftButton);
        QTRY_VERIFY(form->abort);
        QVERIFY(LoadRoad::isLoading(form->abort, QStringLiteral("roles")));
        // The darkened form behind the chooser does not log in again.
        QTest::mouseClick(form->login_button, Qt::LeftButton);
        QTest::mouseClick(form->latnButton, Qt::LeftButton);
        QVERIFY(!Popover::presentedIn(form));
        env.release();
        QTRY_COMPARE(form->abort->managerTypeLst->count(), 3);
        // Clicks once more after the roles have arrived: the form stays blocked as long as the
        // chooser is open, not just while it loads. The short wait lets a wrongly sent login reach
        // the server before the count.
        QTest::mouseClick(form->login_button, Qt::LeftButton);
        QTest::qWait(100);
        QCOMPARE(env.server().requests("JSONLogin").size(), 1);
    }

    void slowLogin_formPaintsAndTakesNoInput() {
        env.hold("JSONLogin", "*"); // until the form has painted and dropped the input
        openForm();
        fill("1001", "123456", true);
        int paints = 0;
        PaintWatch counter(form, [&] { ++paints; });
        QTest::mouseClick(form->login_button, Qt::LeftButton);
        QVERIFY(LoadRoad::isShielded(form));
        // Counts from here on, so that paints caused by the click itself do not pass for proof. A
        // rise after update() shows that the event loop still serves the form while the login is
        // pending.
        const int before = paints;
        form->update();
        QTRY_VERIFY(paints > before);
        QTest::mouseClick(form->login_button, Qt::LeftButton);
        // The keys are sent straight to the field. Had the shield let them through, the name would
        // read 10019, or at least no longer 1001.
        QTest::keyClicks(form->userName, "9");
        QCOMPARE(form->userName->text(), QStringLiteral("1001"));
        env.release();
        QTRY_VERIFY(form->homepage);
        QCOMPARE(env.server().requests("JSONLogin").size(), 1);
    }

    // While the network list waits for its answer the GUI thread goes on: its timer ticks while the
    // request is held at the server, however long the machine makes the ticks wait for their turn.
    // The request then fails; the failure shows, and the chooser asks again when opened.
    void unansweredNetworkList_guiThreadKeepsRunning_listFetchedAgainOnOpen() {
        env.server().setFault("JSONData", "qLatn", FakeServer::Fault::Drop); // once released
        env.hold("JSONData", "qLatn");
        // Built by hand because openForm() waits until the network list has finished loading,
        // which cannot happen while the reply is held.
        form = new loginViewController(host.get());
        form->show();
        QTRY_COMPARE(env.server().requests("JSONData").size(), 1); // at the server, unanswered
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(20);
        // Five ticks of 20 ms take about a tenth of a second. The limit of 30 seconds is for slow
        // machines and costs nothing when the timer runs normally.
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 5, 30000);
        QVERIFY(LoadRoad::isLoading(form, QStringLiteral("latn")));
        QVERIFY(LoadRoad::isShielded(form));
        env.release();
        QTRY_VERIFY_WITH_TIMEOUT(!LoadRoad::isLoading(form, QStringLiteral("latn")), 15000);
        QVERIFY(MessageStrip::current(form));
        QCOMPARE(MessageStrip::current(form)->text(), QStringLiteral("获取数据失败！"));
        // Removes the fault before the button is pressed, so that the new fetch succeeds and the
        // popover can open with its 13 rows.
        env.server().reset();
        QTest::mouseClick(form->latnButton, Qt::LeftButton);
        QTRY_VERIFY(Popover::presentedIn(form));
        QCOMPARE(env.server().requests("JSONData").size(), 2);
        QCOMPARE(form->numberOfRows(), 13);
        QCOMPARE(qobject_cast<QListWidget*>(Popover::presentedIn(form)->contentWidget())->count(), 13);
    }

    // Every place a login is sent from: the values arrive exactly as given.
    void loginValues_arriveAsGiven_data() {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("received");
        const QStringList sites{"form", "chooser", "automatic"};
        for (const QString& site : sites) {
            // Characters with a meaning of their own in a query string. Unescaped, "a&b" would be
            // cut at the ampersand and "a+b" could turn into "a b". "a%25b" must arrive with its
            // percent sign intact and not be decoded to "a%b". Three sites times five values make
            // 15 rows, and the blanks below add three more.
            for (const char* value : {"a&b", "a=b", "a#b", "a%25b", "a+b"}) {
                QTest::addRow("%s %s", qPrintable(site), value)
                    << site << QString::fromLatin1(value) << QString::fromLatin1(value);
            }
        }
        // A password keeps its blanks; ids and codes lose them.
        QTest::newRow("form blank") << "form"
                                    << "a b"
                                    << "a b";
        QTest::newRow("chooser blank") << "chooser"
                                       << "M 26"
                                       << "M26";
        QTest::newRow("automatic blank") << "automatic"
                                         << "M 26"
                                         << "M26";
    }

    void loginValues_arriveAsGiven() {
        QFETCH(QString, site);
        QFETCH(QString, value);
        QFETCH(QString, received);
        if (site == QLatin1String("form")) {
            openForm();
            // The staff code gets a "1" appended, so it can never be mistaken for the password. In
            // the row with the blank the server must see staffCode "ab1" but pwd "a b": the code
            // loses its blank and the password keeps it.
            fill(value + QStringLiteral("1"), value, true);
            QTest::mouseClick(form->login_button, Qt::LeftButton);
            QTRY_COMPARE(env.server().requests("JSONLogin").size(), 1);
            const FakeServer::Request request = env.server().requests("JSONLogin").first();
            QCOMPARE(request.param("staffCode"), QString(received).remove(QLatin1Char(' ')) + "1");
            QCOMPARE(request.param("pwd"), received);
            QCOMPARE(request.param("latnId"), QStringLiteral("025"));
            QCOMPARE(request.param("tType"), QStringLiteral("ipad"));
        } else if (site == QLatin1String("chooser")) {
            TestEnvironment::storeSession(TestEnvironment::sessionRecord("320104", "S20017", "M2601", "025"));
            // The awkward value goes in as the managerID of a role the server offers, and has to
            // come back unchanged (or without blanks) when that role is chosen.
            QJsonObject role{{"ManagerTypeName", "客户经理"}, {"managerID", value}, {"areaName", "秦淮区"}};
            env.server().setReply("JSONData", "qManagerType", QJsonDocument(QJsonArray{role}).toJson());
            auto* chooser = new LoginChangeController(host.get());
            QTRY_COMPARE(chooser->managerTypeLst->count(), 1);
            chooser->didSelectSection(0);
            QTRY_COMPARE(env.server().requests("JSONLogin").size(), 1);
            QCOMPARE(env.server().requests("JSONLogin").first().param("managerID"), received);
            QCOMPARE(env.server().requests("JSONLogin").first().param("tType"), QStringLiteral("ipad"));
        } else {
            // Sets up an automatic login: the stored version equals the bundle version from
            // init(), a session exists under userInfoApp and the switch is on. Creating the
            // welcome screen is then enough to send the login, with no button pressed.
            SettingsStore::setString("firstLauchVersion", "1.0");
            User::storeReply(TestEnvironment::sessionRecord("320102", "S10086", value, "025"),
                             {"userInfoApp"});
            SettingsStore::setBool("isAutoLogin", true);
            auto* welcome = new WelcomeViewController(host.get());
            QTRY_COMPARE(env.server().requests("JSONLogin").size(), 1);
            QCOMPARE(env.server().requests("JSONLogin").first().param("managerID"), received);
            QCOMPARE(env.server().requests("JSONLogin").first().param("tType"), QStringLiteral("ipad"));
            // Lets the screen finish before cleanup() deletes it. If it has fallen back to a login
            // form, that form's network list must have been answered as well.
            QTRY_VERIFY(!LoadRoad::isShielded(welcome));
            QTRY_VERIFY(!welcome->loginView ||
                        !LoadRoad::isLoading(welcome->loginView, QStringLiteral("latn")));
        }
    }

    void demoTable_listsNetworks() {
        DemoTableController demo;
        QCOMPARE(demo.titleLabel->text(), QStringLiteral("选择本地网"));
        // Checked right after construction and before any event is handled: the constructor itself
        // starts the fetch and raises the shield.
        QVERIFY(LoadRoad::isShielded(&demo));
        QTRY_COMPARE(demo.numberOfRows(), 13);
        QCOMPARE(demo.tableView->count(), 13);
        QCOMPARE(demo.listId.first(), QStringLiteral("025"));
        // Choosing a row creates the object behind delegate, which must exist but not be on
        // screen.
        demo.didSelectRow(0);
        QVERIFY(demo.delegate);
        QVERIFY(!demo.delegate->isVisible());
    }

    // Covers both sides of the delegate's lifetime. A destroyed delegate must read back as null
    // and closing must not call into it, so the count stays 0. The second half shows that a living
    // one is told exactly once, without which the zero would prove little.
    void settingsClose_goneDelegateNotTold() {
        int told = 0;
        auto shell = std::make_unique<ClosingShell>(&told);
        auto* settings = new SetingsViewController(host.get());
        settings->setSetingDelegate(shell.get());
        shell.reset();
        QVERIFY(!settings->getSetingDelegate());
        settings->canel();
        QCOMPARE(told, 0);

        ClosingShell alive(&told);
        auto* again = new SetingsViewController(host.get());
        again->setSetingDelegate(&alive);
        again->canel();
        QCOMPARE(told, 1);
    }

    // The failure strip belongs to the table here, whereas the login form carries its own. A reply
    // that cannot be parsed must leave the list with no rows.
    void demoTable_failedList_showsFailure() {
        env.server().setFault("JSONData", "qLatn", FakeServer::Fault::NotJson);
        DemoTableController demo;
        QTRY_VERIFY(!LoadRoad::isLoading(&demo, QStringLiteral("latn")));
        QVERIFY(MessageStrip::current(demo.tableView));
        QCOMPARE(demo.numberOfRows(), 0);
    }

private:
    // A form whose local-network list has come.
    void openForm() {
        // The host owns the form. The wait matters to the callers: until the list has arrived the
        // form is shielded and clicks on it are dropped.
        form = new loginViewController(host.get());
        form->show();
        QTRY_VERIFY(!LoadRoad::isLoading(form, QStringLiteral("latn")));
    }

    // Writes the fields directly, without key events or focus, so the form does not slide. The
    // network is picked as row 0, which is code 025. When chooseNetwork is false the form keeps
    // the network it opened with, none on a first start.
    void fill(const QString& staff, const QString& pwd, bool chooseNetwork) {
        form->userName->setText(staff);
        form->password->setText(pwd);
        if (chooseNetwork) {
            form->getLatn();
            form->didSelectRow(0);
        }
    }

    // Declared before the host and therefore destroyed after it, so that widgets still alive at
    // the end do not outlive the server they talk to.
    TestEnvironment env;
    std::unique_ptr<QWidget> host;
    // Does not own the form; it turns null by itself when the host deletes it.
    QPointer<loginViewController> form;
};

// Supplies main() with an application object and runs the tests. The moc include after it is
// needed because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(LoginTest)
#include "tst_login.moc"
