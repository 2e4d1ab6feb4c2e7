/*
 * Turns map units into view points and back, and works out which tiles of a service cover an area.
 * A drawing pass goes from a resolution to a level with levelFor, from level and area to tiles
 * with tilesCovering, and from each tile back to its place on the map with tileEnvelope. Nothing
 * is kept between calls.
 */
#include "platform/map/GisMath.h"

#include <algorithm>
#include <cmath>

// With a 200 by 100 view centred on (1000, 500) at resolution 2, map point (1020, 510) lands at
// (110, 45). The resolution must not be zero.
QPointF GisViewport::toScreen(const QPointF& map) const {
    return {size.width() / 2 + (map.x() - center.x()) / resolution,
            size.height() / 2 - (map.y() - center.y()) / resolution};
}

QPointF GisViewport::toMap(const QPointF& screen) const {
    return {center.x() + (screen.x() - size.width() / 2) * resolution,
            center.y() - (screen.y() - size.height() / 2) * resolution};
}

GisEnvelope GisViewport::visibleEnvelope() const {
    const double halfWidth = size.width() / 2 * resolution;
    const double halfHeight = size.height() / 2 * resolution;
    return {center.x() - halfWidth, center.y() - halfHeight, center.x() + halfWidth, center.y() + halfHeight};
}

namespace GisMath {

namespace {
constexpr int kMaxTiles = 400;     // far more than a screen shows; guards against a broken description
constexpr int kMaxIndex = 1 << 24; // a column or row beyond any service's levels
} // namespace

double resolutionToFit(const GisEnvelope& envelope, const QSizeF& size) {
    if (size.width() <= 0 || size.height() <= 0) {
        return 1;
    }
    // The larger ratio wins so that both sides fit: 1000 by 300 units in 100 by 100 points gives
    // 10, not 3. An envelope without extent gives 1.
    const double fit = std::max(envelope.width() / size.width(), envelope.height() / size.height());
    return fit > 0 ? fit : 1;
}

int levelFor(const GisTileScheme& scheme, double resolution) {
    if (scheme.resolutions.isEmpty()) {
        return -1;
    }
    // Resolutions are listed from the coarsest; a tiny tolerance keeps an exact match on its level.
    int level = 0;
    // The last match wins, which relies on the descending order: of 100, 50 and 25, a wanted 30
    // picks level 1. A wanted 200 matches none and stays at level 0.
    for (int i = 0; i < scheme.resolutions.size(); ++i) {
        if (scheme.resolutions.at(i) >= resolution * (1 - 1e-9)) {
            level = i;
        }
    }
    return level;
}

QList<TileId> tilesCovering(const GisTileScheme& scheme, int level, const GisEnvelope& envelope) {
    QList<TileId> tiles;
    if (!scheme.isValid() || level < 0 || level >= scheme.resolutions.size()) {
        return tiles;
    }
    const double span = scheme.resolutions.at(level) * scheme.tileSize;
    const double edges[] = {envelope.xmin, envelope.ymin,     envelope.xmax,    envelope.ymax,
                            span,          scheme.origin.x(), scheme.origin.y()};
    // std::clamp lets a NaN through, and converting that to an integer is undefined.
    if (!std::all_of(std::begin(edges), std::end(edges), [](double v) { return std::isfinite(v); }) ||
        span <= 0) {
        return tiles;
    }
    // Indexes are worked out in double and held in range before they become integers.
    const auto index = [](double value) {
        // The floor of -1 lets an area wholly left of or above the origin end before index 0, so
        // it yields no tiles.
        return int(std::clamp(std::floor(value), -1.0, double(kMaxIndex)));
    };
    const int firstColumn = std::max(0, index((envelope.xmin - scheme.origin.x()) / span));
    const int lastColumn = index((envelope.xmax - scheme.origin.x()) / span);
    const int firstRow = std::max(0, index((scheme.origin.y() - envelope.ymax) / span));
    const int lastRow = index((scheme.origin.y() - envelope.ymin) / span);
    // Without columns nothing is appended, so kMaxTiles would not stop a long run over empty rows.
    if (lastColumn < firstColumn) {
        return tiles;
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            if (tiles.size() >= kMaxTiles) {
                return tiles;
            }
            tiles.append({level, column, row});
        }
    }
    return tiles;
}

// Rows count downwards from the origin, so a higher row has a smaller ymax. A level outside the
// list is measured with resolution 1.
GisEnvelope tileEnvelope(const GisTileScheme& scheme, const TileId& tile) {
    const double span = scheme.resolutions.value(tile.zoom, 1) * scheme.tileSize;
    const double xmin = scheme.origin.x() + tile.x * span;
    const double ymax = scheme.origin.y() - tile.y * span;
    return {xmin, ymax - span, xmin + span, ymax};
}

} // namespace GisMath
