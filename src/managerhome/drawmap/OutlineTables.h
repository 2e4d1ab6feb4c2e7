#pragma once

#include <QPolygon>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <span>

// The province's cities and their counties as polygons in one space of 2300 x 2200 outline units
// (x to the right, y down). The tables are constant data compiled in (OutlineTablesData.cpp, written
// by tools/drawmap-outlines); the map reply names a region by its identifier.
namespace OutlineTables {

struct Region {
    const char* identifier;     // "arFP_Path_ZR_<city>" or "arFP_Path_ZR_<city>_<county>"
    int codeNumber;             // distinct within its table
    const char* name;           // display name, UTF-8
    const std::int16_t* points; // x0, y0, x1, y1, ... (pointCount pairs)
    int pointCount;
    int labelX; // top-left corner of the label box; the name is centred on the region's innermost point
    int labelY;
};

std::span<const Region> cities();       // table order
std::span<const Region> counties();     // grouped by city in city order
std::span<const int> countiesPerCity(); // one count per city, in city order

// Exact, case-sensitive match of the whole identifier; nullptr when none matches.
const Region* findCity(QStringView identifier);
const Region* findCounty(QStringView identifier);

QPolygon outline(const Region& region);
QString name(const Region& region);

} // namespace OutlineTables
