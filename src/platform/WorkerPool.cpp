#include "platform/WorkerPool.h"

#include "platform/BackgroundThread.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

Q_LOGGING_CATEGORY(lcWorkers, "quendra.workers")

namespace {

struct Item {
    WorkerPool::Task work;
    Ticket ticket;
    WorkerPool::Task dropped;
    WorkerPool::Lane lane = WorkerPool::Lane::Screen;
    bool write = false;
};

// The pool's state is made once and never destroyed: a thread that is still
// inside its work when the process ends must not find it gone.
struct State {
    std::mutex lock;
    std::condition_variable wake;  // work queued, or the pool closed
    std::condition_variable idle;  // a running work ended
    std::condition_variable pause; // the application quits (ends sleeps early)
    std::deque<Item> queue;
    int threads = 0;
    int busy = 0;
    int peak = 0;
    int mapBusy = 0;
    int mapPeak = 0;
    int droppedBeforeStart = 0;
    int started = 0;
    int writes = 0;                        // waiting or running
    std::vector<Ticket> running;           // the tickets of the work running now
    std::vector<std::thread> workers;      // every thread made, joined or let go at quit
    std::vector<std::thread::id> returned; // threads that left serve() once the pool closed
    bool closed = false;
    std::atomic<bool> quitting{false};       // the transfers of all but the writes stop
    std::atomic<bool> writesQuitting{false}; // the writes' transfers stop too
    std::atomic<bool> hooked{false};
    std::mutex hooksLock;
    std::vector<std::function<void()>> hooks;
    std::vector<std::function<void()>> stopHooks;
};

State& state() {
    static State* const created = new State;
    return *created;
}

void runHooks(std::vector<std::function<void()>> State::*which) {
    State& s = state();
    std::vector<std::function<void()>> hooks;
    {
        std::lock_guard<std::mutex> locker(s.hooksLock);
        hooks = s.*which;
    }
    for (const auto& hook : hooks) {
        hook();
    }
}

thread_local const WorkTicket* runningTicket = nullptr;
thread_local bool runsWrite = false;

// The first work a free thread may take: anything but map work while the map
// lane is full. Map work whose ticket was dropped only runs its short `dropped`
// step, so it never waits for the lane.
std::deque<Item>::iterator nextRunnable(State& s) {
    const bool laneFull = s.mapBusy >= WorkerPool::kMapLaneThreads;
    return std::find_if(s.queue.begin(), s.queue.end(), [laneFull](const Item& item) {
        return !laneFull || item.lane != WorkerPool::Lane::Map || (item.ticket && item.ticket->dropped());
    });
}

void serve() {
    BackgroundThread::yieldOnWake();
    // Named so that a stack dump or a test tells the pool's threads from the rest.
    pthread_setname_np(pthread_self(), "quendra-worker");
    State& s = state();
    for (;;) {
        Item item;
        bool mapWork = false;
        {
            std::unique_lock<std::mutex> locker(s.lock);
            s.wake.wait(locker, [&s] { return s.closed || nextRunnable(s) != s.queue.end(); });
            // Once the pool is closed only writes are left in the queue; they still run.
            const auto next = nextRunnable(s);
            if (next == s.queue.end()) {
                s.returned.push_back(std::this_thread::get_id());
                s.idle.notify_all();
                return;
            }
            item = std::move(*next);
            s.queue.erase(next);
            ++s.busy;
            s.peak = std::max(s.peak, s.busy);
            if (item.ticket) {
                s.running.push_back(item.ticket);
            }
            mapWork = item.lane == WorkerPool::Lane::Map && !(item.ticket && item.ticket->dropped());
            if (mapWork) {
                ++s.mapBusy;
                s.mapPeak = std::max(s.mapPeak, s.mapBusy);
            }
        }
        if (item.ticket && item.ticket->dropped()) {
            {
                std::lock_guard<std::mutex> locker(s.lock);
                ++s.droppedBeforeStart;
            }
            if (item.dropped) {
                item.dropped();
            }
        } else {
            {
                std::lock_guard<std::mutex> locker(s.lock);
                ++s.started;
            }
            runningTicket = item.ticket.get();
            runsWrite = item.write;
            item.work();
            runsWrite = false;
            runningTicket = nullptr;
        }
        const bool wrote = item.write;
        const Ticket ticket = std::move(item.ticket);
        item = Item(); // what the work captured goes before the pool counts it as ended
        {
            std::lock_guard<std::mutex> locker(s.lock);
            if (ticket) {
                s.running.erase(std::find(s.running.begin(), s.running.end(), ticket));
            }
            --s.busy;
            if (wrote) {
                --s.writes;
            }
            if (mapWork) {
                --s.mapBusy;
            }
        }
        if (mapWork) {
            s.wake.notify_all(); // map work waiting for the lane may start now
        }
        s.idle.notify_all();
    }
}

// The application's quit ends the pool: when its event loop ends, and at the
// latest when the application object goes (tests end without a quit).
void watchApplication() {
    State& s = state();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || s.hooked.exchange(true)) {
        return;
    }
    QObject::connect(app, &QCoreApplication::aboutToQuit, [] { WorkerPool::shutDown(); });
    qAddPostRoutine([] { WorkerPool::shutDown(); });
}

} // namespace

void WorkTicket::stop() {
    droppedFlag.store(true);
    if (!stoppedFlag.exchange(true)) {
        runHooks(&State::stopHooks);
        // Map work waiting for the lane may now run its short dropped step at once.
        state().wake.notify_all();
    }
}

namespace {

void enqueue(Item item) {
    watchApplication();
    State& s = state();
    {
        std::lock_guard<std::mutex> locker(s.lock);
        if (s.closed) {
            return;
        }
        if (item.write) {
            ++s.writes;
        }
        s.queue.push_back(std::move(item));
        const int idleThreads = s.threads - s.busy;
        if (idleThreads < static_cast<int>(s.queue.size()) && s.threads < WorkerPool::kThreads) {
            ++s.threads;
            s.workers.emplace_back(serve);
        }
    }
    // One waiting thread for one piece of work: it takes the first work it may (a screen's passes
    // map work waiting for the lane; a map lane that frees wakes every thread). Waking them all
    // would make the next enqueue wait, in the condition variable, until every woken thread has
    // run: the GUI thread queueing a page's loads one after another stalled there.
    s.wake.notify_one();
}

} // namespace

void WorkerPool::run(Task work, Ticket ticket, Task dropped, Lane lane) {
    enqueue(Item{std::move(work), std::move(ticket), std::move(dropped), lane, false});
}

void WorkerPool::runWrite(Task work) {
    enqueue(Item{std::move(work), {}, {}, Lane::Screen, true});
}

void WorkerPool::warmUp() {
    watchApplication();
    State& s = state();
    std::lock_guard<std::mutex> locker(s.lock);
    while (!s.closed && s.threads < kThreads) {
        ++s.threads;
        s.workers.emplace_back(serve);
    }
}

const WorkTicket* WorkerPool::currentTicket() {
    return runningTicket;
}

bool WorkerPool::runningWrite() {
    return runsWrite;
}

const std::atomic<bool>& WorkerPool::quitting() {
    return runsWrite ? state().writesQuitting : state().quitting;
}

void WorkerPool::onQuit(std::function<void()> hook) {
    State& s = state();
    std::lock_guard<std::mutex> locker(s.hooksLock);
    s.hooks.push_back(std::move(hook));
}

void WorkerPool::onStop(std::function<void()> hook) {
    State& s = state();
    std::lock_guard<std::mutex> locker(s.hooksLock);
    s.stopHooks.push_back(std::move(hook));
}

void WorkerPool::sleep(int ms) {
    if (ms <= 0) {
        return;
    }
    State& s = state();
    const std::atomic<bool>& quit = quitting();
    std::unique_lock<std::mutex> locker(s.lock);
    s.pause.wait_for(locker, std::chrono::milliseconds(ms), [&quit] { return quit.load(); });
}

bool WorkerPool::shutDown(int waitMs, int writeWaitMs) {
    State& s = state();
    std::deque<Item> forgotten;
    bool writesLeft = false;
    std::vector<Ticket> running;
    {
        std::lock_guard<std::mutex> locker(s.lock);
        s.closed = true;
        s.quitting.store(true);
        // The writes stay in the queue; whatever else waits never starts.
        std::deque<Item> writes;
        for (Item& item : s.queue) {
            (item.write ? writes : forgotten).push_back(std::move(item));
        }
        s.queue.swap(writes);
        writesLeft = s.writes > 0;
        running = s.running;
    }
    s.wake.notify_all();
    s.pause.notify_all();
    forgotten.clear();
    bool writesEnded = true;
    if (writesLeft) {
        // Shutting every connection down now would cut the writes' own: the
        // transfers of the other running work are stopped one by one (work without
        // a ticket sees the quit at its next progress check), and the writes go on.
        for (const Ticket& ticket : running) {
            ticket->stop();
        }
        std::unique_lock<std::mutex> locker(s.lock);
        writesEnded =
            s.idle.wait_for(locker, std::chrono::milliseconds(writeWaitMs), [&s] { return s.writes == 0; });
        if (!writesEnded) {
            s.writes -= static_cast<int>(s.queue.size());
            forgotten.swap(s.queue);
        }
    }
    if (!writesEnded) {
        qCWarning(lcWorkers) << "writes unsent at quit:" << forgotten.size()
                             << "not started, the running ones stopped";
    }
    forgotten.clear();
    {
        std::lock_guard<std::mutex> locker(s.lock);
        s.writesQuitting.store(true);
    }
    s.pause.notify_all();
    runHooks(&State::hooks);
    std::unique_lock<std::mutex> locker(s.lock);
    const bool ended =
        s.idle.wait_for(locker, std::chrono::milliseconds(waitMs), [&s] { return s.busy == 0; });
    if (!ended) {
        qCWarning(lcWorkers) << s.busy << "workers still running at quit";
    }
    // A thread's end still runs code after serve() returns: the thread-local clean-up of the
    // libraries its work used (the transfer library's crypto state). Left detached, that clean-up
    // can run while the process's exit handlers tear the same libraries down. So the threads that
    // are free leave and are joined here; only a thread still stuck in its work is let go.
    const auto idleThreads = [&s] { return static_cast<int>(s.workers.size()) - s.busy; };
    s.idle.wait_for(locker, std::chrono::milliseconds(waitMs),
                    [&] { return static_cast<int>(s.returned.size()) >= idleThreads(); });
    std::vector<std::thread> workers;
    workers.swap(s.workers);
    const std::vector<std::thread::id> returned = s.returned;
    locker.unlock();
    for (std::thread& worker : workers) {
        const bool left = std::find(returned.begin(), returned.end(), worker.get_id()) != returned.end();
        if (left && worker.get_id() != std::this_thread::get_id()) {
            worker.join();
        } else {
            worker.detach();
        }
    }
    return writesEnded && ended;
}

int WorkerPool::threadCount() {
    State& s = state();
    std::lock_guard<std::mutex> locker(s.lock);
    return s.threads;
}

int WorkerPool::busyCount() {
    State& s = state();
    std::lock_guard<std::mutex> locker(s.lock);
    return s.busy;
}

int WorkerPool::mapBusyCount() {
    State& s = state();
    std::lock_guard<std::mutex> locker(s.lock);
    return s.mapBusy;
}

int WorkerPool::peakMapBusyCount() {
    State& s = state();
    std::lock_guard<std::mutex> locker(s.lock);
    return s.mapPeak;
}

int WorkerPool::peakBusyCount() {
    State& s = state();
    std::lock_guard<std::mutex> locker(s.lock);
    return s.peak;
}

int WorkerPool::queuedCount() {
    State& s = state();
    std::lock_guard<std::mutex> locker(s.lock);
    return static_cast<int>(s.queue.size());
}

int WorkerPool::droppedCount() {
    State& s = state();
    std::lock_guard<std::mutex> locker(s.lock);
    return s.droppedBeforeStart;
}

int WorkerPool::startedCount() {
    State& s = state();
    std::lock_guard<std::mutex> locker(s.lock);
    return s.started;
}

int WorkerPool::writesPending() {
    State& s = state();
    std::lock_guard<std::mutex> locker(s.lock);
    return s.writes;
}

void WorkerPool::resetFigures() {
    State& s = state();
    std::lock_guard<std::mutex> locker(s.lock);
    s.peak = s.busy;
    s.mapPeak = s.mapBusy;
    s.droppedBeforeStart = 0;
}
