#pragma once

#include "platform/WorkerPool.h"
#include "platform/map/TileMath.h"

#include <QCache>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

// The tiles of one map service, for every map view that draws them. A view
// says which tiles it shows (want()); the store answers from memory at once and
// fetches the others on the worker pool, from the disk cache when they are
// there and from the service otherwise, and says when each one arrived. A tile
// that leaves the view before its fetch started never starts, and one whose
// transfer runs is stopped. A tile that could not be had is asked for again a
// little later, while it is still wanted; it never raises an error.
//
// Memory holds at most kMemoryTiles decoded tiles (the ones drawn least
// recently go first); the disk cache lies under QStandardPaths::CacheLocation,
// one folder per service, and keeps what the service sent.
//
// GUI thread only (the fetches run on the pool and hand their tiles back).
class TileStore : public QObject {
    Q_OBJECT
public:
    static constexpr int kMemoryTiles = 192; // about 48 MB of decoded tiles
    static constexpr int kFetchesAtOnce = 3; // the pool keeps a thread for the screens' own requests
    static constexpr int kRetryMs = 5000;    // a tile that failed is asked for again after this

    explicit TileStore(QObject* parent = nullptr);
    ~TileStore() override;

    // A URL with "{z}", "{x}" and "{y}". A new template forgets the tiles of the old one.
    void setUrlTemplate(const QString& urlTemplate);
    QString urlTemplate() const { return templateText; }

    // The tile when it is in memory (it then counts as drawn now); a null image otherwise.
    QImage tile(const TileId& tile);
    bool contains(const TileId& tile) const;

    // The tiles shown now, the most wanted first. Tiles in memory need nothing;
    // the others are fetched in this order, and fetches of tiles no longer in
    // the list are cancelled.
    void want(const QList<TileId>& tiles);

    // Fetches queued or running.
    int pendingCount() const { return int(queued.size() + running.size()); }
    int memoryCount() const { return cache.size(); }
    // The folder the disk cache of a service lies in.
    static QString diskFolder(const QString& urlTemplate);

signals:
    void tileReady(const TileId& tile);

private:
    struct Fetch {
        quint64 generation;
        const WorkTicket* ticket; // compared only, never followed
    };
    void startFetches();
    void arrived(const TileId& tile, const QImage& image, const Fetch& fetch);

    QString templateText;
    QString folder;
    quint64 generation = 0; // a new template makes earlier fetches stale
    QCache<TileId, QImage> cache;
    QList<TileId> queued;                // wanted and not started, in order
    QHash<TileId, Ticket> running;       // started, by tile
    QHash<TileId, QElapsedTimer> failed; // when each failed tile failed
    QList<TileId> lastWanted;
    QTimer retry;
};
