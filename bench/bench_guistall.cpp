// How long the GUI thread stalls while screens wait on a slow server. A 10-ms
// heartbeat timer runs on the GUI thread while the welcome checks run and a
// query list loads its first page against a sample server that answers every
// request after two seconds; the longest gap between two beats is what a user
// would see as a frozen window (target: at most 50 ms). The same heartbeat on an
// idle event loop, in the same run, shows what the machine alone costs.
#include "FakeServer.h"

#include "core/SettingsKeys.h"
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
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

// Times every event the GUI thread handles at the outermost level, in the
// thread's own processor time: the longest one is how long the thread itself
// was busy in one go, whatever the machine's scheduling adds to the heartbeat's gaps.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (depth++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --depth;
            return handled;
        }
        const qint64 before = threadTimeNs();
        const bool handled = QApplication::notify(receiver, event);
        longestEventNs = std::max(longestEventNs, threadTimeNs() - before);
        --depth;
        return handled;
    }
    double takeLongestEventMs() {
        const double ms = static_cast<double>(longestEventNs) / 1e6;
        longestEventNs = 0;
        return ms;
    }

private:
    static qint64 threadTimeNs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }

    int depth = 0;
    qint64 longestEventNs = 0;
};

constexpr int kServerDelayMs = 2000;
constexpr int kBeatMs = 10;
constexpr int kTimeoutMs = 30000;

// Beats while `until` is false; answers the longest gap between two beats in ms.
double longestGap(const std::function<bool()>& until, double* elapsedMs) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 worst = 0;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, now - last);
        last = now;
    });
    beat.start(kBeatMs);
    while (!until() && clock.elapsed() < kTimeoutMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, kBeatMs);
    }
    worst = std::max(worst, clock.nsecsElapsed() - last);
    *elapsedMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    return static_cast<double>(worst) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    TimedApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quendra"));
    QApplication::setApplicationName(QStringLiteral("Quendra"));
    HomeViewController::registerAsShell();
    Pause::setScale(0);

    FakeServer server;
    if (!server.start()) {
        std::fprintf(stderr, "the sample server could not start\n");
        return 1;
    }
    qputenv("QUENDRA_SERVER_URL", server.baseUrl().toUtf8());
    qputenv("QUENDRA_PROBE_HOST", server.hostAndPort().toUtf8());
    for (const char* servlet : {"JSONData", "JSONHomePage", "JSONLogin"}) {
        server.setDelay(QString::fromLatin1(servlet), QStringLiteral("*"), kServerDelayMs);
    }

    // The machine alone: the heartbeat on an idle event loop for as long as a slow request takes.
    QElapsedTimer idleClock;
    idleClock.start();
    double idleMs = 0;
    const double idleGap = longestGap([&] { return idleClock.elapsed() >= kServerDelayMs; }, &idleMs);
    const double idleEvent = app.takeLongestEventMs();

    // The welcome checks: network, version, statistics cycles, then the login form.
    QWidget window;
    window.resize(1024, 748);
    auto* welcome = new WelcomeViewController(&window);
    window.show();
    double welcomeMs = 0;
    const double welcomeGap = longestGap([&] { return !welcome->loginView.isNull(); }, &welcomeMs);
    const double welcomeEvent = app.takeLongestEventMs();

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
    double listMs = 0;
    const double listGap = longestGap([&] { return list->rowCount() > 0; }, &listMs);
    const double listEvent = app.takeLongestEventMs();

    std::printf("GUI-thread stall against a sample server answering after %d ms (heartbeat %d ms):\n",
                kServerDelayMs, kBeatMs);
    std::printf("                   longest gap  busiest event  duration\n");
    std::printf("  idle event loop  %8.1f ms  %10.1f ms  %8.1f ms\n", idleGap, idleEvent, idleMs);
    std::printf("  welcome checks   %8.1f ms  %10.1f ms  %8.1f ms\n", welcomeGap, welcomeEvent, welcomeMs);
    std::printf("  query-list page  %8.1f ms  %10.1f ms  %8.1f ms\n", listGap, listEvent, listMs);
    std::printf("  target: longest gap at most 50 ms (the idle loop's gap is the machine's own)\n");
    return welcome->loginView.isNull() || list->rowCount() == 0 ? 1 : 0;
}
