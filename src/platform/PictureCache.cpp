#include "platform/PictureCache.h"

#include "platform/BackgroundThread.h"
#include "platform/ImageResource.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using PictureCache::Picture;

// The kept renderings, shared by every thread. An entry is made by whoever asks first and holds
// the rendering to come, so that a picture is rendered once however many threads ask for it.
struct Store {
    struct Key {
        QString path;
        int width;
        int height;
        bool operator<(const Key& other) const {
            return std::tie(path, width, height) < std::tie(other.path, other.width, other.height);
        }
    };
    std::mutex mutex;
    std::map<Key, std::shared_future<QImage>> pictures;

    static Key keyOf(const Picture& picture) {
        return {picture.path, picture.size.width(), picture.size.height()};
    }
    // The rendering if one is kept or under way; an invalid future when none is.
    std::shared_future<QImage> find(const Picture& picture) {
        const std::lock_guard lock(mutex);
        const auto found = pictures.find(keyOf(picture));
        return found == pictures.end() ? std::shared_future<QImage>() : found->second;
    }
};

Store& store() {
    static Store instance;
    return instance;
}

// The pixmaps made from kept renderings, used on the GUI thread only. They are let go with the
// application object, before the platform that holds their pixels.
std::map<Store::Key, QPixmap>& pixmaps() {
    static std::map<Store::Key, QPixmap> made;
    static const bool letGoAtQuit = [] {
        qAddPostRoutine([] { pixmaps().clear(); });
        return true;
    }();
    Q_UNUSED(letGoAtQuit);
    return made;
}

// Screens waiting for pictures still being rendered, on the GUI thread only. The flag, read by the
// rendering threads, says whether any wait: a thread that finishes a picture then has the GUI thread
// look at them.
struct Waiter {
    Picture picture;
    QPointer<QObject> context;
    std::function<void()> then;
};

std::vector<Waiter>& waiters() {
    static std::vector<Waiter> waiting;
    return waiting;
}

std::atomic<bool> someoneWaits{false};

void runWaiters() {
    std::vector<Waiter> ready;
    std::vector<Waiter>& waiting = waiters();
    for (auto it = waiting.begin(); it != waiting.end();) {
        if (PictureCache::isPrepared({it->picture})) {
            ready.push_back(std::move(*it));
            it = waiting.erase(it);
        } else {
            ++it;
        }
    }
    if (waiting.empty()) {
        someoneWaits.store(false);
    }
    for (Waiter& waiter : ready) {
        if (waiter.context) {
            waiter.then();
        }
    }
}

// The picture drawn from its file. An opaque one is kept without its alpha channel: a pixmap made
// of it then shares its pixels, where one made of an image that only looks opaque is converted, a
// copy of every pixel on the GUI thread.
QImage render(const Picture& picture) {
    QImage image = ImageResource::readFile(picture.path, picture.size);
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_ARGB32) {
        return image;
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255) {
                return image;
            }
        }
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

// Renders a picture whose entry the caller made, and has the GUI thread look at the screens
// waiting for pictures.
void fulfil(std::promise<QImage>& rendering, const Picture& picture) {
    rendering.set_value(render(picture));
    QCoreApplication* application = QCoreApplication::instance();
    if (someoneWaits.load() && application) {
        QMetaObject::invokeMethod(
            application, [] { runWaiters(); }, Qt::QueuedConnection);
    }
}

} // namespace

QImage PictureCache::kept(const Picture& picture) {
    if (picture.path.isEmpty()) {
        return {};
    }
    std::promise<QImage> rendering;
    std::shared_future<QImage> result;
    bool mine = false;
    {
        Store& kept = store();
        const std::lock_guard lock(kept.mutex);
        auto [entry, added] = kept.pictures.try_emplace(Store::keyOf(picture));
        if (added) {
            entry->second = rendering.get_future().share();
        }
        result = entry->second;
        mine = added;
    }
    if (mine) {
        fulfil(rendering, picture);
    }
    return result.get();
}

QPixmap PictureCache::keptPixmap(const Picture& picture) {
    if (picture.path.isEmpty()) {
        return {};
    }
    Q_ASSERT(QCoreApplication::instance() &&
             QThread::currentThread() == QCoreApplication::instance()->thread());
    auto [entry, added] = pixmaps().try_emplace(Store::keyOf(picture));
    if (added) {
        entry->second = QPixmap::fromImage(kept(picture));
    }
    return entry->second;
}

bool PictureCache::holds(const Picture& picture) {
    return store().find(picture).valid();
}

void PictureCache::prepare(const QList<Picture>& pictures) {
    if (!QCoreApplication::instance()) {
        return;
    }
    // The entries are made here, before the worker starts: a screen built right after this call
    // finds its pictures under way (and shows them when they come) instead of rendering its own.
    using Job = std::pair<Picture, std::shared_ptr<std::promise<QImage>>>;
    std::vector<Job> jobs;
    {
        Store& kept = store();
        const std::lock_guard lock(kept.mutex);
        for (const Picture& picture : pictures) {
            if (picture.path.isEmpty()) {
                continue;
            }
            auto [entry, added] = kept.pictures.try_emplace(Store::keyOf(picture));
            if (added) {
                auto rendering = std::make_shared<std::promise<QImage>>();
                entry->second = rendering->get_future().share();
                jobs.emplace_back(picture, std::move(rendering));
            }
        }
    }
    if (jobs.empty()) {
        return;
    }
    // Joined before the application object takes the image plugins and the fonts with it.
    BackgroundThread::start([jobs] {
        for (const Job& job : jobs) {
            fulfil(*job.second, job.first);
        }
    });
}

bool PictureCache::isPrepared(const QList<Picture>& pictures) {
    for (const Picture& picture : pictures) {
        const std::shared_future<QImage> rendering = store().find(picture);
        if (!rendering.valid() || rendering.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            return false;
        }
    }
    return true;
}

bool PictureCache::isRendering(const Picture& picture) {
    return !picture.path.isEmpty() && holds(picture) && !isPrepared({picture});
}

void PictureCache::whenPrepared(const Picture& picture, QObject* context, std::function<void()> then) {
    Q_ASSERT(QCoreApplication::instance() &&
             QThread::currentThread() == QCoreApplication::instance()->thread());
    if (picture.path.isEmpty()) {
        then(); // no file: nothing to wait for
        return;
    }
    if (!holds(picture)) {
        prepare({picture});
    }
    waiters().push_back({picture, context, std::move(then)});
    // Told before looking, so that a rendering that ends in between still has the waiters looked at.
    someoneWaits.store(true);
    if (isPrepared({picture})) {
        runWaiters();
    }
}
