// The area manager's home on its area tab (drawn map, gauges and indicator chart) loaded from the
// sample server: the median time from showing the page to every panel painted, and the median
// time to paint the whole page (goal: at most 8 ms per frame in Release).
//
// Then how long the GUI thread stalls while the page opens, in fresh processes as a start of the
// application is: each run signs in as the application does (the welcome screen and its checks,
// then the login form for two seconds, as long as a person takes to type), opens the page once
// and then again. A second set of runs opens the page without the welcome screen first, so that
// the page itself starts the worker pool, loads the transfer library and renders its pictures.
// A 10-ms heartbeat on the GUI thread gives the longest gap a user would see as a frozen window,
// against the same heartbeat on a bare event loop at the start of the same run; the busiest event
// is the longest the GUI thread itself worked in one go (its own processor time), whatever else
// the machine was doing.
#include "BenchSetup.h"
#include "FakeServer.h"
#include "FirstFrame.h"
#include "Heartbeat.h"
#include "TimedApplication.h"

#include "core/SettingsKeys.h"
#include "managerhome/DrawBarGraph.h"
#include "managerhome/DrawInstrumentPanel.h"
#include "managerhome/ManagerHomePageViewController.h"
#include "managerhome/drawmap/DrawMapController.h"
#include "platform/BusyLayer.h"
#include "platform/FontWarmUp.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"
#include "session/WelcomeViewController.h"
#include "session/loginViewController.h"
#include "shell/HomeViewController.h"
#include "widgets/charts/SingleNTChartView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kOpenings = 20;
constexpr int kFrames = 200;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

bool loaded(const ManagerHomePageViewController& page) {
    const DrawMapController* map = page.mapView();
    if (!map || !(map->provinceView() || map->cityView() || map->substationView()) ||
        BusyLayer::over(page.mapView())) {
        return false;
    }
    const DrawInstrumentPanel* gauges = page.instrumentPanelView();
    const DrawBarGraph* chart = page.barGraphView();
    return gauges && !gauges->gauges().isEmpty() && !BusyLayer::over(page.instrumentPanelView()) && chart &&
           chart->v && !BusyLayer::over(page.barGraphView());
}

const QJsonObject& managerRecord() {
    static const QJsonObject record{
        {"managerID", "M2701"},     {"staffID", "S30021"},     {"latnId", "025"},      {"areaID", "320106"},
        {"areaName", "鼓楼区分局"}, {"salesManagerType", "2"}, {"staffName", "陈建国"}};
    return record;
}

constexpr char kOneRun[] = "--one-run";
constexpr char kWithoutWelcome[] = "--without-welcome";
constexpr int kRuns = 5;
constexpr int kLaterOpenings = 5;
constexpr int kBareLoopMs = 2000;
constexpr int kSigningInMs = 2000; // the login form, while a person types
constexpr int kAfterLoadMs = 300;  // the page's frames after its panels are built
constexpr int kColumns = 6;

struct Phase {
    double longestGapMs = 0;
    double busiestEventMs = 0;
    QByteArray busiest;
};

// One opening of the page, made from the event loop while the heartbeat runs, until its panels
// are built and have drawn for a moment.
Phase openPage(TimedApplication& app, QWidget& window, std::unique_ptr<ManagerHomePageViewController>& page) {
    QByteArray ignored;
    app.takeLongestEventMs(&ignored);
    QTimer::singleShot(0, &window, [&] {
        page = std::make_unique<ManagerHomePageViewController>(&window);
        page->move(70, 50);
        page->show();
    });
    QElapsedTimer sinceLoaded;
    const Heartbeat::Gaps gaps = Heartbeat::run([&] {
        if (!page || !loaded(*page)) {
            return false;
        }
        if (!sinceLoaded.isValid()) {
            sinceLoaded.start();
        }
        return sinceLoaded.elapsed() >= kAfterLoadMs;
    });
    Phase phase;
    phase.longestGapMs = gaps.longestMs;
    phase.busiestEventMs = app.takeLongestEventMs(&phase.busiest);
    return phase;
}

// One fresh process: prints bare loop, first opening and later openings (longest gap, busiest
// event; the later openings' medians), then what the busiest events were.
int oneRun(int argc, char* argv[], bool signIn) {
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

    QElapsedTimer bareClock;
    bareClock.start();
    const Heartbeat::Gaps bareGaps = Heartbeat::run([&] { return bareClock.elapsed() >= kBareLoopMs; });
    Phase bare;
    bare.longestGapMs = bareGaps.longestMs;
    bare.busiestEventMs = app.takeLongestEventMs(&bare.busiest);

    QWidget window;
    window.resize(1024, 748);
    if (signIn) {
        // Signing in: the welcome screen and its checks, then the login form.
        auto* welcome = new WelcomeViewController(&window);
        FirstFrame firstFrame(&window);
        window.show();
        while (!firstFrame.seen) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        Heartbeat::run([&] { return !welcome->loginView.isNull(); });
        if (welcome->loginView.isNull()) {
            std::fprintf(stderr, "the login form did not come\n");
            return 1;
        }
        QElapsedTimer typing;
        typing.start();
        Heartbeat::run([&] { return typing.elapsed() >= kSigningInMs; });
        SettingsStore::setArray(SettingsKey::userInfo, QJsonArray{managerRecord()});
        welcome->hide();
    } else {
        // Signed in already; the window's first frame is drawn before the page opens.
        SettingsStore::setArray(SettingsKey::userInfo, QJsonArray{managerRecord()});
        FirstFrame firstFrame(&window);
        window.show();
        while (!firstFrame.seen) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

    std::unique_ptr<ManagerHomePageViewController> page;
    const Phase first = openPage(app, window, page);
    std::vector<double> laterGaps;
    std::vector<double> laterEvents;
    Phase busiestLater;
    for (int i = 0; i < kLaterOpenings; ++i) {
        page.reset();
        const Phase later = openPage(app, window, page);
        laterGaps.push_back(later.longestGapMs);
        laterEvents.push_back(later.busiestEventMs);
        if (later.busiestEventMs >= busiestLater.busiestEventMs) {
            busiestLater = later;
        }
    }
    const auto name = [](QByteArray what) {
        return what.isEmpty() ? QByteArray("-") : what.replace(' ', '_');
    };
    std::printf("%.1f %.1f %.1f %.1f %.1f %.1f %s %s %s\n", bare.longestGapMs, bare.busiestEventMs,
                first.longestGapMs, first.busiestEventMs, median(laterGaps), median(laterEvents),
                name(bare.busiest).constData(), name(first.busiest).constData(),
                name(busiestLater.busiest).constData());
    return 0;
}

// The fresh-process runs, each printed, and their medians; false when a run failed.
bool freshProcesses(bool signIn) {
    std::printf("GUI-thread stall of the manager home's openings, %d runs, each a new process %s\n"
                "(heartbeat %d ms); per phase: longest gap / busiest event (its own processor time), ms\n",
                kRuns, signIn ? "that signs in first" : "that opens the page without the welcome screen",
                Heartbeat::kBeatMs);
    std::printf("          bare loop (%d s)   first opening    later openings (median of %d)\n",
                kBareLoopMs / 1000, kLaterOpenings);
    std::vector<std::vector<double>> columns(kColumns);
    const auto row = [](const char* label, const std::vector<double>& figures) {
        std::printf("  %-6s", label);
        for (int phase = 0; phase < 3; ++phase) {
            std::printf("  %7.1f / %5.1f  ", figures[2 * phase], figures[2 * phase + 1]);
        }
    };
    for (int run = 0; run < kRuns; ++run) {
        QProcess child;
        QStringList arguments{QString::fromLatin1(kOneRun)};
        if (!signIn) {
            arguments.append(QString::fromLatin1(kWithoutWelcome));
        }
        child.start(QCoreApplication::applicationFilePath(), arguments);
        const bool finished = child.waitForFinished(4 * Heartbeat::kTimeoutMs);
        const QByteArray said = child.readAllStandardError();
        if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed; its error output:\n%s\n", run + 1, said.constData());
            return false;
        }
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() < kColumns + 3) {
            std::fprintf(stderr, "run %d printed no figures\n", run + 1);
            return false;
        }
        std::vector<double> figures;
        for (int i = 0; i < kColumns; ++i) {
            figures.push_back(fields.at(i).toDouble());
            columns[size_t(i)].push_back(figures.back());
        }
        row(QByteArray("run " + QByteArray::number(run + 1)).constData(), figures);
        std::printf("busiest: %s, %s, %s\n", fields.at(kColumns).constData(),
                    fields.at(kColumns + 1).constData(), fields.at(kColumns + 2).constData());
    }
    std::vector<double> medians;
    for (const auto& column : columns) {
        medians.push_back(median(column));
    }
    row("median", medians);
    // Each run's openings against its own bare loop, so that a run on a busier minute is measured
    // against that minute.
    std::vector<double> firstRatios;
    std::vector<double> laterRatios;
    for (size_t run = 0; run < columns[0].size(); ++run) {
        firstRatios.push_back(columns[2][run] / columns[0][run]);
        laterRatios.push_back(columns[4][run] / columns[0][run]);
    }
    std::printf("\n  longest gap against the run's bare loop: first opening %.2f (%.2f-%.2f), later %.2f "
                "(%.2f-%.2f)\n",
                median(firstRatios), *std::min_element(firstRatios.begin(), firstRatios.end()),
                *std::max_element(firstRatios.begin(), firstRatios.end()), median(laterRatios),
                *std::min_element(laterRatios.begin(), laterRatios.end()),
                *std::max_element(laterRatios.begin(), laterRatios.end()));
    std::printf("  goal: every opening's longest gap within twice the bare loop's, no event over 16 ms\n\n");
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && QByteArray(argv[1]) == kOneRun) {
        return oneRun(argc, argv, !(argc > 2 && QByteArray(argv[2]) == kWithoutWelcome));
    }
    QTemporaryDir home;
    prepareBenchProcess(home);
    QApplication app(argc, argv);
    nameBenchApplication();
    Pause::setScale(0);
    if (!freshProcesses(true) || !freshProcesses(false)) {
        return 1;
    }

    FakeServer server;
    if (!startSampleServer(server)) {
        return 1;
    }
    SettingsStore::setArray(SettingsKey::userInfo, QJsonArray{managerRecord()});

    QWidget window;
    window.resize(1024, 748);
    window.show();
    std::vector<double> opens;
    std::unique_ptr<ManagerHomePageViewController> last;
    for (int i = 0; i < kOpenings; ++i) {
        last.reset();
        QElapsedTimer clock;
        clock.start();
        auto page = std::make_unique<ManagerHomePageViewController>(&window);
        page->move(70, 50);
        page->show();
        while (!loaded(*page)) {
            if (clock.elapsed() > 10000) {
                std::fprintf(stderr, "the page did not load\n");
                return 1;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        QImage frame(page->size(), QImage::Format_ARGB32_Premultiplied);
        page->render(&frame);
        opens.push_back(double(clock.nsecsElapsed()) / 1e6);
        last = std::move(page);
    }
    QImage frame(last->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> paints;
    for (int f = 0; f < kFrames; ++f) {
        QElapsedTimer clock;
        clock.start();
        last->render(&frame);
        paints.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf(
        "manager home area tab, show to map, gauges and chart painted: median %.2f ms over %d openings\n",
        median(opens), kOpenings);
    std::printf("manager home area tab paint, panels loaded: median %.3f ms per frame (goal <= 8 ms)\n",
                median(paints));
    return 0;
}
