#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <thread>
#include <utility>

// Loads run on a detached worker thread of their own, one per load, and hand
// their result to the GUI thread. A screen may be closed while its load runs, so
// the hand-over holds the screen by a guard that is read on the GUI thread only,
// and the result is dropped when the screen is gone.

// Starts `work` on a worker thread of its own.
template <typename Work> void startWorker(Work work) {
    std::thread(std::move(work)).detach();
}

// From any thread: runs fn(screen) on the GUI thread if the screen still exists then.
// Nothing waits for the workers at exit, so one may finish after the application
// object is gone; its result is dropped.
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
