#include "platform/BackgroundThread.h"

#include <QCoreApplication>

#include <memory>
#include <thread>

#ifdef Q_OS_LINUX
#include <pthread.h>
#include <sched.h>
#endif

namespace {
struct Worker {
    std::thread thread;
    void join() {
        if (thread.joinable()) {
            thread.join();
        }
    }
    ~Worker() { join(); }
};
} // namespace

bool BackgroundThread::start(std::function<void()> work) {
    auto* app = QCoreApplication::instance();
    if (!app || !work) {
        return false;
    }
    auto worker = std::make_shared<Worker>();
    worker->thread = std::thread([work = std::move(work)] {
        yieldOnWake();
        work();
    });
    // The connection holds the worker: it is joined when the loop ends, or when the application
    // object takes the connection with it.
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [worker] { worker->join(); });
    return true;
}

void BackgroundThread::yieldOnWake() {
#ifdef Q_OS_LINUX
    // The batch class keeps the thread's share and only gives up the preemption at wake-up.
    const sched_param none{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &none);
#endif
}
