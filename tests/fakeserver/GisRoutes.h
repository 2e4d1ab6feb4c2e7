#pragma once

#include "FakeServer.h"
#include "MapRoutes.h"

#include <QString>

#include <optional>

// The GIS map server of the sample data, under /gismap/: a token service, a
// tiled base map and a tiled annotation map (both asking for a token), and the
// grid service (a picture of any box, identify and find over the grids).
//
// The grids are squares of kGridSide map units in a block of kColumns x kRows
// from (kGridX, kGridY), inside the city extent of the sample local networks.
// Their features carry GRID_ID, GRID_NAME and MANAGER_ID; a few belong to the
// sample user's manager id, one to a manager id that merely starts with it.
namespace GisRoutes {

inline constexpr char kUser[] = "xqv_mobile";
inline constexpr char kPassword[] = "pqrvzet";
inline constexpr char kToken[] = "GT7d41c0e9a25b";
inline constexpr int kGridLayer = 3;
inline constexpr int kJudgedLatnId = 250; // what the city judge answers for a point in the province
inline constexpr double kGridSide = 1000;
inline constexpr double kGridX = 125000;
inline constexpr double kGridY = 143000;
inline constexpr int kColumns = 8;
inline constexpr int kRows = 6;

// The GIS interface's city judge (cityJudgeByLonLat.do) is answered here too.
//
// The name a GIS route is logged and matched under ("gis/token", "gis/description",
// "gis/tiles", "gis/image", "gis/identify", "gis/find"); empty for other paths.
QString routeOf(const QString& path);

// The answer to a GIS route; none for other paths.
std::optional<MapRoutes::Reply> answer(const FakeServer::Request& request);

} // namespace GisRoutes
