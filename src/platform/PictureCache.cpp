#include "platform/PictureCache.h"

#include "platform/BackgroundThread.h"
#include "platform/ImageResource.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <tuple>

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
        rendering.set_value(ImageResource::readFile(picture.path, picture.size));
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
    QList<Picture> missing;
    for (const Picture& picture : pictures) {
        if (!picture.path.isEmpty() && !holds(picture) && !missing.contains(picture)) {
            missing.append(picture);
        }
    }
    if (missing.isEmpty()) {
        return;
    }
    // Joined before the application object takes the image plugins and the fonts with it.
    BackgroundThread::start([missing] {
        for (const Picture& picture : missing) {
            kept(picture);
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
