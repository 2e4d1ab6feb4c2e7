// How long the GUI thread stalls while screens wait on a slow server. A 10-ms
// heartbeat timer runs on the GUI thread while the welcome checks run and a
// query list loads its first page against a sample server that answers every
// request after two seconds; the longest gap between two beats is what a user
// would see as a frozen window (target: at most 50 ms). The same heartbeat on an
// idle event loop, in the same run, shows what the machine alone costs. The
// heartbeat starts once the welcome window has drawn its first frame.
//
// Each run is a fresh process, as a start of the application is; the bench runs
// several and prints each one and the median, since a shared machine can stall
// any single run (the idle loop's own gap shows when it did).
#include "BenchSetup.h"
#include "FakeServer.h"
#include "FirstFrame.h"
#include "Heartbeat.h"
#include "TimedApplication.h"

#include "core/SettingsKeys.h"
#include "platform/FontWarmUp.h"
#include "platform/HttpClient.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"
#include "session/WelcomeViewController.h"
#include "session/loginViewController.h"
#include "shell/HomeViewController.h"
#include "shell/QueryResultViewController.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 5;
constexpr char kOneRun[] = "--one-run";
constexpr int kServerDelayMs = 2000;
constexpr int kIdleMs = 4 * kServerDelayMs; // the welcome checks wait on four requests
using Heartbeat::Gaps;
using Heartbeat::kBeatMs;
using Heartbeat::kTimeoutMs;

} // namespace

// One run in this process; prints one line of figures for the parent.
int oneRun(int argc, char* argv[]) {
    QTemporaryDir home;
    prepareBenchProcess(home);
    TimedApplication app(argc, argv);
    nameBenchApplication();
    HomeViewController::registerAsShell();
    Pause::setScale(0);

    FakeServer server;
    if (!startSampleServer(server)) {
        return 1;
    }
    FontWarmUp::start(); // as the application does, once the environment is set
    for (const char* servlet : {"JSONData", "JSONHomePage", "JSONLogin"}) {
        server.setDelay(QString::fromLatin1(servlet), QStringLiteral("*"), kServerDelayMs);
    }

    // The machine alone: the heartbeat on an idle event loop for as long as the welcome checks take.
    QElapsedTimer idleClock;
    idleClock.start();
    const Gaps idle = Heartbeat::run([&] { return idleClock.elapsed() >= kIdleMs; });
    QByteArray idleWhat;
    const double idleEvent = app.takeLongestEventMs(&idleWhat);

    // The welcome checks: network, version, statistics cycles, then the login form.
    QWidget window;
    window.resize(1024, 748);
    auto* welcome = new WelcomeViewController(&window);
    // The window's first frame is a cost of starting (bench_startup measures it);
    // the heartbeat starts once it is on the screen, with the checks under way.
    FirstFrame firstFrame(&window);
    window.show();
    while (!firstFrame.seen) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const Gaps checks = Heartbeat::run([&] { return !welcome->loginView.isNull(); });
    QByteArray welcomeWhat;
    const double welcomeEvent = app.takeLongestEventMs(&welcomeWhat);

    // A query list's first page, for a signed-in manager.
    QJsonObject record{{"areaID", "320104"},
                       {"staffID", "S1001"},
                       {"managerID", "M1001"},
                       {"latnId", "025"},
                       {"staffName", "王晓明"}};
    SettingsStore::setArray(SettingsKey::userInfo, QJsonArray{record});
    SettingsStore::setString(SettingsKey::qType, QStringLiteral("QMCustOwe"));
    auto* list = new QueryResultViewController(&window);
    list->show();
    const Gaps page = Heartbeat::run([&] { return list->rowCount() > 0; });
    QByteArray listWhat;
    const double listEvent = app.takeLongestEventMs(&listWhat);

    std::printf("%.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f %s %s\n", idle.longestMs, idle.p99Ms, idleEvent,
                checks.longestMs, checks.p99Ms, welcomeEvent, page.longestMs, page.p99Ms, listEvent,
                welcomeWhat.isEmpty() ? "-" : welcomeWhat.replace(' ', '_').constData(),
                listWhat.isEmpty() ? "-" : listWhat.replace(' ', '_').constData());
    return welcome->loginView.isNull() || list->rowCount() == 0 ? 1 : 0;
}

namespace {
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && QByteArray(argv[1]) == kOneRun) {
        return oneRun(argc, argv);
    }
    QCoreApplication app(argc, argv);
    constexpr int kColumns = 9;
    std::vector<std::vector<double>> columns(kColumns);
    std::printf("GUI-thread stall against a sample server answering after %d ms (heartbeat %d ms), %d runs,\n"
                "each a new process; per phase: longest gap / 99th-percentile gap / busiest event (its own\n"
                "processor time), all in ms\n",
                kServerDelayMs, kBeatMs, kRuns);
    std::printf("          idle loop (%d s)      welcome checks          query-list page\n", kIdleMs / 1000);
    const auto row = [&](const char* label, const std::vector<double>& figures) {
        std::printf("  %-6s", label);
        for (int phase = 0; phase < 3; ++phase) {
            std::printf("  %6.1f / %5.1f / %5.1f", figures[3 * phase], figures[3 * phase + 1],
                        figures[3 * phase + 2]);
        }
    };
    for (int run = 0; run < kRuns; ++run) {
        // The run's error output is kept: a failed run says why.
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kOneRun)});
        const bool finished = child.waitForFinished(4 * kTimeoutMs);
        const QByteArray said = child.readAllStandardError();
        if (!said.isEmpty()) {
            std::fprintf(stderr, "run %d, its error output:\n%s\n", run + 1, said.constData());
        }
        if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed: %s\n", run + 1,
                         !finished ? "no end within the time limit"
                         : child.exitStatus() != QProcess::NormalExit
                             ? "crashed"
                             : qPrintable(QStringLiteral("exit code %1").arg(child.exitCode())));
            return 1;
        }
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() < kColumns + 2) {
            std::fprintf(stderr, "run %d printed no figures\n", run + 1);
            return 1;
        }
        std::vector<double> figures;
        for (int i = 0; i < kColumns; ++i) {
            figures.push_back(fields.at(i).toDouble());
            columns[i].push_back(figures.back());
        }
        row(QByteArray("run " + QByteArray::number(run + 1)).constData(), figures);
        std::printf("  busiest: %s, %s\n", fields.at(kColumns).constData(),
                    fields.at(kColumns + 1).constData());
    }
    std::vector<double> medians;
    for (const auto& column : columns) {
        medians.push_back(median(column));
    }
    row("median", medians);
    std::printf("\n  target: longest gap at most 50 ms; the idle loop shows what the machine alone costs\n");
    return 0;
}
