/*
 * Answers the HTTP requests of a fake map server from one computed list of square grids and from
 * pictures painted on request. The entry point answer() names the route with routeOf(), tests the
 * token where the service is tiled, and passes the request to a handler that returns the whole
 * reply. The picture, identify and find handlers read the same grid list, so a square seen in a
 * picture is the one a point or a text search yields. Only the token counter changes what a later
 * request gets; the other statics are built once or are locks around painting.
 */
#include "GisRoutes.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QPainter>
#include <QRegularExpression>

#include <array>
#include <atomic>
#include <cmath>

namespace {

const QString kPrefix = QStringLiteral("/gismap/");
// Lies outside kPrefix, so routeOf() has to compare it before it turns away paths without that
// prefix.
const QString kCityJudgePath =
    QStringLiteral("/gisintf/gis/coord/CoordCnvt84to54Controller/cityJudgeByLonLat.do");
constexpr int kTile = 256;
// Bounds the memory one request can claim: 2048 x 2048 pixels of four bytes are 16 MiB.
constexpr int kMaxImageSide = 2048;

// The tile layout of both tiled services.
constexpr double kOriginX = 100000;
constexpr double kOriginY = 160000;
constexpr std::array<double, 8> kResolutions{64, 32, 16, 8, 4, 2, 1, 0.5};

// District names, one per column of grids.
constexpr std::array<const char*, GisRoutes::kColumns> kDistricts{"鼓楼", "玄武", "秦淮", "建邺",
                                                                  "栖霞", "雨花", "江宁", "浦口"};

// One square of the sample block. The corner (xmin, ymin) is the one with the smallest
// coordinates; the other corners follow by adding kGridSide.
struct Grid {
    int row;
    int column;
    QString id;
    QString name;
    QString manager;
    double xmin;
    double ymin;
};

QString managerOf(int row, int column) {
    // The sample user's own grids, about the replayed position and the sample map point.
    if ((row == 3 && column == 3) || (row == 2 && column == 4) || (row == 3 && column == 4)) {
        return QStringLiteral("M2501");
    }
    if (row == 0 && column == 0) {
        return QStringLiteral("M25010"); // starts with the user's id and is not it
    }
    // The remaining grids cycle through three ids by their index in the block: row 1, column 2 is
    // index 10, 10 % 3 + 1 is 2, padded to "M2602".
    return QStringLiteral("M26%1").arg((row * GisRoutes::kColumns + column) % 3 + 1, 2, 10, QLatin1Char('0'));
}

// Built on the first call and constant afterwards; the language makes that first initialisation
// safe between threads. The order is row by row, and identify and find results keep it.
const QList<Grid>& grids() {
    static const QList<Grid> all = [] {
        QList<Grid> list;
        for (int row = 0; row < GisRoutes::kRows; ++row) {
            for (int column = 0; column < GisRoutes::kColumns; ++column) {
                // Row 2, column 4 becomes id "G2524", third grid of its district, with its corner
                // at 125000 + 4000 = 129000 and 143000 + 2000 = 145000. Ids stay unique because
                // row and column are one digit each.
                list.append(
                    {row, column, QStringLiteral("G25%1%2").arg(row).arg(column),
                     QStringLiteral("%1%2号网格").arg(QString::fromUtf8(kDistricts[column])).arg(row + 1),
                     managerOf(row, column), GisRoutes::kGridX + column * GisRoutes::kGridSide,
                     GisRoutes::kGridY + row * GisRoutes::kGridSide});
            }
        }
        return list;
    }();
    return all;
}

QJsonObject featureOf(const Grid& grid, bool geometry) {
    QJsonObject feature{
        {QStringLiteral("layerId"), GisRoutes::kGridLayer},
        {QStringLiteral("attributes"), QJsonObject{{QStringLiteral("GRID_ID"), grid.id},
                                                   {QStringLiteral("GRID_NAME"), grid.name},
                                                   {QStringLiteral("MANAGER_ID"), grid.manager}}}};
    if (geometry) {
        const double s = GisRoutes::kGridSide;
        QJsonArray polygon;
        // The ring is closed by repeating its first corner, so a square has five points. For G2500
        // they run (125000, 143000), (126000, 143000), (126000, 144000), (125000, 144000) and back
        // to the start.
        for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, {s, 0.0}, {s, s}, {0.0, s}, {0.0, 0.0}}) {
            polygon.append(QJsonArray{grid.xmin + dx, grid.ymin + dy});
        }
        feature.insert(QStringLiteral("polygon"), polygon);
    }
    return feature;
}

MapRoutes::Reply json(const QJsonObject& object, int status = 200) {
    return {status, QJsonDocument(object).toJson(QJsonDocument::Compact), "application/json; charset=utf-8"};
}

MapRoutes::Reply error(const QString& message, int status = 400) {
    return json({{QStringLiteral("error"), message}}, status);
}

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Gives either exactly `count` finite numbers or an empty list, so callers need only test
// isEmpty() before indexing. An absent parameter fails too: empty text splits into one empty part,
// which is no number.
QList<double> numbers(const QString& text, int count) {
    QList<double> values;
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const double value = part.toDouble(&ok);
        if (!ok || !std::isfinite(value)) { // "nan" and "inf" read as numbers, but measure nothing
            return {};
        }
        values.append(value);
    }
    return values.size() == count ? values : QList<double>();
}

// Compares whole list entries: "1,3" asks for layer 3, "13" does not.
bool asksGridLayer(const FakeServer::Request& request) {
    return request.param(QStringLiteral("layers"))
        .split(QLatin1Char(','))
        .contains(QString::number(GisRoutes::kGridLayer));
}

// The form field of a POST, or the query parameter of that name.
QString field(const FakeServer::Request& request, const QString& name) {
    // A form part wins over a query parameter of the same name, even when its content is empty.
    for (const FakeServer::FormPart& part : request.parts) {
        if (part.name == name) {
            return QString::fromUtf8(part.content);
        }
    }
    return request.param(name);
}

MapRoutes::Reply token(const FakeServer::Request& request) {
    if (request.method != QLatin1String("POST")) {
        return error(QStringLiteral("tokens are given for a POST only"), 405);
    }
    if (field(request, QStringLiteral("username")) != QLatin1String(GisRoutes::kUser) ||
        field(request, QStringLiteral("password")) != QLatin1String(GisRoutes::kPassword)) {
        return error(QStringLiteral("invalid credential"), 403);
    }
    // A new token each time, as a token service gives them: its number follows the service's own part.
    static std::atomic<int> issued{0};
    // The atomic increment keeps two handler threads from giving out the same number. The dot
    // belongs to the prefix that answer() tests, so both places must change together.
    const QString token = QLatin1String(GisRoutes::kToken) + QLatin1Char('.') + QString::number(++issued);
    return json({{QStringLiteral("token"), token}, {QStringLiteral("expires"), 3600}});
}

// Every point of the province lies in the local network of the sample grids.
MapRoutes::Reply cityJudge(const FakeServer::Request& request) {
    const QList<double> lonLat = numbers(request.param(QStringLiteral("lonlat")), 2);
    // This token is MapRoutes' own, not one issued by token(). Refusals here keep status 200 and
    // carry "msg" in place of the id, so a client has to look into the body.
    if (request.param(QStringLiteral("token")) != QLatin1String(MapRoutes::kGisToken) || lonLat.isEmpty()) {
        return json({{QStringLiteral("msg"), QStringLiteral("bad request")}});
    }
    // Longitude comes first and the bounds themselves are outside. "118.8,32.06" passes; the
    // swapped pair fails, since 118.8 is no latitude below 35.2.
    const bool inProvince = lonLat[1] > 30.7 && lonLat[1] < 35.2 && lonLat[0] > 116.3 && lonLat[0] < 121.95;
    if (!inProvince) {
        return json({{QStringLiteral("msg"), QStringLiteral("outside the province")}});
    }
    return json({{QStringLiteral("XQV_LATN_ID"), GisRoutes::kJudgedLatnId}});
}

MapRoutes::Reply description() {
    QJsonArray resolutions;
    for (const double resolution : kResolutions) {
        resolutions.append(resolution);
    }
    // The extent is listed as xmin, ymin, xmax, ymax. It has to enclose the grid block, which
    // spans 125000 to 133000 by 143000 to 149000.
    return json({{QStringLiteral("origin"), QJsonArray{kOriginX, kOriginY}},
                 {QStringLiteral("tileSize"), kTile},
                 {QStringLiteral("resolutions"), resolutions},
                 {QStringLiteral("extent"), QJsonArray{110000, 135000, 150000, 160000}},
                 {QStringLiteral("wkid"), 2437}});
}

// A tile of the base map: plain ground with a light square net and the tile's
// place written on it; of the annotation map: its place alone, transparent.
MapRoutes::Reply tile(int level, int column, int row, bool annotation) {
    // Column and row have no upper limit, so a tile far beyond the extent is still painted.
    if (level < 0 || level >= int(kResolutions.size()) || column < 0 || row < 0) {
        return {404, "no such tile", "text/plain; charset=utf-8"};
    }
    QImage image(kTile, kTile, QImage::Format_ARGB32_Premultiplied);
    image.fill(annotation ? QColor(Qt::transparent) : QColor(236, 232, 222));
    static QMutex drawing; // text is drawn from the server's handler threads
    QMutexLocker locker(&drawing);
    QPainter painter(&image);
    if (!annotation) {
        painter.setPen(QColor(214, 208, 196));
        for (int i = 0; i < kTile; i += 32) {
            painter.drawLine(i, 0, i, kTile);
            painter.drawLine(0, i, kTile, i);
        }
        painter.setPen(QColor(190, 182, 168));
        // A one-pixel outline covers one pixel more than the given width, so 255 puts the right
        // and bottom edges on the tile's last pixels.
        painter.drawRect(0, 0, kTile - 1, kTile - 1);
    } else {
        QFont font;
        font.setPixelSize(11);
        painter.setFont(font);
        painter.setPen(QColor(110, 100, 90));
        painter.drawText(QPointF(6, 16), QStringLiteral("L%1 %2/%3").arg(level).arg(column).arg(row));
    }
    // Painting has to be finished before the image is encoded.
    painter.end();
    return {200, png(image), "image/png"};
}

// The grid outlines of a box, on a transparent picture.
MapRoutes::Reply image(const FakeServer::Request& request) {
    const QList<double> box = numbers(request.param(QStringLiteral("box")), 4);
    const QList<double> size = numbers(request.param(QStringLiteral("size")), 2);
    // The strict comparisons also keep the divisions for sx and sy below from dividing by zero.
    if (box.isEmpty() || size.isEmpty() || box[2] <= box[0] || box[3] <= box[1] || size[0] < 1 ||
        size[1] < 1 || size[0] > kMaxImageSide || size[1] > kMaxImageSide) {
        return error(QStringLiteral("bad box or size"));
    }
    QImage picture(QSize{int(size[0]), int(size[1])}, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // Without the grid layer the reply is still a valid picture, wholly transparent.
    if (asksGridLayer(request)) {
        static QMutex drawing;
        QMutexLocker locker(&drawing);
        QPainter painter(&picture);
        const double sx = size[0] / (box[2] - box[0]);
        const double sy = size[1] / (box[3] - box[1]);
        QFont font;
        font.setPixelSize(12);
        painter.setFont(font);
        for (const Grid& grid : grids()) {
            // Map y grows upwards and picture y downwards, so the top edge is measured from
            // box[3]. For the box 125000,143000,133000,149000 at 800 x 600 both scales are 0.1,
            // and G2500 lands at (0, 500), 100 pixels a side, wide enough for its name.
            const QRectF area((grid.xmin - box[0]) * sx, (box[3] - grid.ymin - GisRoutes::kGridSide) * sy,
                              GisRoutes::kGridSide * sx, GisRoutes::kGridSide * sy);
            painter.setPen(QPen(QColor(220, 40, 40), 2));
            painter.setBrush(QColor(255, 120, 80, 60));
            painter.drawRect(area);
            if (area.width() > 60) {
                painter.setPen(QColor(150, 20, 20));
                painter.drawText(area, Qt::AlignCenter, grid.name);
            }
        }
    }
    return {200, png(picture), "image/png"};
}

MapRoutes::Reply identify(const FakeServer::Request& request) {
    bool xOk = false;
    bool yOk = false;
    const double x = request.param(QStringLiteral("x")).toDouble(&xOk);
    const double y = request.param(QStringLiteral("y")).toDouble(&yOk);
    const QList<double> box = numbers(request.param(QStringLiteral("box")), 4);
    const QList<double> size = numbers(request.param(QStringLiteral("size")), 2);
    if (!xOk || !yOk || box.isEmpty() || size.isEmpty() || size[0] <= 0) {
        return error(QStringLiteral("bad identify parameters"));
    }
    // The tolerance is in pixels of the map picture the client shows.
    const double reach = request.param(QStringLiteral("tolerance")).toDouble() * (box[2] - box[0]) / size[0];
    const bool geometry = request.param(QStringLiteral("geometry")) != QLatin1String("false");
    QJsonArray results;
    for (const Grid& grid : grids()) {
        // The bounds are inclusive, so neighbours can both match: with no tolerance, (126000,
        // 143500) returns G2500 and G2501.
        if (asksGridLayer(request) && x >= grid.xmin - reach &&
            x <= grid.xmin + GisRoutes::kGridSide + reach && y >= grid.ymin - reach &&
            y <= grid.ymin + GisRoutes::kGridSide + reach) {
            results.append(featureOf(grid, geometry));
        }
    }
    return json({{QStringLiteral("results"), results}});
}

MapRoutes::Reply find(const FakeServer::Request& request) {
    const QString text = request.param(QStringLiteral("text"));
    const bool contains = request.param(QStringLiteral("contains")) != QLatin1String("false");
    const QStringList fields =
        request.param(QStringLiteral("fields")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const bool geometry = request.param(QStringLiteral("geometry")) != QLatin1String("false");
    QJsonArray results;
    for (const Grid& grid : grids()) {
        // Every string contains the empty text, so without this stop an empty search would return
        // all grids.
        if (text.isEmpty() || !asksGridLayer(request)) {
            break;
        }
        const QJsonObject attributes = featureOf(grid, false).value(QStringLiteral("attributes")).toObject();
        for (const QString& name : fields) {
            const QString value = attributes.value(name).toString();
            // On MANAGER_ID, "M2501" finds three grids exactly and four by containment, "M25010"
            // being the fourth. An unknown field reads as empty and matches nothing.
            if (contains ? value.contains(text) : value == text) {
                results.append(featureOf(grid, geometry));
                // One matching field is enough; going on could list the same grid twice.
                break;
            }
        }
    }
    return json({{QStringLiteral("results"), results}});
}

} // namespace

namespace GisRoutes {

QString routeOf(const QString& path) {
    if (path == kCityJudgePath) {
        return QStringLiteral("cityJudgeByLonLat.do");
    }
    if (!path.startsWith(kPrefix)) {
        return QString();
    }
    if (path == QLatin1String("/gismap/tokens")) {
        return QStringLiteral("gis/token");
    }
    static const QRegularExpression tiles(QStringLiteral("^/gismap/services/[a-z]+/tiles/"));
    if (tiles.match(path).hasMatch()) {
        return QStringLiteral("gis/tiles");
    }
    // Only the ending is compared, so a path can get a route name for a service that lacks it;
    // answer() then replies 404.
    for (const char* route : {"description", "image", "identify", "find"}) {
        if (path.endsWith(QLatin1Char('/') + QLatin1String(route))) {
            return QStringLiteral("gis/") + QLatin1String(route);
        }
    }
    return QString();
}

// No value means the path is not a GIS route; a GIS route that cannot be served still gets a reply
// with an error status.
std::optional<MapRoutes::Reply> answer(const FakeServer::Request& request) {
    const QString route = routeOf(request.path);
    if (route.isEmpty()) {
        return std::nullopt;
    }
    if (route == QLatin1String("gis/token")) {
        return token(request);
    }
    if (route == QLatin1String("cityJudgeByLonLat.do")) {
        return cityJudge(request);
    }
    static const QRegularExpression servicePattern(QStringLiteral("^/gismap/services/([a-z]+)/"));
    const QString service = servicePattern.match(request.path).captured(1);
    const bool tiled = service == QLatin1String("base") || service == QLatin1String("annotation");
    // Tested before the route is looked at, so a tiled service without a valid token gives 403
    // even for a route it lacks. The grid service asks for none.
    if (tiled &&
        !request.param(QStringLiteral("token")).startsWith(QLatin1String(kToken) + QLatin1Char('.'))) {
        return error(QStringLiteral("a valid token is required"), 403);
    }
    if (route == QLatin1String("gis/description") && tiled) {
        return description();
    }
    if (route == QLatin1String("gis/tiles") && tiled) {
        static const QRegularExpression tilePattern(QStringLiteral("/tiles/(\\d+)/(\\d+)/(\\d+)\\.png$"));
        const QRegularExpressionMatch match = tilePattern.match(request.path);
        if (!match.hasMatch()) {
            return MapRoutes::Reply{404, "no such tile", "text/plain; charset=utf-8"};
        }
        // The pattern takes any count of digits, so a number like 3000000000 matches and fails
        // only in toInt().
        bool levelOk = false;
        bool columnOk = false;
        bool rowOk = false;
        const int level = match.captured(1).toInt(&levelOk);
        const int column = match.captured(2).toInt(&columnOk);
        const int row = match.captured(3).toInt(&rowOk);
        if (!levelOk || !columnOk || !rowOk) { // past an int: no tile of the map
            return MapRoutes::Reply{404, "no such tile", "text/plain; charset=utf-8"};
        }
        return tile(level, column, row, service == QLatin1String("annotation"));
    }
    if (service == QLatin1String("grids")) {
        if (route == QLatin1String("gis/image")) {
            return image(request);
        }
        if (route == QLatin1String("gis/identify")) {
            return identify(request);
        }
        if (route == QLatin1String("gis/find")) {
            return find(request);
        }
    }
    // Reached when route and service do not go together, such as a description of the grid
    // service.
    return error(QStringLiteral("no such service"), 404);
}

} // namespace GisRoutes
