#include "TestEnvironment.h"

#include "core/User.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// The settings store's promise against kills, on its own: its rounds take most of a minute and a half,
// and on a busy machine more, which a program of many tests could not give them within half its limit.
namespace {

constexpr char kStoreSessions[] = "--store-sessions";

QJsonArray sampleSession() {
    return QJsonArray{QJsonObject{{"managerID", "M2501"}, {"staffName", "王晓明"}, {"areaID", "320102"}},
                      QJsonObject{{"managerID", "M2502"}, {"staffName", "王晓明"}, {"areaID", "320104"}}};
}

constexpr int kCounterKeys = 16;

QString counterKey(qint64 n) {
    return QStringLiteral("n%1").arg(n % kCounterKeys);
}

// A child of settings_writesSurviveKills: stores a session in the settings
// folder it is given and says how many writes that took; then writes counters
// from `start` on (counter n to counterKey(n)) while another thread reads,
// says each counter once its write returned, and goes on until it is killed.
int storeSession(int argc, char* argv[], const char* home, qint64 start) {
    qputenv("XDG_CONFIG_HOME", home);
    QCoreApplication app(argc, argv);
    const quint64 before = SettingsStore::writeCount();
    User::storeReply(sampleSession(), {QStringLiteral("userInfo"), QStringLiteral("userInfoApp")});
    std::printf("stored in %llu\n", static_cast<unsigned long long>(SettingsStore::writeCount() - before));
    std::fflush(stdout);
    std::thread([] {
        for (qint64 n = 0;; ++n) {
            SettingsStore::contains(counterKey(n));
            SettingsStore::array(QStringLiteral("userInfo"));
        }
    }).detach();
    for (qint64 n = start;; ++n) {
        SettingsStore::setString(counterKey(n), QString::number(n));
        const QByteArray said = QByteArray::number(n) + '\n';
        if (::write(STDOUT_FILENO, said.constData(), static_cast<size_t>(said.size())) != said.size()) {
            return 1;
        }
    }
}

// The children of settings_writesSurviveKills come from this process, started once: for each line read
// (the first counter), it says "child <pid>", forks a child that runs storeSession on the settings folder
// it is given, and says "ended <signal>" once that child is gone. A fork of a process that has loaded
// its libraries and set up its sanitizers is a fresh process for the store (which this one never
// touches) without the start-up of a new program, most of a round's time on a busy machine.
int storeSessions(int argc, char* argv[]) {
    char line[64];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        int go[2];
        if (::pipe(go) != 0) {
            return 2;
        }
        const pid_t zygote = ::getpid();
        const pid_t pid = ::fork();
        if (pid < 0) {
            return 2;
        }
        if (pid == 0) {
            // Killed with this process; speaks only once its pid has been said.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != zygote) {
                ::_exit(2);
            }
            ::close(go[1]);
            char ignored = 0;
            while (::read(go[0], &ignored, 1) < 0 && errno == EINTR) {
            }
            ::close(go[0]);
            return storeSession(argc, argv, argv[2], QByteArray(line).trimmed().toLongLong());
        }
        ::close(go[0]);
        std::printf("child %d\n", static_cast<int>(pid));
        std::fflush(stdout);
        ::close(go[1]);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        std::printf("ended %d\n", WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

class SettingsKillsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { env.reset(); }

    // A process killed at any moment, while it writes, while its store's thread folds, or while it takes
    // in the journal the one killed before left: every write that returned before the kill is there at the
    // next start, and nothing half-written stays beside the file. Each round's child starts on the folder
    // the one before was killed in; the check reads a copy of that folder as a next start would.
    // Rounds stop at a hundred, or once the time given to them is up, but never before the first
    // kMinRounds, so that a busy machine checks fewer kills, not none, within Qt Test's watchdog.
    void settings_writesSurviveKills() {
        constexpr int kMaxRounds = 100;
        constexpr int kMinRounds = 20;
        constexpr qint64 kRoundsMs = 90000;      // no new round after this; Qt Test stops a function at 300 s
        constexpr qint64 kRoundSpan = 100000000; // counters of round r begin at r * kRoundSpan
        QTemporaryDir work;
        const QString childHome = work.path() + QStringLiteral("/child");
        QVERIFY(QDir().mkpath(childHome + QStringLiteral("/Quendra")));
        const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([&configHome] { qputenv("XDG_CONFIG_HOME", configHome); });
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
        QProcess children;
        children.setProcessEnvironment(environment);
        children.start(QCoreApplication::applicationFilePath(), {kStoreSessions, childHome});
        QVERIFY(children.waitForStarted());
        // The next line the children's process wrote, or an empty one once none came within `ms`.
        const auto nextLine = [&children](int ms) {
            QElapsedTimer waited;
            waited.start();
            while (!children.canReadLine() && waited.elapsed() < ms &&
                   children.state() == QProcess::Running) {
                children.waitForReadyRead(static_cast<int>(std::max<qint64>(1, ms - waited.elapsed())));
            }
            return children.canReadLine() ? children.readLine().trimmed() : QByteArray();
        };
        QMap<QString, qint64> returned; // the last counter each key was written with, as the children said
        int killedWhileWriting = 0;
        int rounds = 0;
        QElapsedTimer clock;
        clock.start();

        for (; rounds < kMaxRounds && (rounds < kMinRounds || clock.elapsed() < kRoundsMs); ++rounds) {
            const int round = rounds;
            children.write(QByteArray::number(round * kRoundSpan) + '\n');
            const QByteArray forked = nextLine(20000);
            QVERIFY2(forked.startsWith("child "), forked.constData());
            const pid_t child = static_cast<pid_t>(forked.mid(6).toInt());
            const QByteArray stored = nextLine(20000);
            // The kill comes while the child writes: once its first counter is said, at a random moment of
            // the writes that follow (a delay counted from the session's line alone could end before a
            // busy machine lets the child write at all).
            const QByteArray first = nextLine(20000);
            std::this_thread::sleep_for(
                std::chrono::microseconds(QRandomGenerator::global()->bounded(20000)));
            ::kill(child, SIGKILL); // no quit, no flush
            // The children after the first find the session stored and write nothing for it.
            QCOMPARE(stored, QByteArray(round == 0 ? "stored in 1" : "stored in 0"));
            QVERIFY2(!first.isEmpty() && !first.startsWith("ended "), "the child wrote no counter");
            returned[counterKey(first.toLongLong())] = first.toLongLong();
            int counters = 1;
            for (QByteArray line = nextLine(10000); !line.startsWith("ended "); line = nextLine(10000)) {
                QVERIFY2(!line.isEmpty(), "the child did not end");
                returned[counterKey(line.toLongLong())] = line.toLongLong();
                ++counters;
            }
            killedWhileWriting += counters > 0 ? 1 : 0;

            // The next start, on a copy of the folder as the kill left it.
            const QString next = work.path() + QStringLiteral("/next%1").arg(round);
            QVERIFY(QDir().mkpath(next + QStringLiteral("/Quendra")));
            const QDir left(childHome + QStringLiteral("/Quendra"));
            for (const QString& name : left.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
                QVERIFY(QFile::copy(left.filePath(name), next + QStringLiteral("/Quendra/") + name));
            }
            qputenv("XDG_CONFIG_HOME", next.toUtf8());
            QCOMPARE(SettingsStore::array(QStringLiteral("userInfoApp")), sampleSession());
            for (auto it = returned.cbegin(); it != returned.cend(); ++it) {
                const QString value = SettingsStore::string(it.key());
                const qint64 n = value.toLongLong();
                // This write or a later one of the same key, which may have returned unsaid.
                QVERIFY2(n >= it.value() && counterKey(n) == it.key() && n < (round + 1) * kRoundSpan,
                         qPrintable(QStringLiteral("kill %1: %2 holds \"%3\", written up to %4")
                                        .arg(round)
                                        .arg(it.key(), value)
                                        .arg(it.value())));
            }
            SettingsStore::flush();
            QCOMPARE(
                QDir(next + QStringLiteral("/Quendra")).entryList(QDir::Files | QDir::Hidden | QDir::System),
                QStringList{QStringLiteral("Quendra.ini")});
        }
        children.closeWriteChannel();
        QVERIFY(children.waitForFinished(10000));
        QCOMPARE(children.exitCode(), 0);
        qInfo("%d kills in %lld ms, %d of them while the child was writing", rounds,
              static_cast<long long>(clock.elapsed()), killedWhileWriting);
        // Most kills came while the child was writing, not before its first counter.
        QVERIFY2(killedWhileWriting > rounds / 2, qPrintable(QString::number(killedWhileWriting)));
    }

private:
    TestEnvironment env;
};

// QTEST_MAIN leaves no room for the children's own entry point.
int main(int argc, char* argv[]) {
    if (argc > 2 && qstrcmp(argv[1], kStoreSessions) == 0) {
        return storeSessions(argc, argv);
    }
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    SettingsKillsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settingskills.moc"
