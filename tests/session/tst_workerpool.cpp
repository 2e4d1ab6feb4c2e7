#include "PoolBlocker.h"
#include "TestEnvironment.h"

#include "core/ApplicationGlobal.h"
#include "core/PhotoUpload.h"
#include "core/Request.h"
#include "platform/HttpClient.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/WorkerPool.h"
#include "platform/map/GisService.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonValue>
#include <QMutex>
#include <QProcess>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr char kQuitWithWork[] = "--quit-with-work";
constexpr char kQuitWithWrites[] = "--quit-with-writes";
constexpr char kQuitWithSlowEnd[] = "--quit-with-slow-end";
// How long the paused load of `--quit-with-slow-end` takes to end once the quit has cut its pause
// short, holding a lock meanwhile: a thread that a busy machine leaves waiting for a processor.
constexpr int kSlowEndMs = 1000;
constexpr int kQueuedBeyondCap = 3; // loads that wait for a thread when the child quits
constexpr int kQueuedWrites = 2;    // sends that wait for a thread when the child quits

// The queue is read first: a thread takes work from it and counts itself busy
// in one step, so an empty queue and then no busy thread is idle indeed (read
// the other way round, work taken between the two reads looks idle).
bool poolIdle() {
    return WorkerPool::queuedCount() == 0 && WorkerPool::busyCount() == 0;
}

Request listRequest() {
    return Request(QLatin1StringView("JSONData"), QStringLiteral("sType=ios"))
        .arg(QLatin1StringView("queryType"), QStringLiteral("qLatn"));
}

Request writeRequest(int n) {
    return Request(QLatin1StringView("JSONData"), QStringLiteral("sType=ios&queryType=AProblem"))
        .arg(QLatin1StringView("problemDesc"), QString::number(n));
}

QStringList writesReceived(FakeServer& server) {
    QStringList received;
    for (const FakeServer::Request& request : server.requests(QStringLiteral("JSONData"))) {
        if (request.param(QStringLiteral("queryType")) == QLatin1String("AProblem")) {
            received.append(request.param(QStringLiteral("problemDesc")));
        }
    }
    received.sort();
    return received;
}

// A server of the test's own on a loopback port, for what the sample server
// does not do: it answers a load with "[]" and keeps the connection open for
// the next request, and reads a write (any POST, or a GET whose query is
// queryType=AProblem) whole, records it and then answers it, closes the
// connection without a word, or sends one byte and closes; or closes without a
// word only a connection that carried an earlier request (a server restarted
// after it acted on the write, a middlebox that cut an idle link). It may do
// the last to loads too: then every connection answers only its first request.
class WriteServer {
public:
    enum class OnWrite { Answer, Close, OneByteThenClose, CloseKeptConnection };
    enum class OnLoad { Answer, CloseKeptConnection };

    explicit WriteServer(OnWrite whatToDo, OnLoad whatToDoWithLoads = OnLoad::Answer)
        : onWrite(whatToDo), onLoad(whatToDoWithLoads) {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::listen(listener, 64) == 0 &&
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port = ntohs(address.sin_port);
            acceptor = std::thread([this] { acceptAll(); });
        }
    }
    ~WriteServer() {
        ::shutdown(listener, SHUT_RDWR); // wakes the acceptor
        if (acceptor.joinable()) {
            acceptor.join();
        }
        {
            std::lock_guard<std::mutex> locker(lock);
            for (const int fd : open) {
                ::shutdown(fd, SHUT_RDWR); // wakes the connections' threads
            }
        }
        for (std::thread& connection : connections) {
            connection.join();
        }
        ::close(listener);
    }
    WriteServer(const WriteServer&) = delete;
    WriteServer& operator=(const WriteServer&) = delete;

    QByteArray origin() const { return "http://127.0.0.1:" + QByteArray::number(port); }
    int connectionCount() {
        std::lock_guard<std::mutex> locker(lock);
        return accepted;
    }
    // The writes read whole, each as its request line and the size of its body.
    QList<QByteArray> writes() {
        std::lock_guard<std::mutex> locker(lock);
        return received;
    }
    // The request lines of the loads answered, in the order of their answers.
    QList<QByteArray> loadsAnswered() {
        std::lock_guard<std::mutex> locker(lock);
        return answeredLoads;
    }

private:
    void acceptAll() {
        for (;;) {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                return;
            }
            std::lock_guard<std::mutex> locker(lock);
            ++accepted;
            open.push_back(fd);
            connections.emplace_back([this, fd] { serve(fd); });
        }
    }
    void serve(int fd) {
        QByteArray buffer;
        char chunk[16384];
        bool keep = true;
        int requests = 0;
        while (keep) {
            const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
            qsizetype bodySize = 0;
            if (headerEnd >= 0) {
                for (const QByteArray& line : buffer.left(headerEnd).split('\n')) {
                    if (line.toLower().startsWith("content-length:")) {
                        bodySize = line.mid(15).trimmed().toLongLong();
                    }
                }
            }
            if (headerEnd < 0 || buffer.size() < headerEnd + 4 + bodySize) {
                const ssize_t got = ::recv(fd, chunk, sizeof(chunk), 0);
                if (got <= 0) {
                    break;
                }
                buffer.append(chunk, got);
                continue;
            }
            const QByteArray requestLine = buffer.left(buffer.indexOf("\r\n"));
            buffer.remove(0, headerEnd + 4 + bodySize);
            const bool write = requestLine.startsWith("POST ") || requestLine.contains("queryType=AProblem");
            if (write) {
                std::lock_guard<std::mutex> locker(lock);
                received.append(requestLine + " body " + QByteArray::number(bodySize));
            }
            static const QByteArray answer =
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n[]";
            const bool kept = ++requests > 1;
            const bool answered =
                write ? onWrite == OnWrite::Answer || (onWrite == OnWrite::CloseKeptConnection && !kept)
                      : onLoad == OnLoad::Answer || !kept;
            if (answered) {
                if (!write) {
                    std::lock_guard<std::mutex> locker(lock);
                    answeredLoads.append(requestLine);
                }
                keep = ::send(fd, answer.constData(), answer.size(), MSG_NOSIGNAL) == answer.size();
            } else {
                if (onWrite == OnWrite::OneByteThenClose) {
                    ::send(fd, "H", 1, MSG_NOSIGNAL);
                }
                keep = false;
            }
        }
        std::lock_guard<std::mutex> locker(lock);
        open.erase(std::find(open.begin(), open.end(), fd));
        ::close(fd);
    }

    const OnWrite onWrite;
    const OnLoad onLoad;
    int listener = -1;
    quint16 port = 0;
    std::thread acceptor;
    std::mutex lock;
    std::vector<std::thread> connections;
    std::vector<int> open;
    int accepted = 0;
    QList<QByteArray> received;
    QList<QByteArray> answeredLoads;
};

// Runs `work` on the worker pool, queued as a load or as a write, and answers
// whether it ended (within 20 s).
bool onPool(const std::function<void()>& work, bool write = false) {
    auto ended = std::make_shared<std::atomic<bool>>(false);
    auto task = [work, ended] {
        work();
        *ended = true;
    };
    if (write) {
        WorkerPool::runWrite(task);
    } else {
        WorkerPool::run(task);
    }
    return QTest::qWaitFor([ended] { return ended->load(); }, 20000);
}

// A loopback port that takes connections and never answers: a fetch from it
// waits until it is stopped.
class SilentPort {
public:
    SilentPort() {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ready = ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                ::listen(listener, 4096) == 0 &&
                ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        url = "http://127.0.0.1:" + QByteArray::number(ntohs(address.sin_port)) + "/tile.png";
    }
    ~SilentPort() { ::close(listener); }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    bool ready = false;
    QByteArray url;

private:
    int listener = -1;
};

// Fetches from the port, all stopped at once at a moment that moves through the
// first few hundred microseconds of their transfers with each round: stopped
// while its connection is being made, a transfer's socket may be closed by the
// transfer library itself instead of through the close callback. Answers
// whether they all ended (within 10 s).
bool stopFetches(const SilentPort& port, int atOnce, int round) {
    auto ticket = std::make_shared<WorkTicket>();
    auto ended = std::make_shared<std::atomic<int>>(0);
    for (int i = 0; i < atOnce; ++i) {
        WorkerPool::run(
            [url = port.url, ended] {
                HttpClient::get(url);
                ++*ended;
            },
            ticket, [ended] { ++*ended; });
    }
    QThread::usleep(static_cast<unsigned long>(5 * (round % 60)));
    ticket->stop();
    QElapsedTimer ending;
    ending.start();
    while (*ended < atOnce && ending.elapsed() < 10000) {
        QThread::usleep(200);
    }
    return *ended == atOnce;
}

// The descriptors the process has open.
int openDescriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// The pool's threads the process still has (they name themselves).
int poolThreadsAlive() {
    int alive = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "quendra-worker") {
            ++alive;
        }
    }
    return alive;
}

// Thread-local state whose clean-up at the thread's end takes a while, as a
// library's (the transfer library's crypto state) may.
struct SlowThreadEnd {
    void touch() {}
    ~SlowThreadEnd() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }
};
thread_local SlowThreadEnd slowThreadEnd;

// The child of the quit tests: a screen whose loads fill the pool, all but one
// against a silent server (they read the session and the settings as every
// request does) and one in a described pause, with more loads waiting for a
// thread, and with `--quit-with-writes` sends waiting behind them; with
// `--quit-with-slow-end` the paused load ends kSlowEndMs after the quit cut its
// pause short, holding a lock of the process meanwhile. It says
// "ready" once the pool is full, quits when its parent writes a line and says on
// its way out how long the quit took, how many loads started, how many sends
// were answered and how many of the pool's threads are left.
int quitWithWork(int argc, char* argv[], bool writes, bool slowEnd) {
    auto app = std::make_unique<QApplication>(argc, argv);
    Pause::setScale(1);
    std::atomic<int> started{0};
    std::atomic<int> answered{0};
    auto screen = std::make_unique<QWidget>();
    for (int i = 0; i < WorkerPool::kThreads + kQueuedBeyondCap; ++i) {
        const bool pause = i == WorkerPool::kThreads - 1;
        LoadRoad::start(
            screen.get(), QStringLiteral("load %1").arg(i),
            [&started, pause, slowEnd] {
                ++started;
                if (pause) {
                    slowThreadEnd.touch();
                    Pause::sleepOnWorker(10);
                    if (slowEnd) {
                        static QMutex held; // destroyed with the process's other statics
                        const QMutexLocker locker(&held);
                        std::this_thread::sleep_for(std::chrono::milliseconds(kSlowEndMs));
                    }
                    return QJsonValue();
                }
                return ApplicationGlobal().getInfo(listRequest());
            },
            [](const QJsonValue&) {});
    }
    for (int i = 0; writes && i < kQueuedWrites; ++i) {
        LoadRoad::send(
            screen.get(), QStringLiteral("write"),
            [&answered, i] {
                const QJsonValue reply = ApplicationGlobal().getInfo(writeRequest(i));
                answered += reply.isUndefined() ? 0 : 1;
                return reply;
            },
            [](const QJsonValue&) {});
    }
    QTimer full;
    QObject::connect(&full, &QTimer::timeout, [&full, &started] {
        if (started == WorkerPool::kThreads) {
            full.stop();
            printf("ready\n");
            fflush(stdout);
        }
    });
    full.start(10);
    QElapsedTimer quitting;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, app.get(), [&quitting] {
        quitting.start();
        QCoreApplication::quit();
    });
    const int status = app->exec();
    screen.reset();
    app.reset();
    // Up to here: what the application itself does to quit, without the
    // sanitizers' own work at the process's exit.
    printf("quit %lld ms started %d answered %d left %d\n", static_cast<long long>(quitting.elapsed()),
           started.load(), answered.load(), poolThreadsAlive());
    fflush(stdout);
    return status;
}

// Runs the child above until its pool is full and the server holds the
// requests of its silent loads, quits it and answers its last line split at
// blanks: "quit <n> ms started <n> answered <n> left <n>" (empty on a failure).
QList<QByteArray> quitChild(FakeServer& server, const char* mode, QByteArray* errors) {
    QProcess child;
    // The quit is timed, not the leak scan a sanitized build runs at every exit.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode)});
    if (!child.waitForStarted()) {
        return {};
    }
    const int silentLoads = WorkerPool::kThreads - 1; // the last thread pauses
    const bool full = QTest::qWaitFor(
        [&] {
            return child.canReadLine() &&
                   server.requests(QStringLiteral("JSONData")).size() - writesReceived(server).size() ==
                       silentLoads;
        },
        60000);
    if (!full || child.readLine().trimmed() != "ready") {
        child.kill();
        child.waitForFinished();
        return {};
    }
    child.write("quit\n");
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        child.kill();
        child.waitForFinished();
        return {};
    }
    *errors = child.readAllStandardError();
    return child.readAllStandardOutput().trimmed().split(' ');
}
} // namespace

// The worker pool behind the load road: its cap, work that is no longer wanted,
// and the application's quit with work in flight.
class WorkerPoolTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        env.reset();
        QTRY_VERIFY(poolIdle());
        WorkerPool::resetFigures();
    }
    void cleanup() { env.checkIgnoredParameters(); }

    // Work queued behind a full pool never starts once its screen is gone, a
    // newer load of its kind started, or the load was cancelled; the screen's
    // loading state and input shield end all the same.
    void unwantedWork_neverStarts_data() {
        QTest::addColumn<QString>("why");
        QTest::newRow("screen closed") << "closed";
        QTest::newRow("newer load of the kind") << "newer";
        QTest::newRow("cancelled") << "cancelled";
    }
    void unwantedWork_neverStarts() {
        QFETCH(QString, why);
        auto screen = std::make_unique<QWidget>();
        std::atomic<bool> staleRan{false};
        int staleDone = 0;
        QString newerDone;
        {
            PoolBlocker blocker;
            LoadRoad::start(
                screen.get(), QStringLiteral("page"),
                [&staleRan] {
                    staleRan = true;
                    return QString("stale");
                },
                [&staleDone](const QString&) { ++staleDone; }, LoadRoad::Shield::Input);
            QVERIFY(LoadRoad::isShielded(screen.get()));
            if (why == QLatin1String("closed")) {
                screen.reset();
            } else if (why == QLatin1String("newer")) {
                LoadRoad::start(
                    screen.get(), QStringLiteral("page"), [] { return QString("newer"); },
                    [&newerDone](const QString& result) { newerDone = result; });
            } else {
                LoadRoad::cancel(screen.get(), QStringLiteral("page"));
            }
        }
        QTRY_VERIFY(poolIdle());
        QTRY_VERIFY(!screen || !LoadRoad::isLoading(screen.get(), QStringLiteral("page")));
        QVERIFY(!staleRan);
        QCOMPARE(staleDone, 0);
        QCOMPARE(WorkerPool::droppedCount(), 1);
        if (screen) {
            QVERIFY(!LoadRoad::isShielded(screen.get()));
        }
        QCOMPARE(newerDone, why == QLatin1String("newer") ? QStringLiteral("newer") : QString());
    }

    // A send queued behind a full pool runs all the same, once, when its screen
    // went, a newer send or load of its kind started, or its kind was cancelled;
    // only its result is dropped.
    void queuedSend_runsOnceAnyway_data() {
        QTest::addColumn<QString>("why");
        QTest::newRow("screen closed") << "closed";
        QTest::newRow("newer send of the kind") << "newer send";
        QTest::newRow("newer load of the kind") << "newer load";
        QTest::newRow("cancelled") << "cancelled";
    }
    void queuedSend_runsOnceAnyway() {
        QFETCH(QString, why);
        auto screen = std::make_unique<QWidget>();
        std::atomic<int> ran{0};
        QStringList done;
        {
            PoolBlocker blocker;
            LoadRoad::send(
                screen.get(), QStringLiteral("submit"),
                [&ran] {
                    ++ran;
                    return QStringLiteral("older");
                },
                [&done](const QString& result) { done.append(result); }, LoadRoad::Shield::BusyLayer);
            if (why == QLatin1String("closed")) {
                screen.reset();
            } else if (why == QLatin1String("newer send")) {
                LoadRoad::send(
                    screen.get(), QStringLiteral("submit"), [] { return QStringLiteral("newer"); },
                    [&done](const QString& result) { done.append(result); });
            } else if (why == QLatin1String("newer load")) {
                LoadRoad::start(
                    screen.get(), QStringLiteral("submit"), [] { return QStringLiteral("newer"); },
                    [&done](const QString& result) { done.append(result); });
            } else {
                LoadRoad::cancel(screen.get(), QStringLiteral("submit"));
            }
        }
        QTRY_VERIFY(poolIdle() && WorkerPool::writesPending() == 0);
        QTRY_VERIFY(!screen || !LoadRoad::isLoading(screen.get(), QStringLiteral("submit")));
        QCOMPARE(ran.load(), 1);
        QCOMPARE(WorkerPool::droppedCount(), 0);
        QCOMPARE(done, why.startsWith(QLatin1String("newer")) ? QStringList{"newer"} : QStringList());
        if (screen) {
            QVERIFY(!LoadRoad::isShielded(screen.get()));
        }
    }

    // Three loads for every thread all finish, never more than the cap at once.
    void manyLoads_stayUnderTheCap() {
        QWidget screen;
        constexpr int kLoads = 3 * WorkerPool::kThreads;
        int done = 0;
        for (int i = 0; i < kLoads; ++i) {
            LoadRoad::start(
                &screen, QStringLiteral("load %1").arg(i),
                [] {
                    QThread::msleep(30);
                    return 0;
                },
                [&done](int) { ++done; });
        }
        QTRY_COMPARE(done, kLoads);
        QCOMPARE(WorkerPool::peakBusyCount(), WorkerPool::kThreads);
        QVERIFY(WorkerPool::threadCount() <= WorkerPool::kThreads);
    }

    // Map work takes at most its lane of the pool, however much of it waits: a screen's load
    // passes it in the queue and runs at once; the map work runs as the lane frees.
    void mapLane_leavesThreadsForTheScreens() {
        struct Gate {
            std::mutex lock;
            std::condition_variable opened;
            bool open = false;
        };
        auto gate = std::make_shared<Gate>();
        const auto open = [gate] {
            {
                std::lock_guard<std::mutex> locker(gate->lock);
                gate->open = true;
            }
            gate->opened.notify_all();
        };
        // The map work ends however the test does.
        const std::unique_ptr<void, std::function<void(void*)>> opensAtEnd(gate.get(),
                                                                           [open](void*) { open(); });
        auto mapRan = std::make_shared<std::atomic<int>>(0);
        constexpr int kMapWork = WorkerPool::kThreads + 2;
        for (int i = 0; i < kMapWork; ++i) {
            WorkerPool::run(
                [gate, mapRan] {
                    ++*mapRan;
                    std::unique_lock<std::mutex> locker(gate->lock);
                    gate->opened.wait(locker, [&gate] { return gate->open; });
                },
                {}, {}, WorkerPool::Lane::Map);
        }
        QTRY_COMPARE(WorkerPool::mapBusyCount(), WorkerPool::kMapLaneThreads);
        QTest::qWait(50);
        QCOMPARE(mapRan->load(), WorkerPool::kMapLaneThreads);

        QWidget screen;
        int done = 0;
        for (int i = 0; i < WorkerPool::kThreads - WorkerPool::kMapLaneThreads; ++i) {
            LoadRoad::start(
                &screen, QStringLiteral("load %1").arg(i), [] { return 1; }, [&done](int) { ++done; });
        }
        QTRY_COMPARE_WITH_TIMEOUT(done, WorkerPool::kThreads - WorkerPool::kMapLaneThreads, 1000);
        QCOMPARE(mapRan->load(), WorkerPool::kMapLaneThreads);

        open();
        QTRY_COMPARE(mapRan->load(), kMapWork);
        QTRY_VERIFY(poolIdle());
        QCOMPARE(WorkerPool::peakMapBusyCount(), WorkerPool::kMapLaneThreads);
        QVERIFY(WorkerPool::threadCount() <= WorkerPool::kThreads);
    }

    // Work queued from several threads at once, screen and map work mixed, all runs, each piece
    // once: none is left in the queue with every thread asleep, whatever order the wake-ups come in.
    void workFromManyThreads_allRunsOnce() {
        constexpr int kProducers = 4;
        constexpr int kEach = 2000;
        auto ran = std::make_shared<std::vector<std::atomic<int>>>(kProducers * kEach);
        std::vector<std::thread> producers;
        for (int p = 0; p < kProducers; ++p) {
            producers.emplace_back([p, ran] {
                for (int i = 0; i < kEach; ++i) {
                    const int id = p * kEach + i;
                    const bool map = i % 3 == 0;
                    WorkerPool::run(
                        [ran, id, map] {
                            if (map && id % 97 == 0) {
                                std::this_thread::sleep_for(std::chrono::microseconds(500)); // holds the lane
                            }
                            ++(*ran)[id];
                        },
                        {}, {}, map ? WorkerPool::Lane::Map : WorkerPool::Lane::Screen);
                    if (i % 25 == 24) {
                        std::this_thread::sleep_for(std::chrono::microseconds(300)); // threads fall asleep
                    }
                }
            });
        }
        for (std::thread& producer : producers) {
            producer.join();
        }
        QTRY_VERIFY_WITH_TIMEOUT(poolIdle() && WorkerPool::queuedCount() == 0, 20000);
        int missing = 0;
        int twice = 0;
        for (const std::atomic<int>& count : *ran) {
            missing += count.load() == 0;
            twice += count.load() > 1;
        }
        QCOMPARE(missing, 0);
        QCOMPARE(twice, 0);

        // Then, one at a time with every thread asleep, each piece of work wakes a thread.
        for (int i = 0; i < 50; ++i) {
            QTRY_VERIFY(poolIdle());
            QTest::qWait(5); // the thread that ended the last work is back waiting
            auto done = std::make_shared<std::atomic<bool>>(false);
            WorkerPool::run([done] { *done = true; }, {}, {},
                            i % 2 ? WorkerPool::Lane::Map : WorkerPool::Lane::Screen);
            QTRY_VERIFY_WITH_TIMEOUT(done->load(), 2000);
        }
    }

    // A transfer nobody waits for any more ends at once instead of holding its thread until the
    // server answers: the load was cancelled, its screen went, or a newer load of its kind
    // started. A send (a request that changes something on the server) runs to its end instead.
    void unwantedTransfer_stops_data() {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("why");
        QTest::addColumn<bool>("stops");
        QTest::newRow("load cancelled") << false << "cancelled" << true;
        QTest::newRow("load, screen closed") << false << "closed" << true;
        QTest::newRow("load, newer load of the kind") << false << "newer" << true;
        QTest::newRow("send cancelled") << true << "cancelled" << false;
        QTest::newRow("send, screen closed") << true << "closed" << false;
        QTest::newRow("send, newer send of the kind") << true << "newer" << false;
    }
    void unwantedTransfer_stops() {
        QFETCH(bool, sent);
        QFETCH(QString, why);
        QFETCH(bool, stops);
        constexpr int kAnswerMs = 1500;
        env.server().setDelay(QStringLiteral("JSONData"), QStringLiteral("qLatn"), kAnswerMs);
        auto screen = std::make_unique<QWidget>();
        // Both ends of the transfer on one clock, which the test reads too.
        struct Outcome {
            QElapsedTimer clock;
            std::atomic<qint64> began{-1};
            std::atomic<qint64> ended{-1};
            std::atomic<bool> answered{false};
        };
        const auto outcome = std::make_shared<Outcome>();
        outcome->clock.start();
        const auto work = [outcome] {
            outcome->began = outcome->clock.elapsed();
            outcome->answered = !ApplicationGlobal().getInfo(listRequest()).isUndefined();
            outcome->ended = outcome->clock.elapsed();
            return 0;
        };
        const auto launch = [sent, &screen](auto task) {
            if (sent) {
                LoadRoad::send(screen.get(), QStringLiteral("page"), task, [](int) {});
            } else {
                LoadRoad::start(screen.get(), QStringLiteral("page"), task, [](int) {});
            }
        };
        launch(work);
        QTRY_COMPARE(int(env.server().requests(QStringLiteral("JSONData")).size()), 1);
        const qint64 left = outcome->clock.elapsed();
        if (why == QLatin1String("cancelled")) {
            LoadRoad::cancel(screen.get(), QStringLiteral("page"));
        } else if (why == QLatin1String("closed")) {
            screen.reset();
        } else {
            launch([] { return 1; });
        }
        QTRY_VERIFY_WITH_TIMEOUT(outcome->ended >= 0, 10000);
        if (stops) {
            QVERIFY2(outcome->ended - left < 500, QByteArray::number(outcome->ended - left));
            QVERIFY(!outcome->answered);
        } else {
            QVERIFY2(outcome->ended - outcome->began >= kAnswerMs,
                     QByteArray::number(outcome->ended - outcome->began));
            QVERIFY(outcome->answered);
        }
        QTRY_VERIFY(poolIdle());
    }

    // A write reaches the server once, whatever becomes of its connection. A
    // load first leaves a connection open to the server; the transfer library
    // would send a request again by itself on a new connection when such a kept
    // connection closes before the first byte of its answer, so a write never
    // rides on it. The server reads each write whole and then answers it, or
    // closes without an answer, or after one byte: the write arrives once and
    // the screen is told what became of it. Loads still share one connection.
    void write_reachesTheServerOnce_data() {
        QTest::addColumn<bool>("post");
        QTest::addColumn<int>("onWrite");
        QTest::addColumn<bool>("succeeds");
        const auto answer = int(WriteServer::OnWrite::Answer);
        const auto close = int(WriteServer::OnWrite::Close);
        const auto oneByte = int(WriteServer::OnWrite::OneByteThenClose);
        const auto keptClosed = int(WriteServer::OnWrite::CloseKeptConnection);
        QTest::newRow("GET write, answered") << false << answer << true;
        QTest::newRow("GET write, closed without an answer") << false << close << false;
        QTest::newRow("GET write, closed after one byte") << false << oneByte << false;
        QTest::newRow("GET write, closed on a kept connection") << false << keptClosed << true;
        QTest::newRow("photo post, answered") << true << answer << true;
        QTest::newRow("photo post, closed without an answer") << true << close << false;
        QTest::newRow("photo post, closed after one byte") << true << oneByte << false;
        QTest::newRow("photo post, closed on a kept connection") << true << keptClosed << true;
    }
    void write_reachesTheServerOnce() {
        QFETCH(bool, post);
        QFETCH(int, onWrite);
        QFETCH(bool, succeeds);
        WriteServer server{WriteServer::OnWrite(onWrite)};
        qputenv("QUENDRA_SERVER_URL", server.origin() + "/app/");
        qputenv("QUENDRA_UPLOAD_URL", server.origin() + "/appup/");
        const auto restore = qScopeGuard([this] {
            qputenv("QUENDRA_SERVER_URL", env.baseUrl().toUtf8());
            qputenv("QUENDRA_UPLOAD_URL", "http://" + env.server().hostAndPort().toUtf8() + "/appup/");
        });
        QImage photo(64, 48, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        const QString photoName = PhotoUpload::preparePair(photo);
        QVERIFY(!photoName.isEmpty());
        QWidget screen;
        int loaded = 0;
        const auto load = [&screen, &loaded] {
            LoadRoad::start(
                &screen, QStringLiteral("page"), [] { return ApplicationGlobal().getInfo(listRequest()); },
                [&loaded](const QJsonValue& reply) { loaded += reply.isArray() ? 1 : 0; });
        };
        load();
        QTRY_COMPARE(loaded, 1);
        load();
        QTRY_COMPARE(loaded, 2);
        QCOMPARE(server.connectionCount(), 1); // the second load took the first one's connection

        std::optional<bool> told;
        if (post) {
            LoadRoad::send(
                &screen, QStringLiteral("submit"), [photoName] { return PhotoUpload::post(photoName, "nj"); },
                [&told](const HttpResponse& response) { told = response.ok; });
        } else {
            LoadRoad::send(
                &screen, QStringLiteral("submit"),
                [] { return ApplicationGlobal().getInfo(writeRequest(1)); },
                [&told](const QJsonValue& reply) { told = !reply.isUndefined(); });
        }
        QTRY_VERIFY_WITH_TIMEOUT(told.has_value(), 20000);
        QCOMPARE(server.writes().size(), 1);
        QCOMPARE(*told, succeeds);
        if (post) {
            QVERIFY2(server.writes().constFirst().startsWith("POST /appup/uploadHttpServlet?newName=" +
                                                             photoName.toUtf8()),
                     server.writes().constFirst());
        }
        // A load after it still finds the connection the loads kept.
        load();
        QTRY_COMPARE(loaded, 3);
        QCOMPARE(server.connectionCount(), 2);
        QTRY_VERIFY(poolIdle() && WorkerPool::writesPending() == 0);
    }

    // Asking for the grid map's token is a multipart post that changes nothing on
    // the server: it rides the connection a load kept, and the loads after it
    // still find that connection. A photo post is a write and gets a connection of
    // its own, and so does the token post when it is sent by work queued as a write.
    void readOnlyPost_ridesTheKeptConnection() {
        WriteServer server{WriteServer::OnWrite::Answer};
        qputenv("QUENDRA_UPLOAD_URL", server.origin() + "/appup/");
        const auto restore = qScopeGuard([this] {
            qputenv("QUENDRA_UPLOAD_URL", "http://" + env.server().hostAndPort().toUtf8() + "/appup/");
        });
        QImage photo(64, 48, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        const QString photoName = PhotoUpload::preparePair(photo);
        QVERIFY(!photoName.isEmpty());
        const QByteArray loadUrl = server.origin() + "/app/JSONData?queryType=qLatn";
        const GisCredential credential{QStringLiteral("gis"), QStringLiteral("secret"),
                                       QString::fromUtf8(server.origin() + "/gis/tokens")};
        std::atomic<int> loaded{0};
        const auto load = [&loaded, loadUrl] { loaded += HttpClient::get(loadUrl).ok ? 1 : 0; };
        const auto askToken = [credential] { GisService::requestToken(credential); };

        QVERIFY(onPool(load));
        QVERIFY(onPool(askToken));
        QVERIFY(onPool(load));
        QCOMPARE(server.connectionCount(), 1);
        std::atomic<bool> posted{false};
        QVERIFY(onPool([&posted, photoName] { posted = PhotoUpload::post(photoName, "nj").ok; }));
        QVERIFY(posted);
        QCOMPARE(server.connectionCount(), 2);
        QVERIFY(onPool(askToken, true));
        QCOMPARE(server.connectionCount(), 3);
        QVERIFY(onPool(load));
        QCOMPARE(server.connectionCount(), 3);
        QCOMPARE(loaded.load(), 3);
        const QList<QByteArray> posts = server.writes();
        QCOMPARE(posts.size(), 3);
        QVERIFY2(posts.at(0).startsWith("POST /gis/tokens ") && posts.at(2).startsWith("POST /gis/tokens "),
                 posts.join(" | "));
        QVERIFY2(posts.at(1).startsWith("POST /appup/uploadHttpServlet?newName=" + photoName.toUtf8()),
                 posts.at(1));
    }

    // Against a server that answers only the first request on each connection and
    // closes the next one's without a word, every load after the first finds its
    // kept connection dead and is sent again on a new one, however many times that
    // happened before to the same kept handle: each load is answered once and
    // none fails.
    void load_isSentAgainWheneverItsKeptConnectionWasDead() {
        WriteServer server{WriteServer::OnWrite::Answer, WriteServer::OnLoad::CloseKeptConnection};
        constexpr int kLoads = 100;
        const QByteArray path = "/app/JSONData?queryType=qLatn&n=";
        QStringList failures;
        QVERIFY(onPool([&failures, &server, path] {
            for (int i = 0; i < kLoads; ++i) {
                const HttpResponse response = HttpClient::get(server.origin() + path + QByteArray::number(i));
                if (!response.ok) {
                    failures.append(QStringLiteral("load %1: %2").arg(i).arg(response.error));
                }
            }
        }));
        QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 failed; %2")
                                                    .arg(failures.size())
                                                    .arg(failures.join(QStringLiteral("; ")))));
        QList<QByteArray> expected;
        for (int i = 0; i < kLoads; ++i) {
            expected.append("GET " + path + QByteArray::number(i) + " HTTP/1.1");
        }
        QCOMPARE(server.loadsAnswered(), expected);
        QCOMPARE(server.connectionCount(), kLoads); // one for the first load, then one more for each resend
    }

    // Loads stopped while their connections are being made (a screen closed, a
    // map panned on) leave no descriptor behind, whether the transfer library
    // closed their sockets through us or by itself.
    void stoppedTransfers_leaveNoDescriptor() {
        SilentPort port;
        QVERIFY(port.ready);
        HttpClient::closeIdleConnections();
        const int before = openDescriptors();
        for (int round = 0; round < 300; ++round) {
            QVERIFY2(stopFetches(port, WorkerPool::kThreads - 1, round), qPrintable(QString::number(round)));
        }
        HttpClient::closeIdleConnections();
        QVERIFY2(openDescriptors() <= before,
                 qPrintable(QStringLiteral("%1 before, %2 after").arg(before).arg(openDescriptors())));
    }

    // Several loads stopped at once while their connections are being made shut
    // down and close their own sockets only, never another socket that took a
    // number they had: requests on other threads, each opening a connection of
    // its own meanwhile (photo posts to the sample server, whose side of each
    // connection is a socket of this process too), all succeed.
    void stoppedTransfers_neverCloseAnotherSocket() {
        SilentPort port;
        QVERIFY(port.ready);
        const QByteArray uploadUrl =
            "http://" + env.server().hostAndPort().toUtf8() +
            "/appup/uploadHttpServlet?newName=qorl1.jpg&filePath=upload/nj/dWorkDiary";
        const QList<HttpFormPart> parts{{QStringLiteral("qorl1.jpg"), QByteArray(2000, 'p'),
                                         QStringLiteral("qorl1.jpg"), QStringLiteral("image/jpeg")}};
        std::atomic<bool> over{false};
        std::atomic<int> posted{0};
        std::mutex lock;
        QStringList failures;
        std::vector<std::thread> bystanders;
        for (int i = 0; i < 3; ++i) {
            bystanders.emplace_back([&] {
                while (!over) {
                    const HttpResponse response = HttpClient::postMultipart(uploadUrl, parts);
                    ++posted;
                    if (!response.ok) {
                        std::lock_guard<std::mutex> locker(lock);
                        failures.append(response.error);
                    }
                }
            });
        }
        int round = 0;
        while (round < 400 && stopFetches(port, WorkerPool::kThreads - 1, round)) {
            ++round;
        }
        over = true;
        for (std::thread& bystander : bystanders) {
            bystander.join();
        }
        QVERIFY2(round == 400, qPrintable(QStringLiteral("round %1: the fetches did not end").arg(round)));
        QVERIFY(posted > 0);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
    }

    // With the pool full of requests to a silent server, more loads waiting and
    // a described pause under way, the application quits within a second or two,
    // cleanly: what waited never starts, and no worker runs on while the process
    // tears down, not even one that takes a while to end once stopped (as a thread
    // that a busy machine keeps waiting for a processor does): the quit waits for
    // it. The bound is far below what waiting for the pause (10 s) or the server
    // (60 s) would take.
    void quit_withWorkInFlight_data() {
        QTest::addColumn<bool>("slowEnd");
        QTest::newRow("work ends at once") << false;
        QTest::newRow("work slow to end") << true;
    }
    void quit_withWorkInFlight() {
        QFETCH(bool, slowEnd);
        env.server().setFault(QStringLiteral("JSONData"), QStringLiteral("qLatn"), FakeServer::Fault::Silent);
        QByteArray errors;
        const QList<QByteArray> said =
            quitChild(env.server(), slowEnd ? kQuitWithSlowEnd : kQuitWithWork, &errors);
        QCOMPARE(said.size(), 9); // "quit <n> ms started <n> answered <n> left <n>"
        QVERIFY2(said.at(1).toInt() < (slowEnd ? kSlowEndMs : 0) + 2000, said.at(1));
        if (slowEnd) {
            QVERIFY2(said.at(1).toInt() >= kSlowEndMs, said.at(1));
        }
        QCOMPARE(said.at(4).toInt(), WorkerPool::kThreads);
        // Every thread has ended, its thread-local clean-up too, before the process's exit
        // handlers tear the libraries down.
        QCOMPARE(said.at(8).toInt(), 0);
        QVERIFY2(!errors.contains("QMutex") && !errors.contains("still running"), errors);
        QCOMPARE(int(env.server().requests(QStringLiteral("JSONData")).size()), WorkerPool::kThreads - 1);
    }

    // Sends still waiting for a thread when the application quits reach the
    // server, each once, while the loads that hold the pool are stopped; the quit
    // waits for them no longer than they take, and for a silent server no longer
    // than its limit for writes.
    void quit_letsWaitingSendsReachTheServer_data() {
        QTest::addColumn<bool>("silent");
        QTest::newRow("sends answered") << false;
        QTest::newRow("server silent to the sends") << true;
    }
    void quit_letsWaitingSendsReachTheServer() {
        QFETCH(bool, silent);
        env.server().setFault(QStringLiteral("JSONData"), QStringLiteral("qLatn"), FakeServer::Fault::Silent);
        if (silent) {
            env.server().setFault(QStringLiteral("JSONData"), QStringLiteral("AProblem"),
                                  FakeServer::Fault::Silent);
        } else {
            env.server().setDelay(QStringLiteral("JSONData"), QStringLiteral("AProblem"), 200);
        }
        QByteArray errors;
        const QList<QByteArray> said = quitChild(env.server(), kQuitWithWrites, &errors);
        QCOMPARE(said.size(), 9);
        QCOMPARE(said.at(4).toInt(), WorkerPool::kThreads);
        QCOMPARE(said.at(8).toInt(), 0);
        QCOMPARE(writesReceived(env.server()), (QStringList{"0", "1"}));
        const int quitMs = said.at(1).toInt();
        if (silent) {
            QCOMPARE(said.at(6).toInt(), 0);
            QVERIFY2(quitMs >= WorkerPool::kQuitWriteWaitMs && quitMs < WorkerPool::kQuitWriteWaitMs + 2000,
                     said.at(1));
            QVERIFY2(errors.contains("writes unsent at quit"), errors);
        } else {
            QCOMPARE(said.at(6).toInt(), kQueuedWrites);
            QVERIFY2(quitMs < WorkerPool::kQuitWriteWaitMs, said.at(1));
            QVERIFY2(!errors.contains("writes unsent"), errors);
        }
        QVERIFY2(!errors.contains("QMutex") && !errors.contains("still running"), errors);
    }

private:
    TestEnvironment env;
};

// QTEST_MAIN leaves no room for the child's own entry point.
int main(int argc, char* argv[]) {
    if (argc > 1 && qstrcmp(argv[1], kQuitWithWork) == 0) {
        return quitWithWork(argc, argv, false, false);
    }
    if (argc > 1 && qstrcmp(argv[1], kQuitWithWrites) == 0) {
        return quitWithWork(argc, argv, true, false);
    }
    if (argc > 1 && qstrcmp(argv[1], kQuitWithSlowEnd) == 0) {
        return quitWithWork(argc, argv, false, true);
    }
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    WorkerPoolTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_workerpool.moc"
