#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>

#include <functional>
#include <optional>

// A point on the earth in degrees (WGS 84 as the position source gives it).
struct GeoCoordinate {
    double latitude = 0;
    double longitude = 0;
    friend bool operator==(const GeoCoordinate&, const GeoCoordinate&) = default;
};

// One square image of the street map: zoom level, column and row of the usual
// XYZ scheme (column 0 at 180° west, row 0 at the top, 2^zoom of each).
struct TileId {
    int zoom = 0;
    int x = 0;
    int y = 0;
    friend bool operator==(const TileId&, const TileId&) = default;
};

inline size_t qHash(const TileId& tile, size_t seed = 0) noexcept {
    return ::qHash((quint64(quint32(tile.zoom)) << 48) ^ (quint64(quint32(tile.x)) << 24) ^ quint32(tile.y),
                   seed);
}

// The arithmetic of the spherical Mercator map the tiles are cut from. "World
// pixels" are pixels of the whole world drawn at a zoom level: 256 x 2^zoom on
// each side, (0, 0) at the top left (180° west, the northern edge).
namespace TileMath {

constexpr int kTileSize = 256;                    // pixels of one tile
constexpr double kMaxLatitude = 85.0511287798066; // the square map ends here, north and south
constexpr int kMinZoom = 3;
constexpr int kMaxZoom = 19;
constexpr int kMaxTilesCovering = 1024; // far more than a screen shows; a bound for a hostile rectangle

// Side of the world in pixels at a (possibly fractional) zoom.
double worldSize(double zoom);
// The world pixel of a coordinate at a zoom; latitudes past the map's edge are held at the edge.
QPointF worldPixel(const GeoCoordinate& coordinate, double zoom);
// The coordinate at a world pixel; longitudes wrap into [-180, 180).
GeoCoordinate coordinateAt(const QPointF& pixel, double zoom);
// The tile holding a coordinate at an integer zoom.
TileId tileAt(const GeoCoordinate& coordinate, int zoom);
// The tiles a rectangle of world pixels at an integer zoom touches, row by row;
// columns wrap round the world (each column at most once), rows stop at its
// edges. A rectangle that is not finite touches none; no more than
// kMaxTilesCovering tiles are listed (the first rows).
QList<TileId> tilesCovering(const QRectF& worldRect, int zoom);
// A coordinate that can be shown: both values finite, the latitude within
// [-90, 90] and the longitude within [-180, 180].
bool isValidCoordinate(const GeoCoordinate& coordinate);
// A coordinate from a reply, made fit for the map: none when a value is not
// finite; otherwise the latitude held at the map's edges and the longitude at
// [-180, 180].
std::optional<GeoCoordinate> usableCoordinate(const GeoCoordinate& coordinate);
// The column of a tile brought into [0, 2^zoom) (the world wraps east-west).
int wrappedColumn(int x, int zoom);
// The greatest integer zoom at which a region (centre, spans in degrees) fits
// wholly in a view of `view` pixels, held to [kMinZoom, kMaxZoom].
int zoomForRegion(const GeoCoordinate& centre, double latitudeSpan, double longitudeSpan, const QSize& view);
// The tile's address from a template holding "{z}", "{x}" and "{y}".
QString tileUrl(const QString& urlTemplate, const TileId& tile);

} // namespace TileMath
