// Start-up time: process start to the first painted frame of the welcome screen
// (checks against the sample server, login form laid over it), against an empty
// window that quits after its first paint. Runs are interleaved so that both
// see the same machine; the median ratio is printed.
#include "FakeServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 41;
constexpr int kTimeoutMs = 60000;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds from start to exit, or a negative number when the run failed.
double timeRun(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForFinished(kTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        return -1;
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    FakeServer server;
    if (!server.start()) {
        std::fprintf(stderr, "the sample server could not start\n");
        return 1;
    }

    // A settings folder in which the guide has been seen, so the welcome screen is the first screen.
    QTemporaryDir home;
    QDir().mkpath(home.path() + "/config/Quendra");
    QFile settings(home.path() + "/config/Quendra/Quendra.ini");
    if (!settings.open(QIODevice::WriteOnly)) {
        return 1;
    }
    settings.write("[General]\neverLaunched=true\nfirstLaunch=false\nfirstLauchVersion=" QUENDRA_VERSION
                   "\n");
    settings.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
    environment.insert("QUENDRA_SERVER_URL", server.baseUrl());
    environment.insert("QUENDRA_PROBE_HOST", server.hostAndPort());
    if (!environment.contains("QT_QPA_PLATFORM")) {
        environment.insert("QT_QPA_PLATFORM", "offscreen");
    }
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");

    const QString dir = QCoreApplication::applicationDirPath();
    const QString application = dir + "/../app/quendra";
    const QString empty = dir + "/bench_emptywindow";

    std::vector<double> appTimes;
    std::vector<double> emptyTimes;
    std::vector<double> textTimes;
    std::vector<double> ratios;
    std::vector<double> textRatios;
    for (int run = 0; run < kRuns; ++run) {
        const double emptyMs = timeRun(empty, {}, environment);
        const double appMs = timeRun(application, {"--quit-after-first-paint"}, environment);
        const double textMs = timeRun(empty, {"--with-text"}, environment);
        if (emptyMs <= 0 || appMs <= 0 || textMs <= 0) {
            std::fprintf(stderr, "run %d failed\n", run);
            return 1;
        }
        emptyTimes.push_back(emptyMs);
        appTimes.push_back(appMs);
        textTimes.push_back(textMs);
        ratios.push_back(appMs / emptyMs);
        textRatios.push_back(appMs / textMs);
    }
    std::printf("start to first paint, median of %d interleaved runs:\n", kRuns);
    std::printf("  empty window      %8.1f ms\n", median(emptyTimes));
    std::printf("  window with text  %8.1f ms\n", median(textTimes));
    std::printf("  welcome screen    %8.1f ms (%d business requests)\n", median(appTimes),
                static_cast<int>(server.requests().size() / kRuns));
    std::printf("  median ratio      %8.2f against the empty window (target at most 1.5)\n", median(ratios));
    std::printf("                    %8.2f against the window with text\n", median(textRatios));
    return 0;
}
