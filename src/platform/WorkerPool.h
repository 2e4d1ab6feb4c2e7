#pragma once

#include <atomic>
#include <functional>
#include <memory>

// The bounded set of worker threads that every load, every asynchronous HTTP
// call and every other piece of background work runs on. Work waits in a queue
// while all threads are busy; a thread is started only when work waits and
// fewer than kThreads exist, so the pool never holds more than kThreads.
//
// Work may carry a ticket. A ticket that is dropped before its work starts
// keeps the work from starting (the pool runs the work's `dropped` step
// instead, so that whoever waits for it hears that it ended); a ticket that is
// stopped also stops the HTTP transfers its running work makes.
//
// Map traffic (tiles, a dynamic map's picture, an address lookup) runs in a
// lane of its own: at most kMapLaneThreads of the threads run it at once, and
// other work passes it in the queue, so a screen's own requests never wait
// behind map services that are slow or silent.
//
// Work that changes something on the server (a write: a submit, a claim, an
// upload) carries no ticket and is queued with runWrite(): nothing but the
// application's quit keeps it from starting.
//
// When the application quits the pool forgets the other work still waiting and
// stops its transfers at once. Writes still waiting or running are given up to
// kQuitWriteWaitMs in all to reach the server, on the threads the pool has; what
// is still unsent then is forgotten and its transfers stop too. Then the pool
// waits for the running work to end (at most kQuitWaitMs) and joins its
// threads, so that no worker (nor its thread-local clean-up) runs while the
// process tears down its objects and libraries.
class WorkTicket {
public:
    // Work not started yet never starts; running work finishes.
    void drop() noexcept { droppedFlag.store(true); }
    // Dropped, and the running work's transfers stop at once.
    void stop();
    bool dropped() const noexcept { return droppedFlag.load(); }
    bool stopped() const noexcept { return stoppedFlag.load(); }
    const std::atomic<bool>* stopFlag() const noexcept { return &stoppedFlag; }

private:
    std::atomic<bool> droppedFlag{false};
    std::atomic<bool> stoppedFlag{false};
};

using Ticket = std::shared_ptr<WorkTicket>;

namespace WorkerPool {

// The app is used over slow mobile links (a few hundred kbit/s, round trips of
// several hundred milliseconds), where the radio link and not the device is the
// limit: more transfers at once only split the same bandwidth, so every answer
// comes later, and each extra connection pays its own handshake. Four lets a
// screen's page, its counters or a dashboard's four panels travel together,
// while a fast scroll or a map's tiles queue behind them instead of opening
// dozens of connections.
inline constexpr int kThreads = 4;

// Threads that map traffic may hold at once; the others stay free for the screens.
inline constexpr int kMapLaneThreads = 2;
static_assert(kMapLaneThreads < kThreads);

enum class Lane { Screen, Map };

// Longest time the application's quit waits for running work, in milliseconds, once
// its transfers were stopped and its pauses cut short. Such work ends as soon as its
// thread gets a processor again, which on a busy machine can take several hundred
// milliseconds; a worker let go sooner would run on while the process tears down the
// objects and libraries it uses (a lock it holds destroyed under it). The wait ends
// as soon as the work does, so only work that is truly stuck makes the quit this long.
inline constexpr int kQuitWaitMs = 3000;

// Longest time the application's quit gives the writes still waiting or running
// to reach the server before it stops them, in milliseconds. Long enough for a
// request or two on a slow mobile link; a silent server holds the quit no longer.
inline constexpr int kQuitWriteWaitMs = 5000;

using Task = std::function<void()>;

// Queues `work` for a pool thread. With a ticket, `dropped` runs in its place
// when the ticket was dropped before the work could start. Once the application
// quits, nothing more starts, neither `work` nor `dropped`.
void run(Task work, Ticket ticket = {}, Task dropped = {}, Lane lane = Lane::Screen);

// Queues a write: work that sends something to the server which must arrive
// once the user's action was taken. It is never dropped and runs on the screen
// lane; the application's quit waits for it up to kQuitWriteWaitMs.
void runWrite(Task work);

// Makes the pool's threads now, on the calling thread, so that work queued later never waits for
// a thread to be made. Making a thread waits while any thread of the process loads a library (the
// transfer library takes tens of milliseconds), so a screen whose loads would start the pool calls
// this first, while nothing is being loaded. Does nothing once the threads exist or the pool is closed.
void warmUp();

// The ticket of the work running on the calling thread (none outside the pool).
const WorkTicket* currentTicket();

// The calling thread runs a write (work queued with runWrite): its transfers go
// on connections of their own, which the transfer library never sends twice.
bool runningWrite();

// Set once the application's quit stops the transfers of the calling thread's
// work: at once for most work, once the quit stops waiting for the writes for a
// write. Transfers watch it.
const std::atomic<bool>& quitting();

// Called on quit after new work is refused and before the pool waits for the
// running work: the HTTP client stops its transfers here.
void onQuit(std::function<void()> hook);
// Called, on the stopping thread, when a ticket is stopped: the HTTP client
// wakes the transfers of stopped work here.
void onStop(std::function<void()> hook);

// Blocks the calling worker for `ms` milliseconds, less when the application quits.
void sleep(int ms);

// Ends the pool's work as a quitting application does (see above); answers
// whether every running work ended in time: the writes within `writeWaitMs`, all
// work within `waitMs` after. Called by the application's quit on its own.
bool shutDown(int waitMs = kQuitWaitMs, int writeWaitMs = kQuitWriteWaitMs);

// Figures for tests and benches.
int threadCount();      // threads the pool has made (never more than kThreads)
int busyCount();        // threads running work now
int mapBusyCount();     // threads running map-lane work now
int peakMapBusyCount(); // most threads running map-lane work at once since the last reset
int peakBusyCount();    // most threads running work at once since the last reset
int queuedCount();      // work waiting for a thread
int droppedCount();     // work whose ticket was dropped before it started, since the last reset
int startedCount();     // work that started, since the process began
int writesPending();    // writes waiting or running now
void resetFigures();

} // namespace WorkerPool
