#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

// The map services of the sample server: street-map tiles drawn on the fly,
// place search, reverse geocoding and the two routes of the GIS interface
// server, all about the province of the sample data.
namespace MapRoutes {

struct Reply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
};

// The name a map route is logged and matched under, empty for other paths:
// "tiles", "place/search", "geocode/reverse", "coordCorrect.do", "queryGridByLonLat.do".
QString routeOf(const QString& path);

// The answer to a map route; none for other paths.
std::optional<Reply> answer(const QString& path, const QMap<QString, QString>& params);

// The access token the GIS interface routes expect.
inline constexpr char kGisToken[] = "9F4A6E02B7D135C8F06E9A3B417C2D5E";

// A tile of the street map as PNG: land, water, a graticule with its degrees and
// the names of the places in it; the text only in a process with a QGuiApplication.
QByteArray tilePng(int zoom, int x, int y);

} // namespace MapRoutes
