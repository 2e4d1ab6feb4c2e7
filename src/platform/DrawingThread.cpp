#include "platform/DrawingThread.h"

#include "platform/BackgroundThread.h"

#include <QCoreApplication>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace {

class Drawer {
public:
    ~Drawer() { join(); }

    std::optional<std::shared_future<QImage>> queue(std::function<QImage()> draw) {
        std::packaged_task<QImage()> task(std::move(draw));
        std::shared_future<QImage> picture = task.get_future().share();
        {
            const std::lock_guard lock(mutex);
            if (closed) {
                return std::nullopt;
            }
            if (!thread.joinable()) {
                try {
                    thread = std::thread([this] { work(); });
                } catch (const std::system_error&) {
                    return std::nullopt;
                }
            }
            tasks.push_back(std::move(task));
            ++unfinished;
        }
        wake.notify_one();
        return picture;
    }

    // Ends the thread once the drawings given are done; later ones are refused.
    void join() {
        {
            const std::lock_guard lock(mutex);
            closed = true;
        }
        wake.notify_one();
        if (thread.joinable()) {
            thread.join();
        }
    }

    int pending() {
        const std::lock_guard lock(mutex);
        return unfinished;
    }

private:
    void work() {
        BackgroundThread::yieldOnWake();
        for (;;) {
            std::packaged_task<QImage()> task;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return closed || !tasks.empty(); });
                if (tasks.empty()) {
                    return;
                }
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            task(); // an exception of the drawing reaches whoever takes the picture
            const std::lock_guard lock(mutex);
            --unfinished;
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::packaged_task<QImage()>> tasks;
    int unfinished = 0;
    bool closed = false;
    std::thread thread;
};

// Made with the first drawing, for the application object of the time.
std::shared_ptr<Drawer>& current() {
    static std::shared_ptr<Drawer> drawer;
    return drawer;
}

// Runs first thing when the application object goes, before the font database goes: the thread's
// own fonts go with it.
void forget() {
    if (const std::shared_ptr<Drawer> drawer = std::exchange(current(), nullptr)) {
        drawer->join();
    }
}

} // namespace

std::optional<std::shared_future<QImage>> DrawingThread::run(std::function<QImage()> draw) {
    auto* app = QCoreApplication::instance();
    if (!app || !draw) {
        return std::nullopt;
    }
    std::shared_ptr<Drawer>& drawer = current();
    if (!drawer) {
        drawer = std::make_shared<Drawer>();
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [held = drawer] { held->join(); });
        // A later application object (a test's next one) gets a thread of its own.
        qAddPostRoutine(forget);
    }
    return drawer->queue(std::move(draw));
}

int DrawingThread::pending() {
    const std::shared_ptr<Drawer>& drawer = current();
    return drawer ? drawer->pending() : 0;
}
