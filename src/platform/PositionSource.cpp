#include "platform/PositionSource.h"

#include <QMutex>

namespace {
QMutex lock;
bool overridden = false;
std::optional<GeoPosition> fixed;

std::optional<GeoPosition> fromEnvironment() {
    const QStringList parts = qEnvironmentVariable("QUENDRA_POSITION").split(QLatin1Char(','));
    if (parts.size() != 2) {
        return std::nullopt;
    }
    bool latOk = false;
    bool lngOk = false;
    GeoPosition position;
    position.latitude = parts.at(0).trimmed().toDouble(&latOk);
    position.longitude = parts.at(1).trimmed().toDouble(&lngOk);
    if (!latOk || !lngOk || qAbs(position.latitude) > 90 || qAbs(position.longitude) > 180) {
        return std::nullopt;
    }
    position.taken = QDateTime::currentDateTime();
    return position;
}
} // namespace

bool GeoPosition::isFresh(int seconds) const {
    return taken.isValid() && taken.secsTo(QDateTime::currentDateTime()) <= seconds;
}

std::optional<GeoPosition> PositionSource::lastKnown() {
    QMutexLocker locker(&lock);
    return overridden ? fixed : fromEnvironment();
}

void PositionSource::setFixed(std::optional<GeoPosition> position) {
    QMutexLocker locker(&lock);
    overridden = true;
    fixed = std::move(position);
}
