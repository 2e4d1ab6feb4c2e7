/*
 * Keeps one position backend running while at least one caller needs it, and hands its latest fix
 * to any thread. start() counts the users and makes a new backend through the module's factory
 * unless the present one has a fresh fix. The backend's callbacks store the fix or the refusal
 * under the mutex, where lastKnown() and isAvailable() read them. The user count, the backend and
 * the generation have no lock and belong to the GUI thread.
 */
#include "platform/PositionSource.h"

#include "platform/ModuleLoader.h"
#include "platform/PositionBackend.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>

#include <atomic>
#include <memory>

namespace {

Q_LOGGING_CATEGORY(lcPosition, "quendra.position")

constexpr int kFreshMs = 10000;
constexpr char kModuleName[] = "quendra_positioning";

std::atomic<int> freshnessOverride{0};

// The fix and the source's state are read by workers; the source itself lives on the GUI thread.
QMutex lock;
std::optional<GeoPosition> fix;
bool refused = false;
bool haveSource = false;

int users = 0;
std::unique_ptr<PositionBackend> backend;
// Answers of a source made anew carry its generation; those of an older one are dropped.
int generation = 0;

CreatePositionBackend resolveFactory() {
    // Looked up once per process; a null answer is kept too, so later starts do not try again.
    static const auto factory = reinterpret_cast<CreatePositionBackend>(
        ModuleLoader::entry(kModuleName, "QUENDRA_POSITIONING_MODULE", QUENDRA_POSITIONING_MODULE_PATH,
                            kCreatePositionBackendSymbol));
    return factory;
}

void createSource() {
    const int mine = ++generation;
    PositionCallbacks callbacks;
    callbacks.updated = [mine](double latitude, double longitude) {
        if (mine != generation) {
            return;
        }
        GeoPosition position;
        position.latitude = latitude;
        position.longitude = longitude;
        position.arrived.start();
        QMutexLocker locker(&lock);
        fix = position;
    };
    callbacks.failed = [mine](bool accessRefused) {
        if (mine != generation) {
            return;
        }
        qCWarning(lcPosition) << "the position source failed" << (accessRefused ? "(access refused)" : "");
        if (accessRefused) {
            QMutexLocker locker(&lock);
            refused = true;
        }
    };

    const QString nmeaFile = qEnvironmentVariable("QUENDRA_POSITION_NMEA");
    CreatePositionBackend create = resolveFactory();
    if (!create) {
        backend.reset();
    } else if (!nmeaFile.isEmpty() && !QFileInfo(nmeaFile).isFile()) {
        qCWarning(lcPosition) << "no NMEA file at" << nmeaFile;
        backend.reset();
    } else {
        backend.reset(create(nmeaFile, callbacks));
    }
    {
        QMutexLocker locker(&lock);
        // Cleared before the backend starts, so that a refusal reported from within start() is not
        // wiped out.
        refused = false;
        haveSource = backend != nullptr;
    }
    if (backend) {
        backend->start();
    } else {
        qCInfo(lcPosition) << "no position source";
    }
}

} // namespace

bool GeoPosition::isFresh() const {
    const int window = freshnessOverride.load();
    // Without an override, a fix that arrived 10000 ms ago is still fresh and one of 10001 ms is
    // not.
    return arrived.isValid() && arrived.elapsed() <= (window > 0 ? window : kFreshMs);
}

// A source that has gone quiet is made anew: a replayed file starts again from
// its first fix, and a receiver gets another start.
void PositionSource::start() {
    ++users;
    const std::optional<GeoPosition> last = lastKnown();
    if (!backend || !last || !last->isFresh()) {
        createSource();
    }
}

void PositionSource::stop() {
    // An unmatched stop() changes nothing; with two users the count drops from 2 to 1 and the
    // source runs on.
    if (users == 0 || --users > 0) {
        return;
    }
    // Raised before the backend goes, so that a late answer from it is dropped. The last fix stays
    // readable.
    ++generation;
    backend.reset();
    QMutexLocker locker(&lock);
    haveSource = false;
}

bool PositionSource::isAvailable() {
    QMutexLocker locker(&lock);
    return haveSource && !refused;
}

std::optional<GeoPosition> PositionSource::lastKnown() {
    QMutexLocker locker(&lock);
    return fix;
}

void PositionSource::setFreshnessMs(int ms) {
    freshnessOverride = ms;
}
