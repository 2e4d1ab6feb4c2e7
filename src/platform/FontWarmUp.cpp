#include "platform/FontWarmUp.h"

#include <QCoreApplication>
#include <QFontDatabase>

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

void FontWarmUp::start() {
    auto* app = QCoreApplication::instance();
    if (!app) {
        return;
    }
    // The font database guards itself; whichever thread asks first fills it.
    auto worker = std::make_shared<Worker>();
    worker->thread = std::thread([] { QFontDatabase::families(); });
    // Joined when the event loop ends, before the application object takes the
    // font database with it.
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [worker] { worker->join(); });
}
