#pragma once

#include <QString>

#include <functional>

// What the positioning module offers PositionSource. The module holds Qt
// Positioning and is loaded on first use, so this interface is header-only and
// carries no Qt meta-object.
struct PositionCallbacks {
    // A fix arrived (degrees, WGS 84).
    std::function<void(double latitude, double longitude)> updated;
    // The source failed; `accessRefused` when the application may not read positions.
    std::function<void(bool accessRefused)> failed;
};

class PositionBackend {
public:
    virtual ~PositionBackend() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};

// The module's one entry point: the NMEA replay of `nmeaFile` when it is given,
// else the system's default source; null when there is no such source.
using CreatePositionBackend = PositionBackend* (*)(const QString& nmeaFile,
                                                   const PositionCallbacks& callbacks);
inline constexpr char kCreatePositionBackendSymbol[] = "quendra_createPositionBackend";
