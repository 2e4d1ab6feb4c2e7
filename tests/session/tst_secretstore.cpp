/*
 * Checks where a remembered password ends up: in the secret service after a successful login, and
 * not in the settings file. The helpers readNow, writeNow and removeNow turn the store's callbacks
 * into plain return values by running the event loop until the answer is in. The tests drive the
 * login form, the automatic start and the logout, then ask the store and read the settings file.
 * They rely on the store answering its jobs in order, so a read that has answered proves that the
 * jobs queued before it are finished. initTestCase() decides once whether a store is reachable,
 * and the tests that need one consult that result.
 */
#include "TestEnvironment.h"

#include "core/SettingsKeys.h"
#include "platform/AlertPresenter.h"
#include "platform/AppInfo.h"
#include "platform/LoadRoad.h"
#include "platform/SecretStore.h"
#include "platform/SettingsStore.h"
#include "session/AppDelegate.h"
#include "session/WelcomeViewController.h"
#include "session/loginViewController.h"
#include "shell/HomeViewController.h"
#include "widgets/tables/MessageStrip.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>

// These tests use the real secret service. scripts/test runs them in a private
// session bus with an unlocked keyring of their own and sets QUENDRA_TEST_KEYRING,
// so there they must not skip; elsewhere they skip when no secret service answers.
// The test without a secret service runs this program again as a child whose
// session bus address leads nowhere.

namespace {
using Outcome = SecretStore::Outcome;

// The parent test sets this variable for its child. Any value that is not empty makes this process
// the child.
const char* const kChildSwitch = "QUENDRA_SECRETSTORE_CHILD";
// The limit for a single answer of the store. The parent grants its child process four times as
// much, 120 seconds.
constexpr int kAnswerMs = 30000;
// The same key names the secret in the store and the plain-text entry in the settings file, so the
// tests use it for both.
const QString kPasswordKey = SettingsKey::password;
const QString kNoSecretStoreText = QStringLiteral("系统密钥环不可用，密码不会被记住");

// QSKIP and QFAIL end the test function they are written in, hence a macro.
#define REQUIRE_STORE()                                                                                      \
    do {                                                                                                     \
        if (!storeReachable) {                                                                               \
            if (!qEnvironmentVariableIsEmpty("QUENDRA_TEST_KEYRING")) {                                      \
                QFAIL("a private keyring was promised, but no secret service answers");                      \
            }                                                                                                \
            QSKIP("no secret service answers here");                                                         \
        }                                                                                                    \
    } while (false)

// The default outcome carries no meaning: an answer that never came is an empty optional, not an
// Answer with Unavailable.
struct Answer {
    Outcome outcome = Outcome::Unavailable;
    QString secret;
};

// Waits for the store's answer; nothing when it never came.
std::optional<Answer> readNow(const QString& key) {
    // The context dies with this function. An answer that comes after the time limit is then
    // dropped and cannot write to the local it captured; answer_droppedWhenContextIsGone checks
    // that rule.
    QObject context;
    std::optional<Answer> answer;
    SecretStore::read(key, &context, [&answer](Outcome outcome, const QString& secret) {
        answer = Answer{outcome, secret};
    });
    // The result of the wait may be ignored, since an empty optional already says that the time
    // ran out.
    static_cast<void>(QTest::qWaitFor([&answer] { return answer.has_value(); }, kAnswerMs));
    return answer;
}

// Works like readNow and gives the outcome alone. An empty result means no answer within the
// limit, which differs from Unavailable.
std::optional<Outcome> writeNow(const QString& key, const QString& secret) {
    QObject context;
    std::optional<Outcome> answer;
    SecretStore::write(key, secret, &context, [&answer](Outcome outcome) { answer = outcome; });
    static_cast<void>(QTest::qWaitFor([&answer] { return answer.has_value(); }, kAnswerMs));
    return answer;
}

// Removing a key that is not in the store also gives Done, so cleanup() can call this without
// asking first.
std::optional<Outcome> removeNow(const QString& key) {
    QObject context;
    std::optional<Outcome> answer;
    SecretStore::remove(key, &context, [&answer](Outcome outcome) { answer = outcome; });
    static_cast<void>(QTest::qWaitFor([&answer] { return answer.has_value(); }, kAnswerMs));
    return answer;
}

// Outcomes as words, so that a failed comparison says what came.
QString said(std::optional<Outcome> outcome) {
    if (!outcome) {
        return QStringLiteral("no answer");
    }
    switch (*outcome) {
    case Outcome::Done:
        return QStringLiteral("done");
    case Outcome::NotFound:
        return QStringLiteral("not found");
    case Outcome::Unavailable:
        return QStringLiteral("unavailable");
    }
    // Reached only by a value outside the enumeration. The switch has no default, which lets the
    // compiler warn when an outcome is added without a word for it.
    return {};
}

// Returns the raw text of the file, so a password is found under whatever key it was written. A
// file that cannot be opened reads as empty.
QByteArray settingsFileText() {
    SettingsStore::flush(); // the journal folded into the file
    QFile file(SettingsStore::fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class SecretStoreTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        AppInfo::setBundleVersion(QStringLiteral("1.0"));
        // The child has no store to look for. storeReachable stays false there, so cleanup() makes
        // no removals either.
        if (!qEnvironmentVariableIsEmpty(kChildSwitch)) {
            return;
        }
        // The key need not exist: NotFound proves a working store just as Done does. Unavailable
        // or no answer at all counts as unreachable.
        const std::optional<Answer> probe = readNow(QStringLiteral("probe"));
        storeReachable = probe && probe->outcome != Outcome::Unavailable;
    }

    void init() {
        env.reset();
        // Parent of the login forms. It is shown so that they are visible and can take the
        // simulated clicks.
        host = std::make_unique<QWidget>();
        host->resize(1024, 748);
        host->show();
    }

    // Deleting the host deletes the forms in it as its child widgets. The store outlives a test,
    // unlike the widgets, so both keys used here are removed for the next row to start empty.
    void cleanup() {
        form = nullptr;
        host.reset();
        if (storeReachable) {
            removeNow(kPasswordKey);
            removeNow(QStringLiteral("roundTrip"));
        }
        env.checkIgnoredParameters();
    }

    void secret_roundTripsThroughTheStore() {
        REQUIRE_STORE();
        // Blanks, "&", "=" and Chinese text come back exactly as written.
        const QString secret = QStringLiteral("pa ss&w=rd 密码");
        // Both sides go through said(), so that a failure prints words such as "unavailable"
        // instead of bare numbers.
        QCOMPARE(said(writeNow("roundTrip", secret)), said(Outcome::Done));
        std::optional<Answer> answer = readNow("roundTrip");
        QVERIFY(answer);
        QCOMPARE(said(answer->outcome), said(Outcome::Done));
        QCOMPARE(answer->secret, secret);

        QCOMPARE(said(removeNow("roundTrip")), said(Outcome::Done));
        answer = readNow("roundTrip");
        QVERIFY(answer);
        QCOMPARE(said(answer->outcome), said(Outcome::NotFound));
        QVERIFY(answer->secret.isEmpty());
        // Removing what is not there is what a removal wants.
        QCOMPARE(said(removeNow("roundTrip")), said(Outcome::Done));
    }

    void answer_droppedWhenContextIsGone() {
        REQUIRE_STORE();
        QCOMPARE(said(writeNow("roundTrip", "secret")), said(Outcome::Done));
        bool called = false;
        auto* context = new QObject;
        SecretStore::read("roundTrip", context, [&called](Outcome, const QString&) { called = true; });
        // Deleted before the event loop has run again, so the read is still under way when its
        // context goes.
        delete context;
        // Jobs answer in order: once this read answered, the first one has too.
        QVERIFY(readNow("roundTrip"));
        QVERIFY(!called);
    }

    void login_remembersPasswordOnlyAfterSuccess_data() {
        QTest::addColumn<bool>("remember");
        QTest::newRow("remember on") << true;
        QTest::newRow("remember off") << false;
    }

    // Starts with "old" in the store, then tries a refused login and an accepted one. With
    // remembering on, the password stays "old" after the first and becomes the new one after the
    // second; with it off, the store is empty after both.
    void login_remembersPasswordOnlyAfterSuccess() {
        QFETCH(bool, remember);
        REQUIRE_STORE();
        TestEnvironment::storeSession(TestEnvironment::sessionRecord("320102", "S10086", "M2501", "025"));
        SettingsStore::setBool(SettingsKey::isSavePwd, remember);
        QCOMPARE(said(writeNow(kPasswordKey, "old")), said(Outcome::Done));
        openForm();
        QCOMPARE(form->recordpassword->isChecked(), remember);
        if (remember) {
            QTRY_COMPARE(form->password->text(), QStringLiteral("old"));
        }

        // A refused login keeps what was remembered before.
        fill("3003", "123456");
        // Staff code 3003 is refused with an alert. The alert is closed before the second attempt.
        QTest::mouseClick(form->login_button, Qt::LeftButton);
        QTRY_VERIFY(AlertPresenter::current());
        AlertPresenter::current()->press(0);
        std::optional<Answer> answer = readNow(kPasswordKey);
        QVERIFY(answer);
        // With remembering off the old password is already gone here, although no login has
        // succeeded yet.
        QCOMPARE(said(answer->outcome), said(remember ? Outcome::Done : Outcome::NotFound));
        QCOMPARE(answer->secret, remember ? QStringLiteral("old") : QString());

        fill("1001", "123456");
        QTest::mouseClick(form->login_button, Qt::LeftButton);
        QTRY_VERIFY(form->homepage);
        // This read is queued behind the write the login caused, so its answer shows the state
        // after that write.
        answer = readNow(kPasswordKey);
        QVERIFY(answer);
        QCOMPARE(said(answer->outcome), said(remember ? Outcome::Done : Outcome::NotFound));
        QCOMPARE(answer->secret, remember ? QStringLiteral("123456") : QString());
        QVERIFY(!SettingsStore::contains(kPasswordKey));
        // The whole text is searched, not just the password key, so a copy under another key would
        // be found too.
        QVERIFY(!settingsFileText().contains("123456"));
        QVERIFY(!MessageStrip::current(form));

        // The next form fills the field when the store answers.
        delete form;
        openForm();
        if (remember) {
            QTRY_COMPARE(form->password->text(), QStringLiteral("123456"));
        } else {
            // Waiting for this answer gives an earlier read by the form time to finish; without it
            // the empty field could just mean that the store was slow.
            QVERIFY(readNow(kPasswordKey));
            QVERIFY(form->password->text().isEmpty());
        }
    }

    // Starts from a settings file with the password in plain text. The automatic start must take
    // it out of the file and move it into the store without showing a login form.
    void filedPassword_leavesFileAtAutomaticStart() {
        REQUIRE_STORE();
        plantFiledPassword();
        // From here to the first two checks nothing runs the event loop, so what they see was done
        // inside the launch call itself.
        AppDelegate delegate;
        delegate.didFinishLaunchingWithOptions();
        // Gone before the event loop ran once, so before any screen's first frame.
        QVERIFY(!SettingsStore::contains(kPasswordKey));
        QVERIFY(!settingsFileText().contains("123456"));
        // The wait runs the event loop until the automatic login has reached the home page.
        QTRY_VERIFY(delegate.welcom && delegate.welcom->homepage);
        QVERIFY(!delegate.welcom->loginView);
        const std::optional<Answer> answer = readNow(kPasswordKey);
        QVERIFY(answer);
        QCOMPARE(said(answer->outcome), said(Outcome::Done));
        QCOMPARE(answer->secret, QStringLiteral("123456"));
        // Checked a second time, as the login that ran in between could have written the password
        // back.
        QVERIFY(!settingsFileText().contains("123456"));

        // The form of the next log-in fills the field from the store.
        openForm();
        QTRY_COMPARE(form->password->text(), QStringLiteral("123456"));
    }

    // Canceled() raises a confirmation, and the logout follows when its button is pressed. The
    // password must then be gone from the store as well as from the new form's field.
    void logout_forgetsRememberedPassword() {
        REQUIRE_STORE();
        TestEnvironment::storeSession(TestEnvironment::sessionRecord("320102", "S10086", "M2501", "025"));
        QCOMPARE(said(writeNow(kPasswordKey, "123456")), said(Outcome::Done));
        HomeViewController shell;
        shell.Canceled();
        AlertPresenter::current()->pressButton(QStringLiteral("确定"));
        QVERIFY(shell.loginView());
        const std::optional<Answer> answer = readNow(kPasswordKey);
        QVERIFY(answer);
        QCOMPARE(said(answer->outcome), said(Outcome::NotFound));
        QVERIFY(shell.loginView()->password->text().isEmpty());
    }

    void noSecretService_remembersNothingAndSaysSoOnce() {
        QProcessEnvironment childEnv = QProcessEnvironment::systemEnvironment();
        // No socket exists at this path, so the child finds no session bus and therefore no secret
        // service, whatever the machine offers.
        childEnv.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                        QStringLiteral("unix:path=/nonexistent/quendra-no-session-bus"));
        childEnv.insert(QString::fromLatin1(kChildSwitch), QStringLiteral("1"));
        QProcess child;
        child.setProcessEnvironment(childEnv);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Naming the slot runs that one test, with both of its rows.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("noSecretService_inChild")});
        QVERIFY(child.waitForFinished(4 * kAnswerMs));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        QVERIFY2(
            output.contains("PASS   : SecretStoreTest::noSecretService_inChild(first start)") &&
                output.contains("PASS   : SecretStoreTest::noSecretService_inChild(password in the file)"),
            output.constData());
    }

    void noSecretService_inChild_data() {
        QTest::addColumn<bool>("filed");
        QTest::newRow("first start") << false;
        QTest::newRow("password in the file") << true;
    }

    void noSecretService_inChild() {
        QFETCH(bool, filed);
        // In an ordinary run of the whole program this slot comes up too, and there it has nothing
        // to check.
        if (qEnvironmentVariableIsEmpty(kChildSwitch)) {
            QSKIP("runs as the child of noSecretService_remembersNothingAndSaysSoOnce");
        }
        // Makes sure that the child really has no store. The answer must be Unavailable; silence
        // until the time limit would fail the check before it.
        const std::optional<Answer> probe = readNow(kPasswordKey);
        QVERIFY(probe);
        QCOMPARE(said(probe->outcome), said(Outcome::Unavailable));

        if (filed) {
            // The automatic start takes the password out of the file although nothing can keep it.
            plantFiledPassword();
            AppDelegate delegate;
            delegate.didFinishLaunchingWithOptions();
            QVERIFY(!SettingsStore::contains(kPasswordKey));
            QVERIFY(!settingsFileText().contains("123456"));
            QTRY_VERIFY(delegate.welcom && delegate.welcom->homepage);
            // Lets the store answer whatever the start has queued before the file is searched
            // again: a refused write must not bring the password back into it.
            QVERIFY(readNow(kPasswordKey));
            QVERIFY(!settingsFileText().contains("123456"));
            return;
        }
        openForm();
        QVERIFY(!SettingsStore::contains(kPasswordKey));
        QVERIFY(readNow(kPasswordKey));
        // The failed read on opening the form is not reported. The notice is due after a login
        // that had a password to keep.
        QVERIFY(!MessageStrip::current(form));

        fill("1001", "123456");
        // Remembering is on although this row stored no such setting, so the login below does have
        // a password to hand to the store.
        QVERIFY(form->recordpassword->isChecked());
        QTest::mouseClick(form->login_button, Qt::LeftButton);
        QTRY_VERIFY(form->homepage);
        // Once the store answered the write after the login (jobs answer in order):
        QVERIFY(readNow(kPasswordKey));
        // The notice is a strip on the form and not an alert that has to be dismissed; the history
        // of alerts has to stay empty.
        QVERIFY(MessageStrip::current(form));
        QCOMPARE(MessageStrip::current(form)->text(), kNoSecretStoreText);
        QVERIFY(AlertPresenter::history().isEmpty());
        QVERIFY(!SettingsStore::contains(kPasswordKey));
        QVERIFY(!settingsFileText().contains("123456"));
    }

private:
    // What an older version left: a session to log in with automatically and the
    // remembered password in plain text.
    static void plantFiledPassword() {
        TestEnvironment::storeSession(TestEnvironment::sessionRecord("320102", "S10086", "M2501", "025"));
        // Collects the five settings so that one commit() writes them together. The version is the
        // 1.0 that initTestCase() set, so it matches the running program.
        SettingsStore::Batch older;
        older.setString(SettingsKey::firstLauchVersion, AppInfo::bundleVersion());
        older.setBool(SettingsKey::everLaunched, true);
        older.setBool(SettingsKey::isAutoLogin, true);
        older.setBool(SettingsKey::isSavePwd, true);
        older.setString(SettingsKey::password, QStringLiteral("123456"));
        older.commit();
        // Proves the starting point: without the password in the file, the later checks for its
        // absence would say nothing.
        QVERIFY(settingsFileText().contains("password=123456"));
    }

    // The host owns the form. Opening another one moves the pointer on and does not delete the
    // former, which then lives until the host goes.
    void openForm() {
        form = new loginViewController(host.get());
        form->show();
        // The form takes no input until its list of local networks is in.
        QTRY_VERIFY(!LoadRoad::isShielded(form) && !form->listId.isEmpty());
    }

    // Enters the credentials and picks the first local network. Row 0 needs a filled list, so
    // openForm() must have returned before.
    void fill(const QString& staff, const QString& pwd) {
        form->userName->setText(staff);
        form->password->setText(pwd);
        form->getLatn();
        form->didSelectRow(0);
    }

    TestEnvironment env;
    std::unique_ptr<QWidget> host;
    // A QPointer because the form belongs to the host, or is deleted by a test: it turns null by
    // itself instead of dangling.
    QPointer<loginViewController> form;
    // Set once by initTestCase() and read by REQUIRE_STORE and cleanup().
    bool storeReachable = false;
};

QTEST_MAIN(SecretStoreTest)
#include "tst_secretstore.moc"
