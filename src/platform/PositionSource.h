#pragma once

#include <QElapsedTimer>
#include <QString>

#include <optional>

// A fix of the device's position and when it arrived here. A fix is judged by
// its arrival, not by the time it carries: a receiver's clock or a replayed
// file may say anything.
struct GeoPosition {
    double latitude = 0;
    double longitude = 0;
    QElapsedTimer arrived;

    // Arrived within the freshness window (10 s).
    bool isFresh() const;
    // The value as the requests write it: six decimals.
    QString latitudeText() const { return QString::number(latitude, 'f', 6); }
    QString longitudeText() const { return QString::number(longitude, 'f', 6); }
};

// The device's position source: the system's default source, or the NMEA file
// that QUENDRA_POSITION_NMEA names, replayed (desktops without a receiver, the
// demo and the tests). The source runs while some screen needs it: each start()
// on the GUI thread is matched by one stop(). Loaded on the first start().
namespace PositionSource {

void start();
void stop();

// False when there is no source or it refused the application access (the
// location service is off or not allowed). Any thread.
bool isAvailable();

// The last fix that arrived, fresh or not; none before the first. Any thread.
std::optional<GeoPosition> lastKnown();

// Tests shorten the freshness window; a value <= 0 restores it.
void setFreshnessMs(int ms);

} // namespace PositionSource
