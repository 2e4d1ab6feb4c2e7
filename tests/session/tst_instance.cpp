#include "TestEnvironment.h"

#include "platform/InstanceChannel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kStartMs = 60000; // a sanitized application's first frame on a loaded machine
// A later start from exec to exit: seen up to 8 s sanitized on a machine at load 40.
constexpr int kPromptlyMs = 20000;

// The launch sequence's last step says the device token: once per launch.
constexpr char kLaunched[] = "My token is";
constexpr char kHandedOver[] = "a later start was handed over";
constexpr char kNoAnswer[] = "does not answer";

// `of` (a path of the channel) for the instance whose settings live under `configHome`.
QString forHome(const QString& configHome, QString (*of)()) {
    const QByteArray own = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&own] { qputenv("XDG_CONFIG_HOME", own); });
    qputenv("XDG_CONFIG_HOME", configHome.toUtf8());
    return of();
}

// The real application, offscreen, on a settings folder of the test's choosing and the sample server.
class App {
public:
    App(const QString& configHome, const QStringList& arguments = {}, const QString& tempFolder = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        if (!tempFolder.isEmpty()) {
            environment.insert(QStringLiteral("TMPDIR"), tempFolder);
        }
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("*.debug=false;default.info=true;quendra.session.info=true"));
        // Killed at the end, which a leak scan would take for leaks.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                                               QStringLiteral(":detect_leaks=0"));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        clock.start();
        process.start(QStringLiteral(QUENDRA_APP_PROGRAM), arguments);
        process.waitForStarted();
    }
    ~App() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

    // What the application wrote to its error channel so far (the log).
    QByteArray log() {
        said += process.readAllStandardError();
        return said;
    }
    int count(const char* text) { return static_cast<int>(log().count(text)); }
    bool running() const { return process.state() == QProcess::Running; }
    bool waitForLaunch() {
        QElapsedTimer waited;
        waited.start();
        while (count(kLaunched) == 0 && running() && waited.elapsed() < kStartMs) {
            process.waitForReadyRead(200);
        }
        return count(kLaunched) > 0 && running();
    }
    // Waits for the end; the time from the start to it.
    qint64 waitForEnd() {
        process.waitForFinished(kStartMs);
        return clock.elapsed();
    }
    bool endedWith(int code) const {
        return process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == code;
    }
    bool endedWithSuccess() const { return endedWith(0); }
    void kill() {
        process.kill();
        process.waitForFinished(10000);
    }

    QProcess process;

private:
    QElapsedTimer clock;
    QByteArray said;
};

// Stands in, from this process, for an instance on `configHome`'s settings that never answers: it holds
// the claim and, if asked, listens on the channel without ever reading, until it ends.
class SilentInstance {
public:
    SilentInstance(const QString& configHome, bool listens) {
        const QString lock = forHome(configHome, &InstanceChannel::lockPath);
        QDir().mkpath(QFileInfo(lock).absolutePath());
        claim = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        held = claim >= 0 && ::flock(claim, LOCK_EX | LOCK_NB) == 0;
        if (!listens) {
            return;
        }
        path = QFile::encodeName(forHome(configHome, &InstanceChannel::socketPath));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        Q_ASSERT(static_cast<size_t>(path.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
        listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        held = held && ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
               ::listen(listener, 16) == 0;
    }
    ~SilentInstance() { end(); }
    SilentInstance(const SilentInstance&) = delete;
    SilentInstance& operator=(const SilentInstance&) = delete;

    bool isHeld() const { return held; }
    // Waits until a start is queued on the channel.
    bool waitForCaller() const {
        pollfd waiting{listener, POLLIN, 0};
        return ::poll(&waiting, 1, kStartMs) == 1;
    }
    // Takes the queued start and, once its line has come, closes the connection unread.
    void hangUp() const {
        const int connection = ::accept(listener, nullptr, nullptr);
        pollfd line{connection, POLLIN, 0};
        ::poll(&line, 1, kStartMs);
        ::close(connection);
    }
    // Takes the queued start, as an instance whose GUI thread is busy does: its line is read and answered
    // `ms` after the connection came.
    void answerAfter(int ms) const {
        const int connection = ::accept(listener, nullptr, nullptr);
        QElapsedTimer busy;
        busy.start();
        pollfd line{connection, POLLIN, 0};
        ::poll(&line, 1, kStartMs);
        char received[512];
        while (::recv(connection, received, sizeof received, MSG_DONTWAIT) > 0) {
        }
        QTest::qSleep(static_cast<int>(std::max<qint64>(0, ms - busy.elapsed())));
        ::send(connection, "ok\n", 3, MSG_NOSIGNAL);
        ::close(connection);
    }
    // Closes the channel, with whatever is still queued on it, and lets the claim go.
    void end() {
        if (listener >= 0) {
            ::close(listener);
            ::unlink(path.constData());
            listener = -1;
        }
        if (claim >= 0) {
            ::close(claim);
            claim = -1;
        }
    }

private:
    int claim = -1;
    int listener = -1;
    QByteArray path;
    bool held = false;
};

} // namespace

// One running instance per settings folder, tried with the application itself:
// a later start of any kind hands over to it and ends, and only the instance
// ever runs on (and writes) that folder's settings.
class InstanceTest : public QObject {
    Q_OBJECT

private slots:
    void laterStart_handsOverAndEnds_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("launchesAgain");
        QTest::newRow("plain start") << QStringList{} << false;
        QTest::newRow("URL from qorl") << QStringList{"--source-application", "qorl", "qorl://open"} << true;
        QTest::newRow("URL from another application")
            << QStringList{"--source-application", "other", "qorl://open"} << false;
    }

    void laterStart_handsOverAndEnds() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, launchesAgain);
        QTemporaryDir home;
        App first(home.path());
        QVERIFY2(first.waitForLaunch(), first.log().constData());

        App later(home.path(), arguments);
        const qint64 took = later.waitForEnd();
        QVERIFY2(later.endedWithSuccess(), later.log().constData());
        QVERIFY2(took < kPromptlyMs, QByteArray::number(took));
        QVERIFY(!later.log().contains(kLaunched));

        QTRY_COMPARE_WITH_TIMEOUT(first.count(kHandedOver), 1, 10000);
        if (launchesAgain) {
            QTRY_COMPARE_WITH_TIMEOUT(first.count(kLaunched), 2, 10000);
        } else {
            QTest::qWait(300);
            QCOMPARE(first.count(kLaunched), 1);
        }
        QVERIFY(first.running());
    }

    // A killed instance leaves its socket behind and its claim goes with it: the next start runs, and
    // takes the starts after it.
    void afterKill_nextStartRuns() {
        QTemporaryDir home;
        App first(home.path());
        QVERIFY2(first.waitForLaunch(), first.log().constData());
        first.kill();
        QVERIFY(QFile::exists(socketPathFor(home.path())));

        App next(home.path());
        QVERIFY2(next.waitForLaunch(), next.log().constData());
        App later(home.path());
        later.waitForEnd();
        QVERIFY2(later.endedWithSuccess(), later.log().constData());
        QTRY_COMPARE_WITH_TIMEOUT(next.count(kHandedOver), 1, 10000);
        QVERIFY(next.running());
    }

    // Two starts at the same moment: one runs, the other hands over to it and ends.
    void twoStartsAtOnce_oneRuns() {
        QTemporaryDir home;
        App one(home.path());
        App other(home.path());
        QTRY_VERIFY_WITH_TIMEOUT(!one.running() || !other.running(), kStartMs);
        App& ended = one.running() ? other : one;
        App& runs = one.running() ? one : other;
        ended.waitForEnd();
        QVERIFY2(ended.endedWithSuccess(), ended.log().constData());
        QVERIFY2(runs.waitForLaunch(), runs.log().constData());
        QTRY_COMPARE_WITH_TIMEOUT(runs.count(kHandedOver), 1, 10000);
        QVERIFY(!ended.log().contains(kLaunched));
        QTest::qWait(300);
        QVERIFY(runs.running());
    }

    // Another settings folder is another instance: both run.
    void otherSettingsFolder_runsBeside() {
        QTemporaryDir home;
        QTemporaryDir otherHome;
        App first(home.path());
        QVERIFY2(first.waitForLaunch(), first.log().constData());
        App other(otherHome.path());
        QVERIFY2(other.waitForLaunch(), other.log().constData());
        QCOMPARE(first.count(kHandedOver), 0);
        QVERIFY(socketPathFor(home.path()) != socketPathFor(otherHome.path()));
    }

    // Every start on the same settings meets on one channel, whatever its temporary folder (a launcher's
    // and a terminal's often differ), and on a settings path deeper than a socket's address holds: from
    // the first channel path that no longer fits in one with its closing zero on.
    void laterStart_otherTemporaryFolder_handsOver_data() {
        QTest::addColumn<int>("socketPathBytes");
        QTest::newRow("channel path just too long for an address")
            << static_cast<int>(sizeof(sockaddr_un::sun_path));
        QTest::newRow("settings path longer than an address") << 240;
    }

    void laterStart_otherTemporaryFolder_handsOver() {
        QFETCH(int, socketPathBytes);
        QTemporaryDir home;
        QTemporaryDir firstTemp;
        QTemporaryDir laterTemp;
        const QString deepHome = homeWithSocketPathOf(home.path(), socketPathBytes);
        QCOMPARE(QFile::encodeName(socketPathFor(deepHome)).size(), socketPathBytes);
        App first(deepHome, {}, firstTemp.path());
        QVERIFY2(first.waitForLaunch(), first.log().constData());

        App later(deepHome, {}, laterTemp.path());
        later.waitForEnd();
        QVERIFY2(later.endedWithSuccess(), later.log().constData());
        QVERIFY(!later.log().contains(kLaunched));
        QTRY_COMPARE_WITH_TIMEOUT(first.count(kHandedOver), 1, 10000);
        QVERIFY(first.running());
    }

    // An instance that holds the claim but never takes a start: the later start ends, says why, and fails;
    // it never runs beside it. One that answers late, its GUI thread busy for longer than a single try's
    // wait, is given the whole wait and takes the start.
    void laterStart_silentInstance_endsAndSaysWhy_data() {
        QTest::addColumn<bool>("listens");
        QTest::addColumn<int>("answersAfterMs"); // never: -1
        QTest::newRow("holds the claim, no channel") << false << -1;
        QTest::newRow("listens, never answers") << true << -1;
        QTest::newRow("answers after 5 s") << true << 5000;
    }

    void laterStart_silentInstance_endsAndSaysWhy() {
        QFETCH(bool, listens);
        QFETCH(int, answersAfterMs);
        QTemporaryDir home;
        SilentInstance silent(home.path(), listens);
        QVERIFY(silent.isHeld());

        App later(home.path());
        if (listens) {
            QVERIFY(silent.waitForCaller());
        }
        if (answersAfterMs >= 0) {
            silent.answerAfter(answersAfterMs);
        }
        later.waitForEnd();
        if (answersAfterMs >= 0) {
            QVERIFY2(later.endedWithSuccess(), later.log().constData());
            QVERIFY2(!later.log().contains(kNoAnswer), later.log().constData());
        } else {
            QVERIFY2(later.endedWith(1), later.log().constData());
            QVERIFY2(later.log().contains(kNoAnswer), later.log().constData());
        }
        QVERIFY(!later.log().contains(kLaunched));
    }

    // A start that comes while the instance quits is not lost: the instance closes the connection unread or
    // ends with the start still queued, and the start runs once the claim has gone.
    void laterStart_duringQuit_runsOnceClaimGoes_data() {
        QTest::addColumn<bool>("hangsUp");
        QTest::newRow("closes the connection unread") << true;
        QTest::newRow("ends with the start queued") << false;
    }

    void laterStart_duringQuit_runsOnceClaimGoes() {
        QFETCH(bool, hangsUp);
        QTemporaryDir home;
        SilentInstance quitting(home.path(), true);
        QVERIFY(quitting.isHeld());

        App later(home.path());
        QVERIFY(quitting.waitForCaller());
        if (hangsUp) {
            quitting.hangUp();
            QVERIFY(quitting.waitForCaller()); // it tries again
        }
        quitting.end();
        QVERIFY2(later.waitForLaunch(), later.log().constData());
    }

private:
    // The channel of the instance whose settings live under `configHome`.
    static QString socketPathFor(const QString& configHome) {
        return forHome(configHome, &InstanceChannel::socketPath);
    }
    // A settings folder under `base` whose channel path is `bytes` long (folders of at most 100 letters).
    static QString homeWithSocketPathOf(const QString& base, int bytes) {
        QString deep = base;
        qsizetype missing = bytes - QFile::encodeName(socketPathFor(base)).size();
        while (missing > 0) {
            // "/" and up to 100 letters, never leaving a single byte that no folder can take.
            qsizetype step = std::min<qsizetype>(missing, 101);
            if (missing - step == 1) {
                --step;
            }
            deep += QLatin1Char('/') + QString(step - 1, QLatin1Char('d'));
            missing -= step;
        }
        return deep;
    }

    TestEnvironment env; // the sample server the applications talk to
};

QTEST_MAIN(InstanceTest)
#include "tst_instance.moc"
