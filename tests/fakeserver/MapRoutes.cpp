/*
 * Answers the map requests of the sample server from two small tables of places and a few
 * formulas. answer() names the route of a path through routeOf() and hands the request to the
 * function for that route. Search, reverse geocoding and the grid query place a point in a city
 * with nearestCity(), and tilePng() draws the same cities and landmarks, so addresses and map
 * agree. Nothing is random or remembered between requests; what the handler threads share and
 * change is the mutex in tilePng(), which lets one tile at a time be painted.
 */
#include "MapRoutes.h"

#include "GisRoutes.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QPainter>
#include <QRegularExpression>

#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr int kTile = 256;
constexpr int kPlacesPerKeyword = 23; // two full pages and three on the third

struct City {
    const char* name;
    int latnId; // the local network as the GIS interface writes it
    double latitude;
    double longitude;
};

// The province's thirteen cities: the sample login's local networks.
constexpr std::array<City, 13> kCities{{
    {"南京", 25, 32.0603, 118.7969},
    {"苏州", 512, 31.2990, 120.5853},
    {"无锡", 510, 31.4912, 120.3119},
    {"常州", 519, 31.8107, 119.9740},
    {"镇江", 511, 32.1877, 119.4250},
    {"扬州", 514, 32.3942, 119.4129},
    {"南通", 513, 31.9802, 120.8943},
    {"盐城", 515, 33.3477, 120.1636},
    {"徐州", 516, 34.2044, 117.2858},
    {"淮安", 517, 33.6104, 119.0153},
    {"连云港", 518, 34.5967, 119.2216},
    {"泰州", 523, 32.4558, 119.9231},
    {"宿迁", 527, 33.9630, 118.2752},
}};

struct Landmark {
    const char* name;
    double latitude;
    double longitude;
};

// Named places of the city the demo opens in, drawn on the tiles and used for addresses.
constexpr std::array<Landmark, 10> kLandmarks{{
    {"新街口", 32.0416, 118.7784},
    {"鼓楼", 32.0585, 118.7692},
    {"玄武湖", 32.0762, 118.7960},
    {"夫子庙", 32.0206, 118.7886},
    {"中华门", 32.0114, 118.7767},
    {"南京站", 32.0885, 118.7975},
    {"河西", 32.0050, 118.7310},
    {"仙林", 32.1060, 118.9240},
    {"江宁", 31.9530, 118.8400},
    {"浦口", 32.0590, 118.6270},
}};

// Within the province (a rough box about its cities).
bool inProvince(double latitude, double longitude) {
    // The bounds are open, and a coordinate that parsed as NaN fails the comparisons, so it counts
    // as outside. gridByLonLat() relies on this box to keep its row and column numbers small and
    // positive.
    return latitude > 30.7 && latitude < 35.2 && longitude > 116.3 && longitude < 121.95;
}

// Measures in plain degrees; of two equally near cities the first in the table wins. A point far
// outside the province gets a city too, so callers that care check inProvince() first.
const City& nearestCity(double latitude, double longitude) {
    const City* best = &kCities.front();
    double bestDistance = 1e9;
    for (const City& city : kCities) {
        const double d = std::hypot(city.latitude - latitude, city.longitude - longitude);
        if (d < bestDistance) {
            bestDistance = d;
            best = &city;
        }
    }
    return *best;
}

// Water: a broad river running south-west to north-east past the west of the
// province's capital, a lake north of its centre, and the sea to the east.
bool isWater(double latitude, double longitude) {
    const double river = 32.10 + (longitude - 118.75) * 0.8 + 0.012 * std::sin(longitude * 40.0);
    if (std::abs(latitude - river) < 0.008) {
        return true;
    }
    // A degree of longitude is shorter than one of latitude, about 0.85 of it at 32 degrees north
    // (the cosine), so the factor makes the lake round on the map.
    if (std::hypot(latitude - 32.0762, (longitude - 118.7960) * 0.85) < 0.011) {
        return true;
    }
    return longitude > 121.0 + 0.3 * std::sin(latitude * 2.0);
}

double tileLongitude(double x, int zoom) {
    return x / std::exp2(zoom) * 360.0 - 180.0;
}

// The inverse of the Web Mercator projection, with y counted in tiles from the north edge,
// fractions allowed. At zoom 0, y = 0 gives about 85.05 degrees and y = 0.5 the equator.
double tileLatitude(double y, int zoom) {
    const double n = std::numbers::pi * (1 - 2 * y / std::exp2(zoom));
    return std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
}

// A graticule step of about 250 pixels at the zoom: 1, 2 or 5 times a power of ten degrees.
double graticuleStep(int zoom) {
    // At zoom 10, 250 pixels span 90000 / 262144 = 0.343 degree; the power is 0.1, the factors 1
    // and 2 give too little, and 5 gives a step of 0.5.
    const double wanted = 250.0 * 360.0 / (kTile * std::exp2(zoom));
    const double power = std::pow(10.0, std::floor(std::log10(wanted)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= wanted) {
            return factor * power;
        }
    }
    return 10 * power;
}

int decimalsOf(double step) {
    // A step of 0.5 gives ceil(0.30) = 1 decimal, 0.05 gives 2, and 10 gives -1, raised to 0. The
    // tiny subtraction keeps a rounding error in the logarithm of 0.01 from turning 2 into 3.
    return std::max(0, int(std::ceil(-std::log10(step) - 1e-9)));
}

QByteArray json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

MapRoutes::Reply jsonReply(const QJsonObject& object) {
    return {200, json(object), "application/json; charset=utf-8"};
}

MapRoutes::Reply tileReply(const QString& path) {
    static const QRegularExpression pattern(QStringLiteral("^/tiles/(\\d+)/(\\d+)/(\\d+)\\.png$"));
    const QRegularExpressionMatch match = pattern.match(path);
    bool zoomOk = false;
    bool xOk = false;
    bool yOk = false;
    const int zoom = match.captured(1).toInt(&zoomOk);
    const int x = match.captured(2).toInt(&xOk);
    const int y = match.captured(3).toInt(&yOk);
    // A path that did not match leaves the captures empty, so the conversions fail and it ends
    // here too. The zoom is tested before the shifts, which keeps 1 << zoom within an int.
    if (!zoomOk || !xOk || !yOk || zoom < 0 || zoom > 20 || x >= (1 << zoom) || y >= (1 << zoom)) {
        return {404, "no such tile", "text/plain; charset=utf-8"};
    }
    return {200, MapRoutes::tilePng(zoom, x, y), "image/png"};
}

QString addressAt(double latitude, double longitude) {
    const City& city = nearestCity(latitude, longitude);
    QString near;
    double nearest = 0.03; // degrees: farther than this no landmark is named
    for (const Landmark& landmark : kLandmarks) {
        const double d = std::hypot(landmark.latitude - latitude, landmark.longitude - longitude);
        if (d < nearest) {
            nearest = d;
            near = QString::fromUtf8(landmark.name);
        }
    }
    // The number comes from the position alone, so a point keeps its address from one request to
    // the next. For 32.0603, 118.7969: 32060.3 + 83157.83 = 115218.13, whose remainder by 300 is
    // 18.13, gives 19. The range is 1 to 300.
    const int number = 1 + int(std::fmod(std::abs(latitude * 1000 + longitude * 700), 300));
    if (near.isEmpty()) {
        return QStringLiteral("%1市示例路%2号").arg(QString::fromUtf8(city.name)).arg(number);
    }
    return QStringLiteral("%1市%2附近示例路%3号").arg(QString::fromUtf8(city.name), near).arg(number);
}

MapRoutes::Reply placeSearch(const QMap<QString, QString>& params) {
    const QString cityName = params.value(QStringLiteral("city")).trimmed();
    const QString keyword = params.value(QStringLiteral("q")).trimmed();
    bool pageOk = false;
    bool sizeOk = false;
    const int page = params.value(QStringLiteral("page")).toInt(&pageOk);
    const int pageSize = params.value(QStringLiteral("page_size"), QStringLiteral("10")).toInt(&sizeOk);
    // Pages count from 0, and a request without a page is refused, while a missing page size falls
    // back to 10.
    if (keyword.isEmpty() || !pageOk || !sizeOk || page < 0 || pageSize <= 0) {
        return jsonReply(
            {{QStringLiteral("status"), 2}, {QStringLiteral("message"), QStringLiteral("bad request")}});
    }
    QJsonArray results;
    const City* city = nullptr;
    for (const City& candidate : kCities) {
        if (cityName == QString::fromUtf8(candidate.name)) {
            city = &candidate;
        }
    }
    // Places of a keyword lie on a spiral about the city's centre, so that
    // every page shows somewhere else. The page's places are reckoned in 64 bits: any page of any size
    // the request names fits there, and a page past the last has none.
    const qint64 first = qint64(page) * pageSize;
    // With the default size, page 2 starts at 20 and stops at 23, so it holds three places; page 3
    // starts at 30 and is empty. An unknown city leaves the pointer null, and the answer is a
    // success without results.
    for (qint64 i = first; city && i < std::min<qint64>(kPlacesPerKeyword, first + pageSize); ++i) {
        // Each place turns 2.4 radians, about 137.5 degrees, from the one before, so neighbours in
        // the list fall on different sides of the centre; the last, i = 22, has a radius of 0.061
        // degree.
        const double angle = i * 2.4;
        const double radius = 0.006 + 0.0025 * i;
        const double latitude = city->latitude + radius * std::sin(angle);
        const double longitude = city->longitude + radius * std::cos(angle) * 1.15;
        results.append(QJsonObject{
            {QStringLiteral("name"), QStringLiteral("%1%2店").arg(keyword).arg(i + 1)},
            {QStringLiteral("address"), addressAt(latitude, longitude)},
            {QStringLiteral("lat"), std::round(latitude * 1e6) / 1e6},
            {QStringLiteral("lng"), std::round(longitude * 1e6) / 1e6},
        });
    }
    return jsonReply({{QStringLiteral("status"), 0}, {QStringLiteral("results"), results}});
}

MapRoutes::Reply reverseGeocode(const QMap<QString, QString>& params) {
    bool latOk = false;
    bool lngOk = false;
    const double latitude = params.value(QStringLiteral("lat")).toDouble(&latOk);
    const double longitude = params.value(QStringLiteral("lng")).toDouble(&lngOk);
    if (!latOk || !lngOk) {
        return jsonReply(
            {{QStringLiteral("status"), 2}, {QStringLiteral("message"), QStringLiteral("bad request")}});
    }
    if (!inProvince(latitude, longitude)) {
        return jsonReply(
            {{QStringLiteral("status"), 3}, {QStringLiteral("message"), QStringLiteral("no address")}});
    }
    return jsonReply(
        {{QStringLiteral("status"), 0}, {QStringLiteral("address"), addressAt(latitude, longitude)}});
}

bool tokenOk(const QMap<QString, QString>& params) {
    return params.value(QStringLiteral("token")) == QLatin1String(MapRoutes::kGisToken);
}

// The correction is the identity here: the sample map and the grids share one datum.
MapRoutes::Reply coordCorrect(const QMap<QString, QString>& params) {
    if (!tokenOk(params)) {
        return jsonReply({{QStringLiteral("resultcode"), QStringLiteral("2")},
                          {QStringLiteral("msg"), QStringLiteral("invalid token")}});
    }
    bool xOk = false;
    bool yOk = false;
    const double longitude = params.value(QStringLiteral("lngx")).toDouble(&xOk);
    const double latitude = params.value(QStringLiteral("lngy")).toDouble(&yOk);
    if (!xOk || !yOk) {
        return jsonReply({{QStringLiteral("resultcode"), QStringLiteral("3")},
                          {QStringLiteral("msg"), QStringLiteral("bad coordinate")}});
    }
    return jsonReply({{QStringLiteral("resultcode"), QStringLiteral("1")},
                      {QStringLiteral("off_lon"), longitude},
                      {QStringLiteral("off_lat"), latitude}});
}

// Grids are squares of 0.01 degree; each belongs to the local network of the nearest city.
MapRoutes::Reply gridByLonLat(const QMap<QString, QString>& params) {
    // Longitude comes first. value() gives an empty string for a part that is absent, so a text
    // without a comma fails the conversion instead of reading past the list.
    const QStringList lonLat = params.value(QStringLiteral("lonlat")).split(QLatin1Char(','));
    bool xOk = false;
    bool yOk = false;
    const double longitude = lonLat.value(0).toDouble(&xOk);
    const double latitude = lonLat.value(1).toDouble(&yOk);
    if (!tokenOk(params) || !xOk || !yOk || !inProvince(latitude, longitude)) {
        // Here 0 is the failure and 1 the success, the reverse of the search and geocoding routes;
        // one answer covers a wrong token, a bad number and a point outside the province.
        return jsonReply({{QStringLiteral("status"), 0}});
    }
    const City& city = nearestCity(latitude, longitude);
    // For 32.0603, 118.7969 the row is 206 and the column 279, which gives 880000 + 206000 + 279 =
    // 1086279. Inside the province the column stays below 1000, so no two squares share an id.
    const int row = int(std::floor((latitude - 30.0) * 100));
    const int column = int(std::floor((longitude - 116.0) * 100));
    const int gridId = 880000 + row * 1000 + column;
    return jsonReply({{QStringLiteral("status"), 1},
                      {QStringLiteral("GRID_ID"), gridId},
                      {QStringLiteral("GRID_NAME"),
                       QStringLiteral("%1第%2网格").arg(QString::fromUtf8(city.name)).arg(gridId)},
                      {QStringLiteral("XQV_LATN_ID"), QString::number(city.latnId)}});
}

} // namespace

namespace MapRoutes {

// Any path under /tiles/ counts as a tile, even a malformed one, so that tileReply() answers it
// with 404 instead of leaving it without an answer.
QString routeOf(const QString& path) {
    if (const QString gis = GisRoutes::routeOf(path); !gis.isEmpty()) {
        return gis;
    }
    if (path.startsWith(QLatin1String("/tiles/"))) {
        return QStringLiteral("tiles");
    }
    if (path == QLatin1String("/place/search") || path == QLatin1String("/geocode/reverse")) {
        return path.mid(1);
    }
    if (path == QLatin1String("/gisintf/gis/coord/CoordController/coordCorrect.do") ||
        path == QLatin1String("/gisintf/gis/grid/GridController/queryGridByLonLat.do")) {
        return path.section(QLatin1Char('/'), -1);
    }
    return QString();
}

std::optional<Reply> answer(const QString& path, const QMap<QString, QString>& params) {
    const QString route = routeOf(path);
    if (route == QLatin1String("tiles")) {
        return tileReply(path);
    }
    if (route == QLatin1String("place/search")) {
        return placeSearch(params);
    }
    if (route == QLatin1String("geocode/reverse")) {
        return reverseGeocode(params);
    }
    if (route == QLatin1String("coordCorrect.do")) {
        return coordCorrect(params);
    }
    if (route == QLatin1String("queryGridByLonLat.do")) {
        return gridByLonLat(params);
    }
    return std::nullopt;
}

QByteArray tilePng(int zoom, int x, int y) {
    QImage image(kTile, kTile, QImage::Format_RGB32);
    const QRgb land = qRgb(242, 239, 233);
    const QRgb water = qRgb(170, 211, 223);
    for (int row = 0; row < kTile; ++row) {
        const double latitude = tileLatitude(y + (row + 0.5) / kTile, zoom);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int column = 0; column < kTile; ++column) {
            line[column] = isWater(latitude, tileLongitude(x + (column + 0.5) / kTile, zoom)) ? water : land;
        }
    }

    const double west = tileLongitude(x, zoom);
    const double east = tileLongitude(x + 1, zoom);
    const double north = tileLatitude(y, zoom);
    const double south = tileLatitude(y + 1, zoom);
    const auto pixelX = [&](double longitude) { return (longitude - west) / (east - west) * kTile; };
    const auto pixelY = [&](double latitude) {
        // The forward projection, undoing tileLatitude(): the position in tiles from the north
        // edge, less y. Places outside the tile give values below 0 or above 256, which the label
        // code relies on.
        const double sine = std::sin(latitude * std::numbers::pi / 180.0);
        const double world =
            (0.5 - std::log((1 + sine) / (1 - sine)) / (4 * std::numbers::pi)) * std::exp2(zoom);
        return (world - y) * kTile;
    };

    // Text is drawn from the server's handler threads; one tile's drawing at a time.
    static QMutex drawing;
    // Held until the function returns, so over the PNG encoding too; the pixel loop above touches
    // only this call's own image and runs without it.
    QMutexLocker locker(&drawing);
    // Text needs the GUI library's fonts; a server in a process without them draws no labels.
    const bool withText = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (withText) {
        QFont font;
        font.setPixelSize(11);
        painter.setFont(font);
    }

    const double step = graticuleStep(zoom);
    const int decimals = decimalsOf(step);
    painter.setPen(QPen(QColor(150, 150, 170), 1, Qt::DashLine));
    // Starts at the first multiple of the step at or after the west edge and stops short of the
    // east one, so neighbouring tiles do not both draw a shared line. Tile 849 at zoom 10 begins
    // at 118.477, so its line is at 118.5, pixel 17.
    for (double longitude = std::ceil(west / step) * step; longitude < east; longitude += step) {
        const double px = pixelX(longitude);
        painter.drawLine(QPointF(px, 0), QPointF(px, kTile));
        if (withText) {
            painter.drawText(QPointF(px + 3, kTile - 4),
                             QStringLiteral("%1°E").arg(longitude, 0, 'f', decimals));
        }
    }
    for (double latitude = std::ceil(south / step) * step; latitude < north; latitude += step) {
        const double py = pixelY(latitude);
        painter.drawLine(QPointF(0, py), QPointF(kTile, py));
        if (withText) {
            painter.drawText(QPointF(3, py - 3), QStringLiteral("%1°N").arg(latitude, 0, 'f', decimals));
        }
    }

    const auto label = [&](const char* name, double latitude, double longitude, int pixels, bool bold) {
        const QPointF at(pixelX(longitude), pixelY(latitude));
        // A name may begin in the neighbouring tile and run into this one, so both draw it and
        // each keeps its part. The longest has three characters: at 16 pixels each, after the
        // offset of 6, it ends some 54 pixels from its dot, within the margin of 60.
        if (at.x() < -60 || at.x() > kTile + 60 || at.y() < -20 || at.y() > kTile + 20) {
            return;
        }
        QFont labelFont;
        labelFont.setPixelSize(pixels);
        labelFont.setBold(bold);
        painter.setFont(labelFont);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(90, 90, 90));
        painter.drawEllipse(at, 3, 3);
        painter.setPen(QColor(40, 40, 40));
        painter.drawText(at + QPointF(6, 5), QString::fromUtf8(name));
    };
    if (withText && zoom >= 6) {
        for (const City& city : kCities) {
            label(city.name, city.latitude, city.longitude, zoom >= 10 ? 16 : 13, true);
        }
    }
    if (withText && zoom >= 12) {
        for (const Landmark& landmark : kLandmarks) {
            label(landmark.name, landmark.latitude, landmark.longitude, 13, false);
        }
    }
    painter.end();

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace MapRoutes
