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
// transfer runs is stopped. A tile that could not be had is asked for again
// while it is still wanted, first after kRetryMs and then after twice as long
// each time it fails again, up to kMaxRetryMs. A tile whose transfer brings no
// byte for tileSeconds() has failed (a silent service gives up its threads long
// before a request's own stall limit); one whose bytes keep coming, however
// slowly, may take a request's overall limit, and has failed when that cuts it. A
// run of kFailuresToTell failed fetches with no tile between them, or tellAfterMs()
// of missing tiles without a byte of one arriving, is told once (keepsFailing());
// every tile that arrives ends the run, and every tile or part of one that arrives
// starts that watch anew, so a slow but working service is never told. Once a tile
// was cut off part-way, parts of tiles no longer start the watch anew until a whole
// tile arrives: a link too slow to finish any tile is told within tellAfterMs() of
// the first cut. The fetches and
// the disk cache's writes run in the worker pool's map lane, so they never hold
// the threads the screens' own requests need.
//
// A tile that arrives for an address that is no longer the store's (a new
// token, another service) is dropped: neither kept nor drawn.
//
// Memory holds at most kMemoryTiles decoded tiles (the ones drawn least
// recently go first); the disk cache lies under QStandardPaths::CacheLocation,
// one folder per service, and keeps what the service sent.
//
// GUI thread only (the fetches run on the pool and hand their tiles back).
class TileStore : public QObject {
    Q_OBJECT
public:
    static constexpr int kMemoryTiles = 192;   // about 48 MB of decoded tiles
    static constexpr int kFetchesAtOnce = 3;   // the pool keeps a thread for the screens' own requests
    static constexpr int kRetryMs = 5000;      // a tile that failed is asked for again after this
    static constexpr int kMaxRetryMs = 240000; // the longest wait before a failing tile is asked again
    static constexpr int kFailuresToTell = 6;  // failed fetches in a row that make the store say so
    static constexpr int kTileSeconds = 10;    // a tile transfer without a byte this long has failed
    static constexpr int kTellAfterMs = 25000; // missing tiles without one arriving, told after this

    // The limits in force (kTileSeconds and kTellAfterMs unless a test set others); a value <= 0
    // restores the default. Fetches started later use them.
    static int tileSeconds();
    static int tellAfterMs();
    static void setTimeLimits(int tileSeconds, int tellAfterMs);

    explicit TileStore(QObject* parent = nullptr);
    ~TileStore() override;

    // A URL with "{z}", "{x}" and "{y}". A new template forgets the tiles of the old one,
    // unless both name the same cache: an address that carries something that changes
    // while the tiles do not (a service's access token) gives the service's own name.
    void setUrlTemplate(const QString& urlTemplate, const QString& cacheName = QString());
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
    // How long a tile that has failed `failures` times waits before it is asked for again.
    static int retryDelayMs(int failures);
    // The wait before the failed tile is asked for again; -1 when it has not failed.
    int retryDelayFor(const TileId& tile) const;
    int memoryCount() const { return cache.size(); }
    // The folder the disk cache of a service lies in.
    static QString diskFolder(const QString& urlTemplate);

signals:
    void tileReady(const TileId& tile);
    // kFailuresToTell fetches failed in a row, or tiles stayed missing for tellAfterMs() with no byte
    // of one arriving: said once per run of failures.
    void keepsFailing();

private:
    struct Fetch {
        quint64 generation;
        const WorkTicket* ticket; // compared only, never followed
    };
    struct Failure {
        QElapsedTimer since; // the last failure
        int count = 0;
    };
    void startFetches();
    void scheduleRetry();
    void arrived(const TileId& tile, const QImage& image, bool cut, const Fetch& fetch);
    void progressed(const TileId& tile, const Fetch& fetch);
    void watchMissing();
    void tellFailing();

    QString templateText;
    QString cacheKey;
    QString folder;
    quint64 generation = 0; // a new template makes earlier fetches stale
    QCache<TileId, QImage> cache;
    QList<TileId> queued;          // wanted and not started, in order
    QHash<TileId, Ticket> running; // started, by tile
    QHash<TileId, Failure> failed; // the tiles that failed, and how often
    int failuresInARow = 0;
    bool toldFailing = false;
    bool cutSinceLastTile = false; // a tile's transfer ended part-way since the last tile arrived
    QList<TileId> lastWanted;
    QTimer retry;
    QTimer missingTooLong; // runs while wanted tiles are missing and nothing of them arrived
};
