// The street map at the map screen's size (954 x 698) with every tile it shows
// in memory: the time of a full repaint (goal: median at most 4 ms), and a pan of
// 100 drag steps of 8 points, each step's move and repaint (goal: no step over
// 16 ms). The map shows the user's dot's neighbourhood with one marker whose
// bubble is open, as the map screen does after the first fix. The tiles come
// from the sample server and are fetched before anything is measured, along the
// whole path of the pan.
#include "BenchSetup.h"
#include "FakeServer.h"

#include "platform/map/StreetMapView.h"
#include "platform/map/TileStore.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kRepaints = 300;
constexpr int kPanSteps = 100;
constexpr int kPanStep = 8; // points
const QSize kViewSize(954, 698);
const GeoCoordinate kStart{32.0416, 118.7784};

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, size_t(double(values.size()) * share))];
}

// Waits until every tile the view shows is in memory.
bool settle(StreetMapView& view) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QList<TileId> shown = view.visibleTiles();
        if (std::all_of(shown.cbegin(), shown.cend(),
                        [&view](const TileId& tile) { return view.tileStore()->contains(tile); })) {
            return true;
        }
    }
    return false;
}

void move(StreetMapView& view, QEvent::Type type, const QPointF& at) {
    QMouseEvent event(type, at, view.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
    QApplication::sendEvent(&view, &event);
}
} // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir home;
    prepareBenchProcess(home);
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    QApplication app(argc, argv);
    nameBenchApplication();
    FakeServer server;
    if (!startSampleServer(server)) {
        return 1;
    }

    StreetMapView view;
    view.resize(kViewSize);
    view.tileStore()->setUrlTemplate(
        QStringLiteral("http://%1/tiles/{z}/{x}/{y}.png").arg(server.hostAndPort()));
    view.setZoomLevel(15);
    view.setCenterCoordinate(kStart);
    view.selectAnnotation(view.addAnnotation(kStart, QStringLiteral("南京市新街口附近示例路100号")));
    view.show();

    // Fetch the tiles along the pan's path first: the pan moves the map west by kPanSteps * kPanStep.
    const QPointF startPixel = TileMath::worldPixel(kStart, 15);
    for (int ahead = 0; ahead <= kPanSteps * kPanStep; ahead += 256) {
        view.setCenterCoordinate(TileMath::coordinateAt(startPixel - QPointF(ahead, 0), 15));
        if (!settle(view)) {
            std::fprintf(stderr, "the tiles did not come\n");
            return 1;
        }
    }
    view.setCenterCoordinate(kStart);
    if (!settle(view)) {
        return 1;
    }
    view.repaint(); // the first paint loads the fonts

    std::vector<double> repaints;
    QElapsedTimer timer;
    for (int i = 0; i < kRepaints; ++i) {
        timer.start();
        view.repaint();
        repaints.push_back(double(timer.nsecsElapsed()) / 1e6);
    }

    std::vector<double> steps;
    QPointF at(200, 350);
    move(view, QEvent::MouseButtonPress, at);
    for (int i = 0; i < kPanSteps; ++i) {
        at += QPointF(kPanStep, 0);
        timer.start();
        move(view, QEvent::MouseMove, at);
        view.repaint();
        steps.push_back(double(timer.nsecsElapsed()) / 1e6);
        QCoreApplication::processEvents();
    }
    move(view, QEvent::MouseButtonRelease, at);

    std::printf("street map %dx%d, %d tiles shown, all in memory\n", kViewSize.width(), kViewSize.height(),
                int(view.visibleTiles().size()));
    std::printf("full repaint: median %.3f ms, 90th percentile %.3f ms, worst %.3f ms (%d repaints)\n",
                percentile(repaints, 0.5), percentile(repaints, 0.9), percentile(repaints, 1.0), kRepaints);
    std::printf("pan step (move and repaint): median %.3f ms, worst %.3f ms (%d steps of %d points)\n",
                percentile(steps, 0.5), percentile(steps, 1.0), kPanSteps, kPanStep);
    return 0;
}
