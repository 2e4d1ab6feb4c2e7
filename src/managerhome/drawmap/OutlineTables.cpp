/*
 * Finds regions in the constant tables by a linear scan and turns their raw data into Qt types; a
 * returned pointer refers into a table and is not the caller's to delete.
 */
#include "managerhome/drawmap/OutlineTables.h"

namespace OutlineTables {
namespace {

const Region* find(std::span<const Region> table, QStringView identifier) {
    for (const Region& region : table) {
        if (identifier == QLatin1StringView(region.identifier)) {
            return &region;
        }
    }
    return nullptr;
}

} // namespace

const Region* findCity(QStringView identifier) {
    return find(cities(), identifier);
}

const Region* findCounty(QStringView identifier) {
    return find(counties(), identifier);
}

QPolygon outline(const Region& region) {
    QPolygon points(region.pointCount);
    for (int i = 0; i < region.pointCount; ++i) {
        // Point 3, for instance, is read from entries 6 and 7.
        points.setPoint(i, region.points[2 * i], region.points[2 * i + 1]);
    }
    return points;
}

QString name(const Region& region) {
    return QString::fromUtf8(region.name);
}

} // namespace OutlineTables
