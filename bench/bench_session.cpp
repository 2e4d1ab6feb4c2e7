// The settings store and the session road:
// - the GUI thread's time for one settings write (a hand-over key; a whole
//   session of two keys), median and longest of many (goal: at most 2 ms), and
//   the longest write of each log-in below (goal: none over 16 ms);
// - writes on the GUI thread while two other threads read and write keys of
//   their own: keys lost or read back wrong, in memory and, once flushed, in
//   the file (goal: none), and the GUI thread's longest write (goal: at most
//   2 ms);
// - how often a log-in tap on the form writes the settings file before the
//   shell shows (goal: at most once);
// - the resident memory over 50 log-out/log-in cycles through the login form
//   and the shell (goal: at most 5 % growth from the first cycle to the last).
//
// The sample server runs as a process of its own, as it does beside the
// application: its 64 handler threads would otherwise add their own allocator
// arenas to the figure, one after another as they answer.
#include "BenchSetup.h"

#include "core/SettingsKeys.h"
#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"
#include "session/loginViewController.h"
#include "shell/HomeViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPixmapCache>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWrites = 300;
constexpr int kConcurrentWrites = 3000; // each of the three threads
constexpr int kCycles = 50;
constexpr int kSettleMs = 300; // the shell's own loads against the local sample server

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double longest(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// One turn of the event loop as the application's own loop takes it. Without
// exec() Qt leaves deferred deletions waiting, so they are sent here: a closed
// alert or popover is gone as it would be in the running application.
void turn() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
        turn();
    }
    return true;
}

void settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        turn();
    }
}

// Writes counted when a new shell is shown: the log-in road's own writes, not
// those of the loads the shell starts once it is on screen.
class ShellShowWatch : public QObject {
public:
    QPointer<HomeViewController> previous;
    quint64 writesAtShow = 0;
    bool shown = false;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !shown) {
            if (auto* shell = qobject_cast<HomeViewController*>(watched); shell && shell != previous) {
                shown = true;
                writesAtShow = SettingsStore::writeCount();
            }
        }
        return false;
    }
};

// A port nobody listens on now: the system's choice for a socket bound to port 0, then closed.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return port;
}

// Starts the sample server program on a free port and points the application
// at it; false, with a message, when it does not come up. The program takes a
// port from 1 to 65535 only, so the port is chosen here; another program may
// take it before the server listens (the server then exits with status 1), and
// a few more are tried. What the program prints goes to `printed`, not to a
// pipe that this process would have to read into its own memory.
bool startServerProcess(QProcess& server, const QString& printed) {
    server.setProgram(QStringLiteral(QUENDRA_FAKESERVER_PROGRAM));
    server.setStandardOutputFile(printed);
    server.setStandardErrorFile(QProcess::nullDevice());
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int port = freePort();
        if (port <= 0) {
            break;
        }
        server.setArguments({QStringLiteral("--port"), QString::number(port)});
        server.start();
        if (!server.waitForStarted(5000)) {
            break;
        }
        // "quendra-fakeserver: serving http://127.0.0.1:PORT/app/" once it listens.
        QFile output(printed);
        QByteArray first;
        for (int waited = 0; waited < 30000 && server.state() == QProcess::Running; waited += 10) {
            if (output.open(QIODevice::ReadOnly)) {
                first = output.readLine();
                output.close();
            }
            if (first.endsWith('\n')) {
                break;
            }
            QThread::msleep(10);
        }
        const QString url = QString::fromUtf8(first).trimmed().section(QLatin1Char(' '), -1);
        if (QUrl(url).port() == port) {
            qputenv("QUENDRA_SERVER_URL", url.toUtf8());
            qputenv("QUENDRA_PROBE_HOST", QStringLiteral("127.0.0.1:%1").arg(port).toUtf8());
            return true;
        }
        server.waitForFinished(5000);
        if (server.state() != QProcess::NotRunning || server.exitCode() != 1) {
            break;
        }
        // The port was taken meanwhile: another one.
    }
    server.kill();
    server.waitForFinished(5000);
    std::fprintf(stderr, "the sample server program could not start\n");
    return false;
}

double residentMiB() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

QJsonArray session(const QString& managerId) {
    return QJsonArray{QJsonObject{{"managerID", managerId},
                                  {"staffID", "S10086"},
                                  {"latnId", "025"},
                                  {"areaID", "320102"},
                                  {"areaName", "玄武区"},
                                  {"staffName", "王晓明"},
                                  {"managerTypeName", "客户经理"}}};
}

// Milliseconds of each call.
std::vector<double> timeWrites(const std::function<void(int)>& write) {
    std::vector<double> times;
    for (int i = 0; i < kWrites; ++i) {
        QElapsedTimer clock;
        clock.start();
        write(i);
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    return times;
}

QString concurrentKey(char thread, int i) {
    return QStringLiteral("bench%1%2").arg(QLatin1Char(thread)).arg(i);
}

QString concurrentValue(char thread, int i) {
    return QStringLiteral("%1-%2").arg(i).arg(QLatin1Char(thread));
}

// The GUI thread writes while two other threads each write keys of their own
// and read the others'; answers the GUI thread's times in milliseconds.
std::vector<double> timeConcurrentWrites() {
    std::atomic<bool> go{false};
    const auto worker = [&go](char own, char other) {
        return std::thread([&go, own, other] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            for (int i = 0; i < kConcurrentWrites; ++i) {
                SettingsStore::setString(concurrentKey(own, i), concurrentValue(own, i));
                SettingsStore::contains(concurrentKey(other, i));
                SettingsStore::string(concurrentKey('g', i / 2));
            }
        });
    };
    std::thread a = worker('a', 'b');
    std::thread b = worker('b', 'a');
    go = true;
    std::vector<double> times;
    for (int i = 0; i < kConcurrentWrites; ++i) {
        QElapsedTimer clock;
        clock.start();
        SettingsStore::setString(concurrentKey('g', i), concurrentValue('g', i));
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    a.join();
    b.join();
    return times;
}

// Keys of the concurrent writes that do not read back as written.
int concurrentKeysLost(const std::function<QString(const QString&)>& read) {
    int lost = 0;
    for (const char thread : {'g', 'a', 'b'}) {
        for (int i = 0; i < kConcurrentWrites; ++i) {
            lost += read(concurrentKey(thread, i)) != concurrentValue(thread, i) ? 1 : 0;
        }
    }
    return lost;
}

} // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir home;
    prepareBenchProcess(home);
    QApplication app(argc, argv);
    nameBenchApplication();
    Pause::setScale(0);
    HomeViewController::registerAsShell();
    // With --no-pixmap-cache Qt keeps no pixmaps: what the cycles' growth owes to the cache.
    if (QCoreApplication::arguments().contains(QStringLiteral("--no-pixmap-cache"))) {
        QPixmapCache::setCacheLimit(0);
    }

    QTemporaryFile printed; // the sample server program's output
    QProcess server;
    if (!printed.open() || !startServerProcess(server, printed.fileName())) {
        return 1;
    }

    // ---- single writes
    const std::vector<double> keyWrites = timeWrites(
        [](int i) { SettingsStore::setString(SettingsKey::custIdKey, QString::number(100000 + i)); });
    const std::vector<double> sessionWrites = timeWrites([](int i) {
        User::storeReply(session(QStringLiteral("M%1").arg(2500 + i)),
                         {SettingsKey::userInfo, SettingsKey::userInfoApp});
    });
    QElapsedTimer flushClock;
    flushClock.start();
    SettingsStore::flush();
    std::printf("one settings write on the GUI thread: hand-over key median %.3f ms, longest %.3f ms; "
                "session (two keys) median %.3f ms, longest %.3f ms (%d each); flush afterwards %.1f ms\n",
                median(keyWrites), longest(keyWrites), median(sessionWrites), longest(sessionWrites), kWrites,
                static_cast<double>(flushClock.nsecsElapsed()) / 1e6);
    SettingsStore::remove(SettingsKey::userInfo);
    SettingsStore::remove(SettingsKey::userInfoApp);

    // ---- concurrent writes
    const std::vector<double> concurrentWrites = timeConcurrentWrites();
    const int lostInMemory =
        concurrentKeysLost([](const QString& key) { return SettingsStore::string(key); });
    SettingsStore::flush();
    int lostInFile = 3 * kConcurrentWrites;
    {
        // A copy, so that QSettings reads it afresh.
        const QString copy = home.path() + QStringLiteral("/concurrent.ini");
        if (QFile::copy(SettingsStore::fileName(), copy)) {
            const QSettings file(copy, QSettings::IniFormat);
            lostInFile =
                concurrentKeysLost([&file](const QString& key) { return file.value(key).toString(); });
        }
    }
    std::printf("writes on the GUI thread while two other threads read and write their own keys (%d each): "
                "keys lost or wrong %d in memory, %d in the file; GUI-thread write median %.3f ms, "
                "longest %.3f ms\n",
                kConcurrentWrites, lostInMemory, lostInFile, median(concurrentWrites),
                longest(concurrentWrites));
    {
        SettingsStore::Batch cleanUp;
        for (const char thread : {'g', 'a', 'b'}) {
            for (int i = 0; i < kConcurrentWrites; ++i) {
                cleanUp.remove(concurrentKey(thread, i));
            }
        }
        cleanUp.commit();
        SettingsStore::flush();
    }

    // ---- log-in / log-out cycles
    QWidget window;
    window.resize(1024, 748);
    QPointer<loginViewController> form = new loginViewController(&window);
    form->setGeometry(0, 0, 1024, 748);
    window.show();

    std::vector<quint64> tapWrites;
    std::vector<double> longestLoginWrite; // ms, each log-in with the shell's first loads
    std::vector<double> rss;
    QPointer<HomeViewController> shell;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        if (!waitFor([&form] { return form && !LoadRoad::isShielded(form) && !form->listId.isEmpty(); })) {
            std::fprintf(stderr, "cycle %d: the login form did not get its networks\n", cycle);
            return 1;
        }
        form->userName->setText(QStringLiteral("1001"));
        form->password->setText(QStringLiteral("123456"));
        form->getLatn();
        form->didSelectRow(0);
        SettingsStore::longestWriteNsecs(true);
        const quint64 before = SettingsStore::writeCount();
        const QPointer<HomeViewController> previous = shell;
        ShellShowWatch watch;
        watch.previous = previous;
        qApp->installEventFilter(&watch);
        form->login_button->click();
        // The new shell takes the place of the one the form lies on.
        const auto newShell = [&window, &previous]() -> HomeViewController* {
            for (HomeViewController* candidate : window.findChildren<HomeViewController*>()) {
                if (candidate != previous && candidate->isVisible()) {
                    return candidate;
                }
            }
            return nullptr;
        };
        if (!waitFor([&newShell] { return newShell() != nullptr; })) {
            std::fprintf(stderr, "cycle %d: no shell after the log-in\n", cycle);
            return 1;
        }
        shell = newShell();
        qApp->removeEventFilter(&watch);
        tapWrites.push_back(watch.writesAtShow - before);
        settle(kSettleMs);
        longestLoginWrite.push_back(static_cast<double>(SettingsStore::longestWriteNsecs()) / 1e6);
        rss.push_back(residentMiB());

        shell->Canceled();
        if (!AlertPresenter::current() || !AlertPresenter::current()->pressButton(QStringLiteral("确定"))) {
            std::fprintf(stderr, "cycle %d: no log-out alert\n", cycle);
            return 1;
        }
        form = shell->loginView();
    }
    const quint64 mostWrites = *std::max_element(tapWrites.begin(), tapWrites.end());
    std::printf("settings writes from a log-in tap to the shell: at most %llu (first cycle %llu)\n",
                static_cast<unsigned long long>(mostWrites),
                static_cast<unsigned long long>(tapWrites.front()));
    std::printf("longest settings write of a log-in (the tap to the shell and its first loads): median "
                "%.3f ms, longest %.3f ms, %lld of %d over 16 ms\n",
                median(longestLoginWrite), longest(longestLoginWrite),
                static_cast<long long>(std::count_if(longestLoginWrite.begin(), longestLoginWrite.end(),
                                                     [](double ms) { return ms > 16.0; })),
                kCycles);
    std::printf("resident memory after log-in 1: %.1f MiB, 10: %.1f MiB, 25: %.1f MiB, %d: %.1f MiB; "
                "growth from the first %.1f %%\n",
                rss.front(), rss.at(9), rss.at(24), kCycles, rss.back(),
                100.0 * (rss.back() / rss.front() - 1.0));
    return 0;
}
