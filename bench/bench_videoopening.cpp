// The product videos' first opening in a process, and a second one in the same
// process. Each run is a new process with the sample server in it that has sent
// one request before (as the application has before its menu opens the videos);
// the screen is opened as the menu opens it, inside the event loop. Per opening, in ms from the
// tap (the screen made and shown):
//
// - loading: the first paint of the player's loading layer (-1: none painted);
// - screen: the first paint of the screen;
// - engine: the player's picture is there (the media module loaded and its
//   player made);
// - list: the video buttons are there;
// - frame: the first frame of the first video reaches the picture;
// - gap: the longest gap of a 10-ms heartbeat on the GUI thread meanwhile, and
//   busy: the GUI thread's own processor time over the opening, so that a wait
//   (the thread asleep) tells itself apart from a freeze (the thread at work).
#include "BenchSetup.h"
#include "Heartbeat.h"

#include "core/ApplicationGlobal.h"
#include "core/SettingsKeys.h"
#include "knowledge/KnowledgeVideoViewController.h"
#include "platform/AppInfo.h"
#include "platform/BusyLayer.h"
#include "platform/FontWarmUp.h"
#include "platform/LoadRoad.h"
#include "platform/MoviePlayer.h"
#include "platform/SettingsStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr char kOneRun[] = "--one-run";
constexpr int kRuns = 5;
constexpr int kFigures = 7;
constexpr int kIdleMs = 2000; // between the window's first frame and the tap, and between the openings

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return -1;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The first paint of the screen and of a loading layer inside it.
class PaintTimes : public QObject {
public:
    PaintTimes(const QElapsedTimer& clock, QWidget* const& watched) : since(clock), screen(watched) {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(object);
        if (event->type() != QEvent::Paint || !widget || !screen ||
            (widget != screen && !screen->isAncestorOf(widget))) {
            return false;
        }
        const double now = double(since.nsecsElapsed()) / 1e6;
        if (screenAt < 0) {
            screenAt = now;
        }
        if (loadingAt < 0 && qobject_cast<BusyLayer*>(widget) && !frameSeen) {
            loadingAt = now;
        }
        return false;
    }
    double screenAt = -1;
    double loadingAt = -1;
    bool frameSeen = false;

private:
    const QElapsedTimer& since;
    QWidget* const& screen;
};

// One opening, from the event loop, until the first frame of its first video.
std::vector<double> openOnce(QWidget& window, std::unique_ptr<KnowledgeVideoViewController>& screen) {
    QElapsedTimer clock;
    QWidget* watched = nullptr;
    PaintTimes paints(clock, watched);
    double engineAt = -1;
    double listAt = -1;
    double frameAt = -1;
    QMetaObject::Connection frames;
    QTimer::singleShot(0, &window, [&] {
        clock.start();
        screen = std::make_unique<KnowledgeVideoViewController>(&window);
        watched = screen.get();
        screen->move(285, 0);
        screen->show();
    });
    const double cpuBefore = threadCpuMs();
    const Heartbeat::Gaps gaps = Heartbeat::run([&] {
        if (!screen) {
            return false;
        }
        const double now = double(clock.nsecsElapsed()) / 1e6;
        auto* picture = screen->player()
                            ? screen->player()->findChild<QWidget*>(QStringLiteral("moviePicture"))
                            : nullptr;
        QVideoSink* sink =
            picture ? qobject_cast<QVideoSink*>(picture->property("videoSink").value<QObject*>()) : nullptr;
        if (sink && engineAt < 0) {
            engineAt = now;
            frames = QObject::connect(sink, &QVideoSink::videoFrameChanged, screen.get(),
                                      [&](const QVideoFrame& frame) {
                                          if (frame.isValid() && frameAt < 0) {
                                              frameAt = double(clock.nsecsElapsed()) / 1e6;
                                              paints.frameSeen = true;
                                          }
                                      });
        }
        if (listAt < 0 && !screen->buttons().isEmpty()) {
            listAt = now;
        }
        return frameAt >= 0;
    });
    const double busy = threadCpuMs() - cpuBefore;
    QObject::disconnect(frames);
    return {paints.loadingAt, paints.screenAt, engineAt, listAt, frameAt, gaps.longestMs, busy};
}

void idle(int ms) {
    QElapsedTimer clock;
    clock.start();
    Heartbeat::run([&] { return clock.elapsed() >= ms; });
}

int oneRun(int argc, char* argv[]) {
    QTemporaryDir home;
    prepareBenchProcess(home);
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    QApplication app(argc, argv);
    nameBenchApplication();
    FakeServer server;
    if (!startSampleServer(server)) {
        return 1;
    }
    FontWarmUp::start(); // as the application does, once the environment is set
    AppInfo::setBundleVersion(QStringLiteral("1.0"));
    SettingsStore::setArray(
        SettingsKey::userInfo,
        QJsonArray{QJsonObject{
            {"areaID", "320102"}, {"staffID", "S10086"}, {"managerID", "M2501"}, {"latnId", "025"}}});

    QWidget window;
    window.resize(1024, 748);
    window.show();
    // The application has sent requests before its menu opens the videos (the
    // welcome checks, the home page): the transfer library is loaded.
    bool answered = false;
    LoadRoad::start(
        &window, QStringLiteral("earlier"),
        [] { return ApplicationGlobal::getInfourl(KnowledgeVideoViewController::listRequest()); },
        [&answered](const QJsonValue&) { answered = true; });
    Heartbeat::run([&] { return answered; });
    idle(kIdleMs);

    std::unique_ptr<KnowledgeVideoViewController> screen;
    const std::vector<double> first = openOnce(window, screen);
    screen.reset();
    idle(kIdleMs);
    const std::vector<double> second = openOnce(window, screen);
    for (const std::vector<double>* opening : {&first, &second}) {
        for (double figure : *opening) {
            std::printf("%.1f ", figure);
        }
    }
    std::printf("\n");
    return 0;
}

void printRow(const char* label, const std::vector<double>& figures) {
    std::printf("  %-7s", label);
    for (size_t i = 0; i < figures.size(); ++i) {
        std::printf("%s%8.1f", i == kFigures ? "  |" : "", figures[i]);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && QByteArray(argv[1]) == kOneRun) {
        return oneRun(argc, argv);
    }
    QCoreApplication app(argc, argv);
    std::printf(
        "product videos, %d runs, each a new process: first opening | second opening, ms from the tap\n",
        kRuns);
    std::printf("  %-7s%8s%8s%8s%8s%8s%8s%8s  |%7s%8s%8s%8s%8s%8s%8s\n", "", "loading", "screen", "engine",
                "list", "frame", "gap", "busy", "loading", "screen", "engine", "list", "frame", "gap",
                "busy");
    std::vector<std::vector<double>> columns(2 * kFigures);
    for (int run = 0; run < kRuns; ++run) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kOneRun)});
        const bool finished = child.waitForFinished(4 * Heartbeat::kTimeoutMs);
        const QByteArray said = child.readAllStandardError();
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 ||
            fields.size() < 2 * kFigures) {
            std::fprintf(stderr, "run %d failed; its error output:\n%s\n", run + 1, said.constData());
            return 1;
        }
        std::vector<double> figures;
        for (int i = 0; i < 2 * kFigures; ++i) {
            figures.push_back(fields.at(i).toDouble());
            columns[size_t(i)].push_back(figures.back());
        }
        printRow(QByteArray("run " + QByteArray::number(run + 1)).constData(), figures);
    }
    std::vector<double> medians;
    for (const auto& column : columns) {
        medians.push_back(median(column));
    }
    printRow("median", medians);
    return 0;
}
