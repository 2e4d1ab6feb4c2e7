/*
 * Converts between degrees, world pixels and tile indices by arithmetic alone, keeping nothing
 * between calls. worldPixel() and coordinateAt() undo each other inside the map's edges, and
 * tileAt() and zoomForRegion() build on worldPixel(). tilesCovering() starts from a rectangle
 * already in world pixels, which must be measured at the same zoom. Its columns can lie outside
 * the world, so wrappedColumn() has to bring them back before tileUrl() writes them into an
 * address.
 */
#include "platform/map/TileMath.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace TileMath {

double worldSize(double zoom) {
    return kTileSize * std::exp2(zoom);
}

QPointF worldPixel(const GeoCoordinate& coordinate, double zoom) {
    const double size = worldSize(zoom);
    // At a pole the sine is 1 and the division below would be by zero.
    const double latitude = std::clamp(coordinate.latitude, -kMaxLatitude, kMaxLatitude);
    const double sine = std::sin(latitude * std::numbers::pi / 180.0);
    const double x = (coordinate.longitude + 180.0) / 360.0 * size;
    // The equator gives log(1) = 0 and so half the size; at kMaxLatitude the logarithm is 2 pi,
    // which makes y 0.
    const double y = (0.5 - std::log((1 + sine) / (1 - sine)) / (4 * std::numbers::pi)) * size;
    return {x, y};
}

GeoCoordinate coordinateAt(const QPointF& pixel, double zoom) {
    const double size = worldSize(zoom);
    double longitude = pixel.x() / size * 360.0 - 180.0;
    // fmod keeps the sign of its argument, hence the correction after it: -190 gives -10, then
    // 350, and ends as 170.
    longitude = std::fmod(longitude + 180.0, 360.0);
    if (longitude < 0) {
        longitude += 360.0;
    }
    longitude -= 180.0;
    const double n = std::numbers::pi * (1 - 2 * pixel.y() / size);
    const double latitude = std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
    return {std::clamp(latitude, -kMaxLatitude, kMaxLatitude), longitude};
}

int wrappedColumn(int x, int zoom) {
    const int count = 1 << zoom;
    // The remainder of a negative column is negative: at zoom 3, -1 stays -1 and becomes 7 below.
    const int column = x % count;
    return column < 0 ? column + count : column;
}

TileId tileAt(const GeoCoordinate& coordinate, int zoom) {
    const QPointF pixel = worldPixel(coordinate, zoom);
    const int count = 1 << zoom;
    // Longitude 180 falls on column 2^zoom, one past the last, and wraps to column 0.
    const int x = wrappedColumn(int(std::floor(pixel.x() / kTileSize)), zoom);
    const int y = std::clamp(int(std::floor(pixel.y() / kTileSize)), 0, count - 1);
    return {zoom, x, y};
}

QList<TileId> tilesCovering(const QRectF& worldRect, int zoom) {
    QList<TileId> tiles;
    const bool finite = std::isfinite(worldRect.left()) && std::isfinite(worldRect.top()) &&
                        std::isfinite(worldRect.right()) && std::isfinite(worldRect.bottom());
    if (!finite || worldRect.isEmpty() || zoom < 0 || zoom > kMaxZoom) {
        return tiles;
    }
    const double count = std::exp2(zoom);
    // Every index is worked out in double and held in range before it becomes an integer.
    double left = std::floor(worldRect.left() / kTileSize);
    // The right edge is exclusive: a rectangle from 0 to 256 touches column 0 only, one to 257
    // also column 1.
    double right = std::ceil(worldRect.right() / kTileSize) - 1;
    const double top = std::max(0.0, std::floor(worldRect.top() / kTileSize));
    const double bottom = std::min(count - 1, std::ceil(worldRect.bottom() / kTileSize) - 1);
    if (right - left + 1 > count) {
        right = left + count - 1; // the whole world, once
    }
    // A view near the world shows columns just past its ends, which the caller places as they are;
    // columns further off are moved by whole turns of the world next to column 0, so they fit an int.
    if (left < -count || left > count) {
        // Both ends move by the same turns, so the width stays: with 8 columns, left 20 moves by
        // 16 to 4.
        const double turns = std::floor(left / count) * count;
        left -= turns;
        right -= turns;
    }
    for (int y = int(top); y <= int(bottom); ++y) {
        for (int x = int(left); x <= int(right); ++x) {
            if (tiles.size() >= kMaxTilesCovering) {
                return tiles;
            }
            tiles.append({zoom, x, y});
        }
    }
    return tiles;
}

bool isValidCoordinate(const GeoCoordinate& coordinate) {
    return std::isfinite(coordinate.latitude) && std::isfinite(coordinate.longitude) &&
           std::abs(coordinate.latitude) <= 90 && std::abs(coordinate.longitude) <= 180;
}

std::optional<GeoCoordinate> usableCoordinate(const GeoCoordinate& coordinate) {
    if (!std::isfinite(coordinate.latitude) || !std::isfinite(coordinate.longitude)) {
        return std::nullopt;
    }
    // Longitude is held, not wrapped: 190 becomes 180, not -170.
    return GeoCoordinate{std::clamp(coordinate.latitude, -kMaxLatitude, kMaxLatitude),
                         std::clamp(coordinate.longitude, -180.0, 180.0)};
}

int zoomForRegion(const GeoCoordinate& centre, double latitudeSpan, double longitudeSpan, const QSize& view) {
    if (view.isEmpty()) {
        return kMinZoom;
    }
    // Each step down halves the region's pixels, so the first fit is the greatest zoom. A span of
    // 90 degrees in a view 1024 wide needs 2048 at zoom 5 and fits at 4, if its height does too.
    for (int zoom = kMaxZoom; zoom > kMinZoom; --zoom) {
        const QPointF northWest =
            worldPixel({centre.latitude + latitudeSpan / 2, centre.longitude - longitudeSpan / 2}, zoom);
        const QPointF southEast =
            worldPixel({centre.latitude - latitudeSpan / 2, centre.longitude + longitudeSpan / 2}, zoom);
        if (southEast.x() - northWest.x() <= view.width() && southEast.y() - northWest.y() <= view.height()) {
            return zoom;
        }
    }
    return kMinZoom;
}

QString tileUrl(const QString& urlTemplate, const TileId& tile) {
    QString url = urlTemplate;
    url.replace(QLatin1String("{z}"), QString::number(tile.zoom));
    url.replace(QLatin1String("{x}"), QString::number(tile.x));
    url.replace(QLatin1String("{y}"), QString::number(tile.y));
    return url;
}

} // namespace TileMath
