#include "platform/BackgroundThread.h"

#include <QCoreApplication>

#include <memory>
#include <thread>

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
    worker->thread = std::thread(std::move(work));
    // The connection holds the worker: it is joined when the loop ends, or when the application
    // object takes the connection with it.
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [worker] { worker->join(); });
    return true;
}
