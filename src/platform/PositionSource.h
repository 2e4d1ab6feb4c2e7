#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The device's last known position, read once without waiting for an update.
//
// There is no receiver on the desktops and test machines this runs on, so the
// position comes from QUENDRA_POSITION ("latitude,longitude", e.g.
// "32.041544,118.767413"), taken as a fix made just now. Without it, or with a
// text that is not a position, there is no position. Tests set a position or
// none with setFixed().
struct GeoPosition {
    double latitude = 0;
    double longitude = 0;
    QDateTime taken;

    // A fix no older than `seconds`.
    bool isFresh(int seconds = 10) const;
    // The value as the requests write it: six decimals.
    QString latitudeText() const { return QString::number(latitude, 'f', 6); }
    QString longitudeText() const { return QString::number(longitude, 'f', 6); }
};

namespace PositionSource {
// May be called on any thread.
std::optional<GeoPosition> lastKnown();
// Replaces the environment's position for this process; nullopt means none.
void setFixed(std::optional<GeoPosition> position);
} // namespace PositionSource
