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
    const double latitude = std::clamp(coordinate.latitude, -kMaxLatitude, kMaxLatitude);
    const double sine = std::sin(latitude * std::numbers::pi / 180.0);
    const double x = (coordinate.longitude + 180.0) / 360.0 * size;
    const double y = (0.5 - std::log((1 + sine) / (1 - sine)) / (4 * std::numbers::pi)) * size;
    return {x, y};
}

GeoCoordinate coordinateAt(const QPointF& pixel, double zoom) {
    const double size = worldSize(zoom);
    double longitude = pixel.x() / size * 360.0 - 180.0;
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
    const int column = x % count;
    return column < 0 ? column + count : column;
}

TileId tileAt(const GeoCoordinate& coordinate, int zoom) {
    const QPointF pixel = worldPixel(coordinate, zoom);
    const int count = 1 << zoom;
    const int x = wrappedColumn(int(std::floor(pixel.x() / kTileSize)), zoom);
    const int y = std::clamp(int(std::floor(pixel.y() / kTileSize)), 0, count - 1);
    return {zoom, x, y};
}

QList<TileId> tilesCovering(const QRectF& worldRect, int zoom) {
    QList<TileId> tiles;
    if (worldRect.isEmpty()) {
        return tiles;
    }
    const int count = 1 << zoom;
    const int left = int(std::floor(worldRect.left() / kTileSize));
    const int right = int(std::ceil(worldRect.right() / kTileSize)) - 1;
    const int top = std::max(0, int(std::floor(worldRect.top() / kTileSize)));
    const int bottom = std::min(count - 1, int(std::ceil(worldRect.bottom() / kTileSize)) - 1);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            tiles.append({zoom, x, y});
        }
    }
    return tiles;
}

int zoomForRegion(const GeoCoordinate& centre, double latitudeSpan, double longitudeSpan, const QSize& view) {
    if (view.isEmpty()) {
        return kMinZoom;
    }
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
