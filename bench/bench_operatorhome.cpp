// The operator home with its four panels loaded from the sample server: the median time from
// showing the page to the fourth panel painted, and the median time to paint the whole page
// (goal: at most 8 ms per frame in Release).
#include "BenchSetup.h"
#include "FakeServer.h"

#include "core/SettingsKeys.h"
#include "dashboards/operator/SecretaryViewController.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"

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

// Takes its own copy, so sorting leaves the caller's order alone. An even count gives the upper of
// the two middle values: for 20 openings that is index 10, the eleventh smallest.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// True once all four panel pointers are non-null; painting them is left to the caller's render().
bool loaded(const SecretaryViewController& page) {
    return page.v1() && page.v2() && page.v3() && page.customView();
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
    const QJsonObject record{{"managerID", "M5001"},
                             {"staffID", "S20001"},
                             {"latnId", "025"},
                             {"areaID", "320102"},
                             {"staffName", "孙营业"}};
    SettingsStore::setArray(SettingsKey::userInfo, QJsonArray{record});

    QWidget window;
    window.resize(1024, 748);
    window.show();
    std::vector<double> opens;
    // Declared after the window, which is also the page's parent, so the page is deleted first and
    // the window does not delete it again.
    std::unique_ptr<SecretaryViewController> last;
    for (int i = 0; i < kOpenings; ++i) {
        // Deletes the previous page before the clock starts, so its teardown is not timed.
        last.reset();
        QElapsedTimer clock;
        clock.start();
        auto page = std::make_unique<SecretaryViewController>(&window);
        page->setGeometry(70, 50, 957, 698);
        page->show();
        // Events must be pumped here for loading to go on; the 10 s limit is checked between
        // passes of about 5 ms.
        while (!loaded(*page)) {
            if (clock.elapsed() > 10000) {
                std::fprintf(stderr, "the page did not load\n");
                return 1;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        QImage frame(page->size(), QImage::Format_ARGB32_Premultiplied);
        // render() paints before it returns, so the time read next includes the painting without
        // waiting for a paint event.
        page->render(&frame);
        opens.push_back(double(clock.nsecsElapsed()) / 1e6);
        last = std::move(page);
    }
    // Needs at least one opening, or `last` is null. One image serves all 200 frames, which keeps
    // its allocation out of the paint times.
    QImage frame(last->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> paints;
    for (int f = 0; f < kFrames; ++f) {
        QElapsedTimer clock;
        clock.start();
        last->render(&frame);
        paints.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("operator home, show to fourth panel painted: median %.2f ms over %d openings\n",
                median(opens), kOpenings);
    std::printf("operator home paint, panels loaded: median %.3f ms per frame (goal <= 8 ms)\n",
                median(paints));
    return 0;
}
