// The customer manager's home with its counters and three panels loaded from
// the sample server: the median time to paint the whole page (goal: at most
// 8 ms per frame in Release), and the median time of one counter rotation step
// (goal: at most 1 ms).
#include "FakeServer.h"

#include "core/SettingsKeys.h"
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

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quendra"));
    QApplication::setApplicationName(QStringLiteral("Quendra"));
    Pause::setScale(0);

    FakeServer server;
    if (!server.start()) {
        std::fprintf(stderr, "the sample server could not start\n");
        return 1;
    }
    qputenv("QUENDRA_SERVER_URL", server.baseUrl().toUtf8());
    qputenv("QUENDRA_PROBE_HOST", server.hostAndPort().toUtf8());
    const QJsonObject record{{"managerID", "M2501"}, {"staffID", "S10086"},   {"latnId", "025"},
                             {"areaID", "320102"},   {"staffName", "钱经理"}, {"salesManagerType", "1"}};
    SettingsStore::setArray(SettingsKey::userInfo, QJsonArray{record});

    QWidget window;
    window.resize(1024, 748);
    auto* page = new HomePageViewController(&window);
    page->setGeometry(70, 50, 957, 698);
    window.show();
    QElapsedTimer wait;
    wait.start();
    while (!(page->chart() && page->assistTable() && page->landTable() &&
             !page->counterButton(1)->text().isEmpty())) {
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
