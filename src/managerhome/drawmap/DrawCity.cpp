/*
 * Draws counties: regionOf() finds the outline for a row's name, and rowsRead() moves the drawn
 * outlines by one common shift, then reports their box to the delegate.
 */
#include "managerhome/drawmap/DrawCity.h"

#include "managerhome/drawmap/OutlineTables.h"

namespace {
// Room for the counties of any one city, shown at 0.6 (900 x 1080 points); borders 3 points wide,
// names in a 12-point font.
constexpr OutlineMapView::Style kCounty{QSize(1500, 1800), 0.6, 5, 20};
} // namespace

DrawCity::DrawCity(QWidget* parent) : OutlineMapView(kCounty, parent) {}

void DrawCity::prepareDrawing() {
    OutlineMapView::prepareDrawing(kCounty, QStringLiteral("鼓楼区"));
}

const OutlineTables::Region* DrawCity::regionOf(const QString& identifier) const {
    return OutlineTables::findCounty(identifier);
}

void DrawCity::rowsRead() {
    if (!drawn.isEmpty()) {
        QList<QPolygon> outlines;
        for (const DrawnRow& row : std::as_const(drawn)) {
            outlines.append(row.outline);
        }
        const DrawMapGeometry::Bounds box = DrawMapGeometry::boundsOf(outlines);
        xminStrore = box.xmin;
        xmaxStrore = box.xmax;
        yminStrore = box.ymin;
        ymaxStrore = box.ymax;
        xx = box.xmin;
        yy = box.ymin;
        // A box starting at x 300 and y 200 gives a shift of (-300, -200). Labels take the same
        // shift, so a name stays on its county; the stored box keeps the unshifted values.
        const QPoint shift(-xx, -yy);
        for (DrawnRow& row : drawn) {
            row.outline.translate(shift);
            row.label += shift;
        }
    }
    // Sent even when no county was drawn, then with the box kept from before.
    if (DrawCityDelegate* target = delegate.get()) {
        target->setscroller({xminStrore, xmaxStrore, yminStrore, ymaxStrore});
    }
}
