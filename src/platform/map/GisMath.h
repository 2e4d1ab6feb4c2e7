#pragma once

#include "platform/map/TileMath.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// A rectangle in projected map units (x grows east, y grows north).
struct GisEnvelope {
    double xmin = 0;
    double ymin = 0;
    double xmax = 0;
    double ymax = 0;

    double width() const { return xmax - xmin; }
    double height() const { return ymax - ymin; }
    QPointF center() const { return {(xmin + xmax) / 2, (ymin + ymax) / 2}; }
    bool isEmpty() const { return !(xmax > xmin && ymax > ymin); }
    // The edges count as inside.
    bool contains(double x, double y) const { return x >= xmin && x <= xmax && y >= ymin && y <= ymax; }
    bool intersects(const GisEnvelope& other) const {
        return other.xmin <= xmax && other.xmax >= xmin && other.ymin <= ymax && other.ymax >= ymin;
    }
    friend bool operator==(const GisEnvelope&, const GisEnvelope&) = default;
};

// How a map view shows the map: the map point at the view's centre, the map
// units one screen point spans, and the view's size in points. Screen y grows
// downwards, map y upwards.
struct GisViewport {
    QPointF center;
    double resolution = 1;
    QSizeF size;

    QPointF toScreen(const QPointF& map) const;
    QPointF toMap(const QPointF& screen) const;
    GisEnvelope visibleEnvelope() const;
};

// The layout of a tiled map service: square tiles of `tileSize` pixels cut
// from the top-left `origin`, one level per resolution (largest first).
struct GisTileScheme {
    QPointF origin;
    QList<double> resolutions;
    int tileSize = 256;
    GisEnvelope extent;
    int wkid = 0;

    bool isValid() const { return tileSize > 0 && !resolutions.isEmpty(); }
};

namespace GisMath {

// The resolution at which the envelope fits wholly in a view of `size` points.
double resolutionToFit(const GisEnvelope& envelope, const QSizeF& size);
// The level whose resolution is the finest that still is not finer than
// `resolution` (so tiles are never drawn shrunk by more than their own level
// step); the finest level when `resolution` is finer than all of them.
int levelFor(const GisTileScheme& scheme, double resolution);
// The tiles of a level that an envelope touches, row by row from the top left.
QList<TileId> tilesCovering(const GisTileScheme& scheme, int level, const GisEnvelope& envelope);
// The map envelope a tile covers.
GisEnvelope tileEnvelope(const GisTileScheme& scheme, const TileId& tile);

} // namespace GisMath
