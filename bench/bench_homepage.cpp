// The customer manager's home with its counters and three panels loaded from
// the sample server: the median time to paint the whole page (goal: at most
// 8 ms per frame in Release), and the median time of one counter rotation step
// (goal: at most 1 ms).
//
// First, the GUI thread while the home loads against a server that answers
// every request after one second (the counters wait on three in a row): the
// longest gap of a 10-ms heartbeat (goal: at most 50 ms), beside the same
// heartbeat on an idle event loop just before, which shows what the machine
// alone costs. Several loads, each on a new page, after one that is not counted:
// the first page of a process also pays for loading fonts, picture plugins and
// the transfer library (bench_startup measures those).
#include "BenchSetup.h"
#include "FakeServer.h"
#include "Heartbeat.h"

#include "core/SettingsKeys.h"
#include "platform/FontWarmUp.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"
#include "shell/HomePageViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kFrames = 200;
constexpr int kSteps = 2000;
constexpr int kLoads = 5;
constexpr int kServerDelayMs = 1000;
constexpr int kIdleMs = 3 * kServerDelayMs; // the counters wait on three requests in a row

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir home;
    prepareBenchProcess(home);
    QApplication app(argc, argv);
    nameBenchApplication();
    Pause::setScale(0);

    FakeServer server;
    if (!startSampleServer(server)) {
        return 1;
    }
    FontWarmUp::start(); // as the application does, once the environment is set
    const QJsonObject record{{"managerID", "M2501"}, {"staffID", "S10086"},   {"latnId", "025"},
                             {"areaID", "320102"},   {"staffName", "钱经理"}, {"salesManagerType", "1"}};
    SettingsStore::setArray(SettingsKey::userInfo, QJsonArray{record});

    QWidget window;
    window.resize(1024, 748);
    window.show();
    const auto loaded = [](HomePageViewController* shown) {
        return shown->chart() && shown->assistTable() && shown->landTable() &&
               !shown->counterButton(1)->text().isEmpty();
    };

    server.setDelay(QStringLiteral("JSONData"), QStringLiteral("*"), kServerDelayMs);
    std::vector<double> idleLongest;
    std::vector<double> loadLongest;
    std::printf("GUI thread while the home loads against a server answering after %d ms (heartbeat %d ms);\n"
                "longest gap / 99th-percentile gap in ms, idle loop of %d s just before each load:\n",
                kServerDelayMs, Heartbeat::kBeatMs, kIdleMs / 1000);
    for (int load = -1; load < kLoads; ++load) {
        QElapsedTimer idleClock;
        idleClock.start();
        const Heartbeat::Gaps idle = Heartbeat::run([&] { return idleClock.elapsed() >= kIdleMs; });
        auto* fresh = new HomePageViewController(&window);
        fresh->setGeometry(70, 50, 957, 698);
        fresh->show();
        const Heartbeat::Gaps loading = Heartbeat::run([&] { return loaded(fresh); });
        if (!loaded(fresh)) {
            std::fprintf(stderr, "the page did not load\n");
            return 1;
        }
        std::printf("  %s %d: idle %6.1f / %5.1f   home loading %6.1f / %5.1f (%.0f ms)\n",
                    load < 0 ? "warm-up" : "load", load + 1, idle.longestMs, idle.p99Ms, loading.longestMs,
                    loading.p99Ms, loading.elapsedMs);
        delete fresh;
        if (load < 0) {
            continue;
        }
        idleLongest.push_back(idle.longestMs);
        loadLongest.push_back(loading.longestMs);
    }
    std::printf("  median longest gap: idle %.1f ms, home loading %.1f ms (goal <= 50 ms)\n",
                median(idleLongest), median(loadLongest));
    server.setDelay(QStringLiteral("JSONData"), QStringLiteral("*"), 0);

    auto* page = new HomePageViewController(&window);
    page->setGeometry(70, 50, 957, 698);
    page->show();
    QElapsedTimer wait;
    wait.start();
    while (!loaded(page)) {
        if (wait.elapsed() > 10000) {
            std::fprintf(stderr, "the page did not load\n");
            return 1;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QCoreApplication::processEvents();

    QImage frame(page->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> paints;
    for (int f = 0; f < kFrames; ++f) {
        QElapsedTimer clock;
        clock.start();
        page->render(&frame);
        paints.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::vector<double> steps;
    for (int s = 0; s < kSteps; ++s) {
        QElapsedTimer clock;
        clock.start();
        page->handleTimer();
        steps.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("home page paint, panels loaded: median %.3f ms per frame (goal <= 8 ms)\n", median(paints));
    std::printf("counter rotation step: median %.4f ms (goal <= 1 ms)\n", median(steps));
    return 0;
}
