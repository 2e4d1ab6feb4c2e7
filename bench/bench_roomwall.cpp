// The room wall of one building of 30 floors with 20 rooms each (600 rooms)
// loaded from the sample server: the GUI thread's busiest single event, in its
// own processor time, from the moment the wall is shown until its rooms are
// painted (goal: at most 16 ms), and the time of one scroll step of the rooms,
// the step and the paint of what it uncovers (goal: at most 2 ms). Before the
// first wall the window shows a line of Chinese text, as the screens before the
// wall do in the application, so that loading the font is not counted as the
// wall's. Several walls are opened one after the other; the first one of the
// process is shown apart.
#include "BenchSetup.h"
#include "FakeServer.h"
#include "TimedApplication.h"

#include "core/SettingsKeys.h"
#include "grids/RoomPanel.h"
#include "grids/RoomsViewController.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
constexpr int kFloors = 30;
constexpr int kRoomsPerFloor = 20;
constexpr int kWalls = 7;
constexpr int kSteps = 200;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double worst(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

double threadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

QByteArray rooms() {
    const QStringList states{"0", "1", "-2", "-3", "-4", "-5", "-6", "-7", "-8", "-9"};
    QJsonArray records;
    for (int floor = 1; floor <= kFloors; ++floor) {
        for (int room = 1; room <= kRoomsPerFloor; ++room) {
            const QString number = QString::number(floor) + (room < 10 ? "0" : "") + QString::number(room);
            records.append(QJsonObject{{"cellNo", "1"},
                                       {"tenementId", number},
                                       {"state", states.at((floor + room) % states.size())},
                                       {"tenementCount", QString::number(kRoomsPerFloor)},
                                       {"floorCount", QString::number(kFloors)}});
        }
    }
    return QJsonDocument(records).toJson(QJsonDocument::Compact);
}

void spin(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}
} // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir home;
    prepareBenchProcess(home);
    TimedApplication app(argc, argv);
    nameBenchApplication();
    Pause::setScale(0);
    FakeServer server;
    if (!startSampleServer(server)) {
        return 1;
    }
    server.setReply("JSONGrid", "QGridR", rooms());
    const QJsonObject record{{"managerID", "M2501"},
                             {"staffID", "S10086"},
                             {"latnId", "025"},
                             {"areaID", "320102"},
                             {"staffName", "钱经理"}};
    SettingsStore::setArray(SettingsKey::userInfo, QJsonArray{record});
    SettingsStore::setString(SettingsKey::gridIdKey, QStringLiteral("G880100"));
    SettingsStore::setString(SettingsKey::buildingId, QStringLiteral("B001"));
    SettingsStore::setString(SettingsKey::cellNO, QStringLiteral("1"));

    QWidget window;
    window.resize(1024, 748);
    auto* greeting = new QLabel(QStringLiteral("在此页面点击房间号进行认领用户或更改房间状态"), &window);
    greeting->setGeometry(20, 20, 600, 30);
    window.show();
    spin(200);
    delete greeting;
    std::vector<double> busiest;
    QByteArray busiestWhat;
    double laterWorst = 0;
    std::vector<double> steps;
    for (int w = 0; w < kWalls; ++w) {
        QByteArray what;
        app.takeLongestEventMs(&what);
        auto* wall = new RoomsViewController(&window);
        wall->move(70, 50);
        wall->show();
        QElapsedTimer wait;
        wait.start();
        while (wall->panels.isEmpty()) {
            if (wait.elapsed() > 10000) {
                std::fprintf(stderr, "the wall did not load\n");
                return 1;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        spin(150); // the wall's rooms are painted
        const double ms = app.takeLongestEventMs(&what);
        if (w > 0 && ms >= laterWorst) {
            laterWorst = ms;
            busiestWhat = what;
        }
        busiest.push_back(ms);

        RoomPanel* panel = wall->panels.first();
        const double right = panel->contentSize().width() - panel->width();
        const double down = panel->contentSize().height() - panel->height();
        for (int s = 0; s < kSteps; ++s) {
            const double t = double(s % 100) / 100.0;
            const double before = threadMs();
            panel->setContentOffset(QPointF(right * t, down * t));
            QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
            steps.push_back(threadMs() - before);
        }
        delete wall;
        spin(50);
    }
    const double first = busiest.front();
    busiest.erase(busiest.begin());
    std::printf(
        "room wall %d x %d: busiest GUI-thread event: first wall %.2f ms; next %d walls median %.2f ms, "
        "worst %.2f ms (%s) (goal <= 16 ms)\n",
        kFloors, kRoomsPerFloor, first, kWalls - 1, median(busiest), worst(busiest), busiestWhat.constData());
    std::sort(steps.begin(), steps.end());
    std::printf("scroll step with its paint: median %.3f ms, 99th percentile %.3f ms, worst %.3f ms over %zu "
                "steps (goal <= 2 ms)\n",
                median(steps), steps[steps.size() * 99 / 100], worst(steps), steps.size());
    return 0;
}
