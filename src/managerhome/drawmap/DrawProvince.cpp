#include "managerhome/drawmap/DrawProvince.h"

#include "managerhome/drawmap/OutlineTables.h"

namespace {
// The whole province in outline units, shown at 0.18 (414 x 396 points); borders 1.8 points wide,
// names in a 10.8-point font.
constexpr OutlineMapView::Style kProvince{QSize(2300, 2200), 0.18, 10, 60};
} // namespace

DrawProvince::DrawProvince(QWidget* parent) : OutlineMapView(kProvince, parent) {}

void DrawProvince::prepareDrawing() {
    OutlineMapView::prepareDrawing(kProvince, QStringLiteral("南京市"));
}

const OutlineTables::Region* DrawProvince::regionOf(const QString& identifier) const {
    return OutlineTables::findCity(identifier);
}
