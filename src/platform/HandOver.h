#pragma once

#include "platform/WorkerPool.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <memory>
#include <utility>

// Loads run on the worker pool and hand their result to the GUI thread. A
// screen may be closed while its load runs, so the hand-over holds the screen by
// a guard that is read on the GUI thread only, and the result is dropped when
// the screen is gone.

// Queues `work` on the worker pool; with a ticket, see WorkerPool::run. The
// work may hold what cannot be copied (a result, a callback).
template <typename Work> void startWorker(Work work, Ticket ticket = {}, WorkerPool::Task dropped = {}) {
    auto held = std::make_shared<Work>(std::move(work));
    WorkerPool::run([held] { (*held)(); }, std::move(ticket), std::move(dropped));
}

// Queues `work` on the worker pool as a write (see WorkerPool::runWrite): it is
// never dropped, whatever becomes of whoever started it.
template <typename Work> void startWrite(Work work) {
    auto held = std::make_shared<Work>(std::move(work));
    WorkerPool::runWrite([held] { (*held)(); });
}

// From any thread: runs fn(screen) on the GUI thread if the screen still exists then.
// The application's quit waits for the pool's running work, so a worker that
// hands over finds the application object; one that ends later drops its result.
template <typename Screen, typename Fn> void handOver(const QPointer<Screen>& screen, Fn fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        return;
    }
    QMetaObject::invokeMethod(
        app,
        [screen, fn = std::move(fn)]() mutable {
            if (screen) {
                fn(screen.data());
            }
        },
        Qt::QueuedConnection);
}
