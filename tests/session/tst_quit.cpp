#include "TestEnvironment.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "platform/LoadRoad.h"
#include "platform/QuitSignals.h"
#include "platform/WorkerPool.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonValue>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

constexpr char kWriteBehindLoads[] = "--write-behind-loads";
constexpr int kStartMs = 60000; // a sanitized application's first frame on a loaded machine

Request listRequest() {
    return Request(QLatin1StringView("JSONData"), QStringLiteral("sType=ios"))
        .arg(QLatin1StringView("queryType"), QStringLiteral("qLatn"));
}

Request writeRequest() {
    return Request(QLatin1StringView("JSONData"), QStringLiteral("sType=ios&queryType=AProblem"))
        .arg(QLatin1StringView("problemDesc"), QStringLiteral("sent before the quit"));
}

int writesReceived(FakeServer& server) {
    int received = 0;
    for (const FakeServer::Request& request : server.requests(QStringLiteral("JSONData"))) {
        received += request.param(QStringLiteral("queryType")) == QLatin1String("AProblem") ? 1 : 0;
    }
    return received;
}

int loadsReceived(FakeServer& server) {
    return static_cast<int>(server.requests(QStringLiteral("JSONData")).size()) - writesReceived(server);
}

// The child: an application whose quit signals are taken as main() takes them, with one
// window whose loads hold every thread of the pool against a silent server and a write
// queued behind them. It says "ready" once they are queued and closes its window when its
// parent writes a line.
int writeBehindLoads(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QuitSignals::install();
    QWidget window;
    window.show();
    for (int i = 0; i < WorkerPool::kThreads; ++i) {
        LoadRoad::start(
            &window, QStringLiteral("load %1").arg(i),
            [] { return ApplicationGlobal().getInfo(listRequest()); }, [](const QJsonValue&) {});
    }
    LoadRoad::send(
        &window, QStringLiteral("write"), [] { return ApplicationGlobal().getInfo(writeRequest()); },
        [](const QJsonValue&) {});
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &window, [&window] { window.close(); });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

// A process of the test's, offscreen, with a settings folder of its own and the sample server.
class Child {
public:
    Child(const QString& program, const QStringList& arguments, std::function<void()> inChild = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("*.debug=false;default.info=true"));
        // What is timed and checked is the quit, not the leak scan of a sanitized build's exit.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                                               QStringLiteral(":detect_leaks=0"));
        process.setProcessEnvironment(environment);
        if (inChild) {
            process.setChildProcessModifier(inChild);
        }
        process.start(program, arguments);
        process.waitForStarted();
    }
    ~Child() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

    // Waits until the child wrote `text` on the channel; false once it ended or took too long.
    bool waitFor(const char* text, QProcess::ProcessChannel channel) {
        QElapsedTimer waited;
        waited.start();
        while (!said(channel).contains(text) && process.state() == QProcess::Running &&
               waited.elapsed() < kStartMs) {
            process.waitForReadyRead(100);
        }
        return said(channel).contains(text) && process.state() == QProcess::Running;
    }
    QByteArray said(QProcess::ProcessChannel channel) {
        process.setReadChannel(channel);
        (channel == QProcess::StandardOutput ? out : err) += process.readAll();
        return channel == QProcess::StandardOutput ? out : err;
    }
    void signal(int number) { ::kill(static_cast<pid_t>(process.processId()), number); }
    bool endedWithSuccess() {
        return process.waitForFinished(kStartMs) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    QTemporaryDir home;
    QProcess process;

private:
    QByteArray out;
    QByteArray err;
};

} // namespace

// The application's quit, whatever starts it: a window close or a signal to end
// the process (the end of a desktop session, Ctrl+C, a closed terminal) takes the
// same road, on which the writes under way reach the server and the exit is clean.
class QuitTest : public QObject {
    Q_OBJECT

private slots:
    void init() { env.reset(); }
    void cleanup() { env.checkIgnoredParameters(); }

    void quit_letsTheQueuedWriteReachTheServer_data() {
        QTest::addColumn<int>("signal"); // 0: the window is closed
        QTest::newRow("window closed") << 0;
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    // A write queued behind loads that hang when the application is told to end:
    // the loads are stopped, the write goes out once, and the exit is a success.
    void quit_letsTheQueuedWriteReachTheServer() {
        QFETCH(int, signal);
        env.server().setFault(QStringLiteral("JSONData"), QStringLiteral("qLatn"), FakeServer::Fault::Silent);
        env.server().setDelay(QStringLiteral("JSONData"), QStringLiteral("AProblem"), 300);
        Child child(QCoreApplication::applicationFilePath(), {kWriteBehindLoads});
        QVERIFY2(child.waitFor("ready", QProcess::StandardOutput), child.said(QProcess::StandardError));
        QTRY_COMPARE_WITH_TIMEOUT(loadsReceived(env.server()), WorkerPool::kThreads, kStartMs);
        QCOMPARE(writesReceived(env.server()), 0);

        if (signal == 0) {
            child.process.write("close\n");
        } else {
            child.signal(signal);
        }
        QVERIFY2(child.endedWithSuccess(), child.said(QProcess::StandardError));
        QCOMPARE(writesReceived(env.server()), 1);
    }

    // A second signal while the quit waits for a write that the server never
    // answers ends the process at once, long before the wait's limit.
    void secondSignal_endsTheWaitAtOnce() {
        env.server().setFault(QStringLiteral("JSONData"), QStringLiteral("qLatn"), FakeServer::Fault::Silent);
        env.server().setFault(QStringLiteral("JSONData"), QStringLiteral("AProblem"),
                              FakeServer::Fault::Silent);
        Child child(QCoreApplication::applicationFilePath(), {kWriteBehindLoads});
        QVERIFY2(child.waitFor("ready", QProcess::StandardOutput), child.said(QProcess::StandardError));
        QTRY_COMPARE_WITH_TIMEOUT(loadsReceived(env.server()), WorkerPool::kThreads, kStartMs);

        child.signal(SIGTERM);
        // The write goes out once the quit has begun: the quit now waits for its answer.
        QTRY_COMPARE_WITH_TIMEOUT(writesReceived(env.server()), 1, kStartMs);
        QElapsedTimer ending;
        ending.start();
        child.signal(SIGINT);
        QVERIFY(child.process.waitForFinished(kStartMs));
        QVERIFY2(ending.elapsed() < WorkerPool::kQuitWriteWaitMs / 2, QByteArray::number(ending.elapsed()));
        QCOMPARE(child.process.exitStatus(), QProcess::CrashExit); // ended by the signal itself
    }

    // A signal that was ignored when the process started (a start under nohup) stays ignored; the others
    // still quit.
    void signalIgnoredAtStart_staysIgnored() {
        env.server().setFault(QStringLiteral("JSONData"), QStringLiteral("qLatn"), FakeServer::Fault::Silent);
        Child child(QCoreApplication::applicationFilePath(), {kWriteBehindLoads},
                    [] { std::signal(SIGHUP, SIG_IGN); });
        QVERIFY2(child.waitFor("ready", QProcess::StandardOutput), child.said(QProcess::StandardError));
        QTRY_COMPARE_WITH_TIMEOUT(loadsReceived(env.server()), WorkerPool::kThreads, kStartMs);

        child.signal(SIGHUP);
        // A quit would have sent the write at once.
        QTest::qWait(2000);
        QCOMPARE(child.process.state(), QProcess::Running);
        QCOMPARE(writesReceived(env.server()), 0);
        child.signal(SIGTERM);
        QVERIFY2(child.endedWithSuccess(), child.said(QProcess::StandardError));
        QCOMPARE(writesReceived(env.server()), 1);
    }

    void application_quitsCleanlyOnSignal_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    // The application itself takes the signals once it runs: it quits with success.
    void application_quitsCleanlyOnSignal() {
        QFETCH(int, signal);
        Child app(QStringLiteral(QUENDRA_APP_PROGRAM), {});
        // The launch sequence's last step says the device token.
        QVERIFY2(app.waitFor("My token is", QProcess::StandardError), app.said(QProcess::StandardError));
        app.signal(signal);
        QVERIFY2(app.endedWithSuccess(), app.said(QProcess::StandardError));
    }

private:
    TestEnvironment env;
};

// QTEST_MAIN leaves no room for the child's own entry point.
int main(int argc, char* argv[]) {
    if (argc > 1 && qstrcmp(argv[1], kWriteBehindLoads) == 0) {
        return writeBehindLoads(argc, argv);
    }
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    QuitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quit.moc"
