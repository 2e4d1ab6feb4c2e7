#include "platform/map/TileStore.h"

#include "platform/HandOver.h"
#include "platform/HttpClient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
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

struct Fetched {
    QImage image;
    QByteArray body;  // what the service sent, for the disk cache; empty when the disk had the tile
    bool cut = false; // bytes of the tile came, and its transfer ended before the tile was whole
};

// How often a transfer under way tells the store that its bytes still come.
constexpr qint64 kProgressNoteMs = 250;

std::atomic<int> tileLimitSeconds{TileStore::kTileSeconds};
std::atomic<int> tellLimitMs{TileStore::kTellAfterMs};

// Runs on a pool thread: the disk cache first, then the service. A tile that
// makes no progress for `stallSeconds` is given up; one that keeps coming, however
// slowly, may take a request's whole time limit, and is cut there. `progress` is
// called as its bytes come, at most once every kProgressNoteMs.
Fetched fetchTile(const QString& url, const QString& file, int stallSeconds,
                  const std::function<void()>& progress) {
    QImage image;
    if (!file.isEmpty()) {
        QFile cached(file);
        if (cached.open(QIODevice::ReadOnly)) {
            image.loadFromData(cached.readAll());
        }
    }
    if (!image.isNull()) {
        return {forDrawing(image), {}};
    }
    QByteArray body;
    QElapsedTimer sinceNote;
    HttpDownload how;
    how.stallSeconds = std::min(stallSeconds, HttpClient::stallSeconds());
    how.received = [&body, &sinceNote, &progress](const char* data, qint64 size, qint64) {
        body.append(data, size);
        if (size > 0 && (!sinceNote.isValid() || sinceNote.elapsed() >= kProgressNoteMs)) {
            sinceNote.start();
            progress();
        }
        return true;
    };
    const HttpResponse response = HttpClient::download(url.toUtf8(), how);
    if (!response.ok) {
        return {QImage(), QByteArray(), !body.isEmpty()};
    }
    if (!image.loadFromData(body)) {
        return {};
    }
    return {forDrawing(image), body};
}

// Runs on a pool thread: keeps a tile the store took. A cache needs no sync of the
// disk: the tile is written under a name of this thread's own and renamed over the
// tile's, so a reader finds the whole tile or none. What a crash or a power cut
// may still leave (a short or empty file) does not decode and is fetched again.
void keepOnDisk(const QString& file, const QByteArray& body) {
    if (!QDir().mkpath(QFileInfo(file).path())) {
        return;
    }
    const QString partial = file + QStringLiteral(".part%1").arg(quintptr(QThread::currentThreadId()), 0, 16);
    QFile out(partial);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return;
    }
    const bool written = out.write(body) == body.size();
    out.close();
    // rename(2) replaces a tile already there in one step, which QFile::rename refuses to do.
    if (!written || out.error() != QFileDevice::NoError ||
        std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(file).constData()) != 0) {
        QFile::remove(partial);
    }
}

// Stops the fetches of several tiles at once. Every one is dropped before any is
// stopped: a stopped transfer frees its thread of the map lane at once, and that
// thread must not find another of these tiles still waiting and send it.
void stopTogether(const QList<Ticket>& tickets) {
    for (const Ticket& ticket : tickets) {
        ticket->drop();
    }
    for (const Ticket& ticket : tickets) {
        ticket->stop();
    }
}

} // namespace

TileStore::TileStore(QObject* parent) : QObject(parent), cache(kMemoryTiles) {
    retry.setSingleShot(true);
    connect(&retry, &QTimer::timeout, this, [this] { want(lastWanted); });
    missingTooLong.setSingleShot(true);
    connect(&missingTooLong, &QTimer::timeout, this, &TileStore::tellFailing);
}

int TileStore::tileSeconds() {
    return tileLimitSeconds.load();
}

int TileStore::tellAfterMs() {
    return tellLimitMs.load();
}

void TileStore::setTimeLimits(int tileSeconds, int tellAfterMs) {
    tileLimitSeconds = tileSeconds > 0 ? tileSeconds : kTileSeconds;
    tellLimitMs = tellAfterMs > 0 ? tellAfterMs : kTellAfterMs;
}

TileStore::~TileStore() {
    stopTogether(running.values());
}

QString TileStore::diskFolder(const QString& urlTemplate) {
    const QByteArray key = QCryptographicHash::hash(urlTemplate.toUtf8(), QCryptographicHash::Sha1).toHex();
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty()) {
        return QString();
    }
    return base + QStringLiteral("/tiles/") + QString::fromLatin1(key.left(16));
}

int TileStore::retryDelayMs(int failures) {
    if (failures <= 0) {
        return 0;
    }
    const int doublings = std::min(failures - 1, 16);
    return int(std::min<qint64>(qint64(kRetryMs) << doublings, kMaxRetryMs));
}

int TileStore::retryDelayFor(const TileId& tile) const {
    const auto failure = failed.constFind(tile);
    return failure == failed.cend() ? -1 : retryDelayMs(failure->count);
}

void TileStore::setUrlTemplate(const QString& urlTemplate, const QString& cacheName) {
    if (urlTemplate == templateText) {
        return;
    }
    stopTogether(running.values());
    running.clear();
    queued.clear();
    failed.clear();
    failuresInARow = 0;
    toldFailing = false;
    cutSinceLastTile = false;
    retry.stop();
    missingTooLong.stop();
    ++generation;
    templateText = urlTemplate;
    const QString key = cacheName.isEmpty() ? urlTemplate : cacheName;
    if (key != cacheKey) {
        cache.clear();
        cacheKey = key;
        folder = urlTemplate.isEmpty() ? QString() : diskFolder(key);
    }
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
    QList<Ticket> leaving;
    for (auto it = running.begin(); it != running.end();) {
        if (!wanted.contains(it.key())) {
            leaving.append(it.value());
            it = running.erase(it);
        } else {
            ++it;
        }
    }
    stopTogether(leaving);
    queued.clear();
    for (const TileId& tile : tiles) {
        if (templateText.isEmpty() || cache.contains(tile) || running.contains(tile) ||
            queued.contains(tile)) {
            continue;
        }
        const auto failure = failed.constFind(tile);
        if (failure != failed.cend() && failure->since.elapsed() < retryDelayMs(failure->count)) {
            continue;
        }
        queued.append(tile);
    }
    scheduleRetry();
    watchMissing();
    startFetches();
}

// A map that stays grey says so even when its service neither answers nor fails
// fast enough for a run of failures: the watch runs while a wanted tile is
// missing, and a tile that arrives, or bytes of one still under way, start it anew.
void TileStore::watchMissing() {
    const bool missing =
        !templateText.isEmpty() && std::any_of(lastWanted.cbegin(), lastWanted.cend(),
                                               [this](const TileId& tile) { return !cache.contains(tile); });
    if (!missing) {
        missingTooLong.stop();
    } else if (!missingTooLong.isActive()) {
        missingTooLong.start(tellAfterMs());
    }
}

void TileStore::tellFailing() {
    if (!toldFailing) {
        toldFailing = true;
        emit keepsFailing();
    }
}

// The retry wakes when the first failed tile still wanted is due again.
void TileStore::scheduleRetry() {
    const QSet<TileId> wanted(lastWanted.cbegin(), lastWanted.cend());
    qint64 soonest = -1;
    for (auto it = failed.cbegin(); it != failed.cend(); ++it) {
        if (!wanted.contains(it.key()) || running.contains(it.key()) || queued.contains(it.key())) {
            continue;
        }
        const qint64 due = std::max<qint64>(0, retryDelayMs(it->count) - it->since.elapsed());
        soonest = soonest < 0 ? due : std::min(soonest, due);
    }
    if (soonest < 0) {
        retry.stop();
    } else if (!retry.isActive() || retry.remainingTime() > soonest) {
        retry.start(int(soonest));
    }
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
        const int stallSeconds = tileSeconds();
        WorkerPool::run(
            [guard, tile, url, file, mine, stallSeconds] {
                const auto progress = [guard, tile, mine] {
                    handOver(guard, [tile, mine](TileStore* store) { store->progressed(tile, mine); });
                };
                const Fetched fetched = fetchTile(url, file, stallSeconds, progress);
                handOver(guard, [tile, fetched, file, mine](TileStore* store) {
                    store->arrived(tile, fetched.image, fetched.cut, mine);
                    // Only a tile the store took goes to the disk: one of an old address never does.
                    if (mine.generation == store->generation && !fetched.image.isNull() &&
                        !fetched.body.isEmpty() && !file.isEmpty()) {
                        WorkerPool::run([file, body = fetched.body] { keepOnDisk(file, body); }, {}, {},
                                        WorkerPool::Lane::Map);
                    }
                });
            },
            ticket,
            [guard, tile, mine] {
                handOver(guard,
                         [tile, mine](TileStore* store) { store->arrived(tile, QImage(), false, mine); });
            },
            WorkerPool::Lane::Map);
    }
}

// Bytes of a wanted tile came: the link is slow, not silent. Once a tile was cut off
// with part of it there, bytes prove nothing until a whole tile arrives.
void TileStore::progressed(const TileId& tile, const Fetch& fetch) {
    if (fetch.generation != generation || cutSinceLastTile) {
        return;
    }
    const auto current = running.constFind(tile);
    if (current != running.cend() && current->get() == fetch.ticket && missingTooLong.isActive()) {
        missingTooLong.start(tellAfterMs());
    }
}

void TileStore::arrived(const TileId& tile, const QImage& image, bool cut, const Fetch& fetch) {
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
        failuresInARow = 0;
        toldFailing = false;
        cutSinceLastTile = false;
        cache.insert(tile, new QImage(image));
        missingTooLong.stop();
        watchMissing();
        emit tileReady(tile);
    } else if (stillWanted) {
        // Nothing came (no answer, not an image): an empty square until the retry,
        // which waits longer each time the tile fails again.
        Failure& failure = failed[tile];
        failure.since.start();
        ++failure.count;
        // A tile cut off part-way, by a request's overall limit on a link too slow to finish one in
        // time, or by a connection that broke: the bytes of the tiles still coming no longer keep
        // the grey-map watch back, so a map that will never show is told within that watch.
        if (cut) {
            cutSinceLastTile = true;
        }
        scheduleRetry();
        if (++failuresInARow >= kFailuresToTell) {
            tellFailing();
        }
    }
    startFetches();
}
