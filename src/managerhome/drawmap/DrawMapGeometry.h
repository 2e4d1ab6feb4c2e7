#pragma once

#include <QColor>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QPointF>
#include <QPolygon>
#include <QRect>
#include <QSizeF>
#include <QString>

// The arithmetic of the drawn area maps, apart from any widget: how a reply value reads, which band
// and colour a region gets, which level a reply is shown at, where the sub-area rows lie, how far
// the county view reaches and which outlines a tap falls in.
namespace DrawMapGeometry {

// The value of a reply value's leading integer: 3.7 and "3.7" give 3, "-4.9" gives -4; an empty
// text, a text without leading digits and anything that is no number or text give 0.
int leadingInteger(const QJsonValue& value);

// Fill colour bands of the drawn maps, chosen by the integer value of the row's "color".
enum class Band { Grey, Green, Yellow, Red };
Band bandOf(const QJsonValue& color);
QColor fillColour(Band band);

// The sub-area list's button image for a row's "color", read as a floating-point number; empty for
// a value that is not a number.
QString subAreaImage(const QJsonValue& color);
QRect subAreaRowFrame(int row);
QSize subAreaListSize(int rows);

// The map level a reply is shown at, chosen by the outline that row 0 names.
enum class Level { SubAreas = 0, Province = 1, County = 2 };
Level levelOf(const QJsonArray& rows);

// The box around the county outlines drawn, in outline units; all 0 before any is drawn.
struct Bounds {
    int xmin = 0;
    int xmax = 0;
    int ymin = 0;
    int ymax = 0;
    friend bool operator==(const Bounds&, const Bounds&) = default;
};
Bounds boundsOf(const QList<QPolygon>& outlines);
// The panel's scroll content for the county view: the box at the view's scale of 0.6 and a margin.
QSizeF countyContentSize(const Bounds& bounds);

// Indices of the closed outlines that contain the point, in order (non-zero winding).
QList<int> hitList(const QList<QPolygon>& outlines, const QPointF& point);

} // namespace DrawMapGeometry
