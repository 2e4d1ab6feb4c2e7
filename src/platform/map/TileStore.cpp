#include "platform/map/TileStore.h"

#include "platform/HandOver.h"
#include "platform/HttpClient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <memory>

namespace {

// Tiles drawn straight onto the window without conversion at paint time.
QImage forDrawing(const QImage& image) {
    if (image.isNull()) {
        return image;
    }
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

QString diskPath(const QString& folder, const TileId& tile) {
    return QStringLiteral("%1/%2/%3/%4.tile").arg(folder).arg(tile.zoom).arg(tile.x).arg(tile.y);
}

// Runs on a pool thread: the disk cache first, then the service.
QImage fetchTile(const QString& url, const QString& file) {
    QImage image;
    if (!file.isEmpty()) {
        QFile cached(file);
        if (cached.open(QIODevice::ReadOnly)) {
            image.loadFromData(cached.readAll());
        }
    }
    if (!image.isNull()) {
        return forDrawing(image);
    }
    const HttpResponse response = HttpClient::get(url.toUtf8());
    if (!response.ok || !image.loadFromData(response.body)) {
        return QImage();
    }
    if (!file.isEmpty() && QDir().mkpath(QFileInfo(file).path())) {
        QSaveFile out(file);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(response.body);
            out.commit();
        }
    }
    return forDrawing(image);
}

} // namespace

TileStore::TileStore(QObject* parent) : QObject(parent), cache(kMemoryTiles) {
    retry.setSingleShot(true);
    retry.setInterval(kRetryMs);
    connect(&retry, &QTimer::timeout, this, [this] { want(lastWanted); });
}

TileStore::~TileStore() {
    for (const Ticket& ticket : std::as_const(running)) {
        ticket->stop();
    }
}

QString TileStore::diskFolder(const QString& urlTemplate) {
    const QByteArray key = QCryptographicHash::hash(urlTemplate.toUtf8(), QCryptographicHash::Sha1).toHex();
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty()) {
        return QString();
    }
    return base + QStringLiteral("/tiles/") + QString::fromLatin1(key.left(16));
}

void TileStore::setUrlTemplate(const QString& urlTemplate) {
    if (urlTemplate == templateText) {
        return;
    }
    for (const Ticket& ticket : std::as_const(running)) {
        ticket->stop();
    }
    running.clear();
    queued.clear();
    failed.clear();
    cache.clear();
    ++generation;
    templateText = urlTemplate;
    folder = urlTemplate.isEmpty() ? QString() : diskFolder(urlTemplate);
}

QImage TileStore::tile(const TileId& tile) {
    const QImage* image = cache.object(tile);
    return image ? *image : QImage();
}

bool TileStore::contains(const TileId& tile) const {
    return cache.contains(tile);
}

void TileStore::want(const QList<TileId>& tiles) {
    lastWanted = tiles;
    const QSet<TileId> wanted(tiles.cbegin(), tiles.cend());
    for (auto it = running.begin(); it != running.end();) {
        if (!wanted.contains(it.key())) {
            it.value()->stop();
            it = running.erase(it);
        } else {
            ++it;
        }
    }
    queued.clear();
    bool waitingForRetry = false;
    for (const TileId& tile : tiles) {
        if (templateText.isEmpty() || cache.contains(tile) || running.contains(tile) ||
            queued.contains(tile)) {
            continue;
        }
        const auto failure = failed.constFind(tile);
        if (failure != failed.cend() && failure->elapsed() < kRetryMs) {
            waitingForRetry = true;
            continue;
        }
        queued.append(tile);
    }
    if (waitingForRetry && !retry.isActive()) {
        retry.start();
    }
    startFetches();
}

void TileStore::startFetches() {
    while (running.size() < kFetchesAtOnce && !queued.isEmpty()) {
        const TileId tile = queued.takeFirst();
        auto ticket = std::make_shared<WorkTicket>();
        running.insert(tile, ticket);
        const QPointer<TileStore> guard(this);
        const QString url = TileMath::tileUrl(templateText, tile);
        const QString file = folder.isEmpty() ? QString() : diskPath(folder, tile);
        const Fetch mine{generation, ticket.get()};
        WorkerPool::run(
            [guard, tile, url, file, mine] {
                const QImage image = fetchTile(url, file);
                handOver(guard, [tile, image, mine](TileStore* store) { store->arrived(tile, image, mine); });
            },
            ticket,
            [guard, tile, mine] {
                handOver(guard, [tile, mine](TileStore* store) { store->arrived(tile, QImage(), mine); });
            });
    }
}

void TileStore::arrived(const TileId& tile, const QImage& image, const Fetch& fetch) {
    if (fetch.generation != generation) {
        return;
    }
    // A tile cancelled and wanted again runs a newer fetch; this one only brings its image.
    const auto current = running.constFind(tile);
    const bool stillWanted = current != running.cend() && current->get() == fetch.ticket;
    if (stillWanted) {
        running.erase(current);
    }
    if (!image.isNull()) {
        failed.remove(tile);
        cache.insert(tile, new QImage(image));
        emit tileReady(tile);
    } else if (stillWanted) {
        // Nothing came (no answer, not an image): an empty square until the retry.
        failed[tile].start();
        if (!retry.isActive()) {
            retry.start();
        }
    }
    startFetches();
}
