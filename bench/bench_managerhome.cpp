// The area manager's home on its area tab (drawn map, gauges and indicator chart) loaded from the
// sample server: the median time from showing the page to every panel painted, and the median
// time to paint the whole page (goal: at most 8 ms per frame in Release).
#include "BenchSetup.h"
#include "FakeServer.h"

#include "core/SettingsKeys.h"
#include "managerhome/DrawBarGraph.h"
#include "managerhome/DrawInstrumentPanel.h"
#include "managerhome/ManagerHomePageViewController.h"
#include "managerhome/drawmap/DrawMapController.h"
#include "platform/BusyLayer.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"
#include "widgets/charts/SingleNTChartView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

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
    const QJsonObject record{{"managerID", "M2701"}, {"staffID", "S30021"},      {"latnId", "025"},
                             {"areaID", "320106"},   {"areaName", "鼓楼区分局"}, {"salesManagerType", "2"},
                             {"staffName", "陈建国"}};
    SettingsStore::setArray(SettingsKey::userInfo, QJsonArray{record});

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
