/*
 * Holds the map's rules that need no widget: reading the server's loosely typed figures, turning
 * them into colours and image names, laying out the sub-area list, choosing the level view, and
 * measuring and hit-testing outlines. The functions keep no state, so a result depends only on the
 * arguments and the outline tables.
 */
#include "managerhome/drawmap/DrawMapGeometry.h"

#include "managerhome/drawmap/OutlineTables.h"
#include "widgets/charts/ChartMath.h"

#include <QJsonObject>

#include <cmath>
#include <limits>

namespace DrawMapGeometry {
namespace {

constexpr int kBandLimit = 5;        // from 5 up green, from -5 down red
constexpr double kCountyScale = 0.6; // the county view's scale in the panel
constexpr int kCountyMargin = 100;   // points of scroll room past the counties
constexpr int kRowLeft = 65;         // points
constexpr int kRowTop = 10;          // points
constexpr int kRowPitch = 50;        // points
constexpr QSize kRowSize{250, 32};   // points
constexpr int kListWidth = 380;      // points

// The defaults stand for a value without a number, which counts as 0; isNumber is false only for a
// "nan" text.
struct Number {
    double value = 0;
    bool isNumber = true;
};

// A reply value read as a floating-point number: its leading number, or 0 where it has none.
Number leadingNumber(const QJsonValue& value) {
    if (value.isDouble()) {
        return {value.toDouble(), true};
    }
    if (!value.isString()) {
        return {};
    }
    // Held in a local because the views below point into it.
    const QString text = value.toString();
    const QStringView number = ChartMath::leadingNumberText(text);
    if (!number.isEmpty()) {
        return {number.toDouble(), true};
    }
    // "nan", in any case and with a sign or not, is no number at all.
    QStringView rest = ChartMath::withoutLeadingSpace(text);
    if (rest.startsWith(u'+') || rest.startsWith(u'-')) {
        rest = rest.sliced(1);
    }
    return rest.startsWith(QLatin1StringView("nan"), Qt::CaseInsensitive) ? Number{0, false} : Number{};
}

} // namespace

int leadingInteger(const QJsonValue& value) {
    return ChartMath::intValue(value.toVariant());
}

// 5 gives green, -5 red, 3 and -3 yellow. Zero is tested first, since it would otherwise fall
// through to yellow.
Band bandOf(const QJsonValue& color) {
    const int value = leadingInteger(color);
    if (value == 0) {
        return Band::Grey;
    }
    if (value >= kBandLimit) {
        return Band::Green;
    }
    if (value <= -kBandLimit) {
        return Band::Red;
    }
    return Band::Yellow;
}

QColor fillColour(Band band) {
    switch (band) {
    case Band::Green:
        return QColor(0, 198, 0);
    case Band::Yellow:
        return QColor(254, 215, 87);
    case Band::Red:
        return QColor(255, 100, 88);
    case Band::Grey:
        break;
    }
    return QColor(75, 75, 75);
}

// Compares fractions too, unlike bandOf(): 0.4 is not 0 and gives 3-1.png, as does 4.9, while 5
// gives 1-1.png. A "nan" gives an empty name.
QString subAreaImage(const QJsonValue& color) {
    const Number number = leadingNumber(color);
    if (!number.isNumber) {
        return {};
    }
    if (number.value == 0) {
        return QStringLiteral("4-1.png");
    }
    if (number.value >= kBandLimit) {
        return QStringLiteral("1-1.png");
    }
    if (number.value <= -kBandLimit) {
        return QStringLiteral("2-1.png");
    }
    return QStringLiteral("3-1.png");
}

// Row 2 starts at y = 10 + 50 * 2 = 110; a row is 32 high, which leaves 18 points before the next.
QRect subAreaRowFrame(int row) {
    return {QPoint(kRowLeft, kRowTop + kRowPitch * row), kRowSize};
}

// Three rows need 3 * 50 + 10 = 160 points; no rows leave 10.
QSize subAreaListSize(int rows) {
    return {kListWidth, rows * kRowPitch + kRowTop};
}

// The first row decides for the whole reply. Counties are looked up first, so a name in both
// tables opens the county view; one in neither gives the list.
Level levelOf(const QJsonArray& rows) {
    const QString name = rows.at(0).toObject().value(QLatin1StringView("mapArrayName")).toString();
    if (OutlineTables::findCounty(name)) {
        return Level::County;
    }
    if (OutlineTables::findCity(name)) {
        return Level::Province;
    }
    return Level::SubAreas;
}

Bounds boundsOf(const QList<QPolygon>& outlines) {
    bool any = false;
    Bounds box;
    for (const QPolygon& outline : outlines) {
        for (const QPoint& p : outline) {
            // The first point seeds the box; starting from zeros would stretch it to the origin.
            // Without points the default box is returned.
            if (!any) {
                box = {p.x(), p.x(), p.y(), p.y()};
                any = true;
            }
            box.xmin = std::min(box.xmin, p.x());
            box.xmax = std::max(box.xmax, p.x());
            box.ymin = std::min(box.ymin, p.y());
            box.ymax = std::max(box.ymax, p.y());
        }
    }
    return box;
}

// Counties 500 wide and 400 high give 500 * 0.6 + 100 = 400 by 400 * 0.6 + 100 = 340 points.
QSizeF countyContentSize(const Bounds& bounds) {
    return {(bounds.xmax - bounds.xmin) * kCountyScale + kCountyMargin,
            (bounds.ymax - bounds.ymin) * kCountyScale + kCountyMargin};
}

QList<int> hitList(const QList<QPolygon>& outlines, const QPointF& point) {
    QList<int> hits;
    for (int i = 0; i < outlines.size(); ++i) {
        const QPolygon& outline = outlines.at(i);
        // The cheap box test spares distant outlines the polygon test; its margin of 1 leaves
        // points near the edge to the exact test. Overlapping outlines are all returned, by rising
        // index.
        if (QRectF(outline.boundingRect()).adjusted(-1, -1, 1, 1).contains(point) &&
            QPolygonF(outline).containsPoint(point, Qt::WindingFill)) {
            hits.append(i);
        }
    }
    return hits;
}

} // namespace DrawMapGeometry
