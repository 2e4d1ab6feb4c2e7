// The first web page of a process: 知识库查询 opened from the shell's menu, signed in, in a fresh
// process each run as the first page of a start is. Per run: the time from the tap to the web view
// made (the engine's module loaded and its view in place) and to the page loaded (its busy layer
// gone), the longest gap of a 10-ms heartbeat on the GUI thread and its busiest event (its own
// processor time) meanwhile, and whether the window was made anew (its native window changed).
//
// `--module <file>` alternates the runs between the application's web engine module and another
// build of it (an earlier one, say), so that both see the same machine. Run it on a real X server to
// see what a user sees (`xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb ...`).
#include "BenchSetup.h"
#include "FakeServer.h"
#include "FirstFrame.h"
#include "Heartbeat.h"
#include "TimedApplication.h"

#include "core/SettingsKeys.h"
#include "knowledge/KnowledgeClassificationViewController.h"
#include "platform/BusyLayer.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"
#include "platform/WebView.h"
#include "shell/HomeViewController.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr char kOneRun[] = "--one-run";
constexpr char kModule[] = "--module";
constexpr int kRuns = 6; // a side
constexpr int kColumns = 5;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

const QJsonObject& staffRecord() {
    static const QJsonObject record{{"managerID", "M2501"},     {"staffID", "S10086"},
                                    {"latnId", "025"},          {"areaID", "320102"},
                                    {"areaName", "玄武区分局"}, {"salesManagerType", "1"},
                                    {"staffName", "王晓明"},    {"managerTypeID", "1"}};
    return record;
}

// One fresh process: prints ms to the view made, ms to the page loaded, the longest gap, the busiest
// event, 1 when the window was made anew (else 0), then what the busiest event was.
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
    SettingsStore::setArray(SettingsKey::userInfo, QJsonArray{staffRecord()});

    HomeViewController shell;
    shell.move(0, 0);
    FirstFrame firstFrame(&shell);
    shell.show();
    Heartbeat::run([&] { return firstFrame.seen && shell.home() && !LoadRoad::isShielded(&shell); });
    if (!shell.home()) {
        std::fprintf(stderr, "the shell did not come\n");
        return 1;
    }
    const WId window = shell.winId();
    QByteArray busiest;
    app.takeLongestEventMs(&busiest);

    QElapsedTimer clock;
    QTimer::singleShot(0, &shell, [&] {
        clock.start();
        SettingsStore::setString(SettingsKey::Shortcut, QStringLiteral("knowledgeSearch"));
        shell.viewAWillDoThisActionQ();
    });
    double viewMs = -1;
    KnowledgeClassificationViewController* screen = nullptr;
    const Heartbeat::Gaps gaps = Heartbeat::run([&] {
        if (!screen) {
            screen = shell.findChild<KnowledgeClassificationViewController*>();
        }
        if (!screen || !screen->webView()) {
            return false;
        }
        if (viewMs < 0) {
            viewMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        }
        return !BusyLayer::over(screen);
    });
    const double loadedMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (!screen || !screen->webView() || BusyLayer::over(screen)) {
        std::fprintf(stderr, "the page did not load\n");
        return 1;
    }
    const double busiestMs = app.takeLongestEventMs(&busiest);
    std::printf("%.1f %.1f %.1f %.1f %d %s\n", viewMs, loadedMs, gaps.longestMs, busiestMs,
                shell.winId() != window ? 1 : 0,
                busiest.isEmpty() ? "-" : busiest.replace(' ', '_').constData());
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && QByteArray(argv[1]) == kOneRun) {
        return oneRun(argc, argv);
    }
    QCoreApplication app(argc, argv);
    QStringList modules{QString()}; // the application's own
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype other = arguments.indexOf(QString::fromLatin1(kModule));
    if (other > 0 && other + 1 < arguments.size()) {
        modules.append(arguments.at(other + 1));
    }
    std::printf("The first web page of a process (知识库查询 from the menu), %d runs a module, alternating;\n"
                "per run: ms to the view made / to the page loaded, longest heartbeat gap, busiest GUI event "
                "(ms), window made anew\n",
                kRuns);
    std::vector<std::vector<std::vector<double>>> columns(modules.size(),
                                                          std::vector<std::vector<double>>(kColumns));
    for (int run = 0; run < kRuns; ++run) {
        for (qsizetype m = 0; m < modules.size(); ++m) {
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            if (!modules.at(m).isEmpty()) {
                environment.insert(QStringLiteral("QUENDRA_WEBENGINE_MODULE"), modules.at(m));
            }
            child.setProcessEnvironment(environment);
            child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kOneRun)});
            const bool finished = child.waitForFinished(4 * Heartbeat::kTimeoutMs);
            const QByteArray said = child.readAllStandardError();
            const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
            if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 ||
                fields.size() < kColumns + 1) {
                std::fprintf(stderr, "run %d failed; its error output:\n%s\n", run + 1, said.constData());
                return 1;
            }
            std::printf("  %-10s run %d:", m == 0 ? "own" : "other", run + 1);
            for (int i = 0; i < kColumns; ++i) {
                columns[size_t(m)][size_t(i)].push_back(fields.at(i).toDouble());
                std::printf(" %8.1f", fields.at(i).toDouble());
            }
            std::printf("  busiest: %s\n", fields.at(kColumns).constData());
        }
    }
    for (qsizetype m = 0; m < modules.size(); ++m) {
        std::printf("  %-10s median:", m == 0 ? "own" : "other");
        for (int i = 0; i < kColumns; ++i) {
            std::printf(" %8.1f", median(columns[size_t(m)][size_t(i)]));
        }
        std::printf("\n");
    }
    return 0;
}
