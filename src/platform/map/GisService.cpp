/*
 * Builds the addresses for a map server's routes, sends the requests through HttpClient and turns
 * the JSON answers into the map's own structures. For a tiled service the token comes first, since
 * both the description request and the tile template carry it. Identify and find each build an
 * address, then share fetchResults and parseResults. Failures are returned as values: an empty
 * token, a scheme that is not valid, or a result with its error text set.
 */
#include "platform/map/GisService.h"

#include "platform/HttpClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

const QString kTileSuffix = QStringLiteral(".png");

// The name/value pairs of a query, each value escaped whole: no sign in it can end it or start another.
class Query {
public:
    // Only the value is escaped, so "a&b" becomes "a%26b"; the name goes in as it stands and has
    // to be a plain literal.
    Query& arg(const char* name, const QString& value) {
        text += (text.isEmpty() ? QString() : QStringLiteral("&")) + QLatin1String(name) + QLatin1Char('=') +
                QString::fromLatin1(QUrl::toPercentEncoding(value));
        return *this;
    }
    Query& arg(const char* name, int value) { return arg(name, QString::number(value)); }
    QString query() const { return text; }

private:
    QString text;
};

// An empty list gives an empty text, so the argument is still sent, with no value.
QString joined(const QList<int>& numbers) {
    QStringList texts;
    for (const int number : numbers) {
        texts.append(QString::number(number));
    }
    return texts.join(QLatin1Char(','));
}

// Fixed notation keeps large coordinates out of exponent form: 1234567.5 is written 1234567.500.
// The order is xmin, ymin, xmax, ymax.
QString boxText(const GisEnvelope& box) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(box.xmin, 0, 'f', 3)
        .arg(box.ymin, 0, 'f', 3)
        .arg(box.xmax, 0, 'f', 3)
        .arg(box.ymax, 0, 'f', 3);
}

// The question mark is added even when the request has no arguments, and the service address must
// not carry a query of its own.
QString withQuery(const QString& service, const QString& route, const Query& request) {
    return service + route + QLatin1Char('?') + request.query();
}

QString configured(const char* name) {
    return qEnvironmentVariable(name).trimmed();
}

// Both a failed request and a refused answer come back through the error field, so callers have
// one place to look.
GisTaskResult fetchResults(const QString& url) {
    const HttpResponse response = HttpClient::get(GisService::encoded(url));
    if (!response.ok) {
        GisTaskResult failed;
        // A status other than 0 is reported by its number; with status 0 the client's own error
        // text is used, or "no answer" when that is empty, so that a failure never looks like
        // success.
        failed.error = response.status != 0
                           ? QStringLiteral("HTTP %1").arg(response.status)
                           : (response.error.isEmpty() ? QStringLiteral("no answer") : response.error);
        return failed;
    }
    return GisService::parseResults(response.body);
}

// A feature's outline: corners of two numbers each. An outline with a corner that is anything else
// ("a", [1], null) is no outline at all, rather than one with a corner at 0, 0 far outside every city.
QPolygonF outline(const QJsonValue& value) {
    // A value that is not an array reads as an empty one, so a missing polygon gives an empty
    // outline without a special case.
    QPolygonF corners;
    for (const QJsonValue corner : value.toArray()) {
        const QJsonArray pair = corner.toArray();
        if (pair.size() != 2 || !pair.at(0).isDouble() || !pair.at(1).isDouble() ||
            !std::isfinite(pair.at(0).toDouble()) || !std::isfinite(pair.at(1).toDouble())) {
            return QPolygonF();
        }
        corners.append(QPointF(pair.at(0).toDouble(), pair.at(1).toDouble()));
    }
    return corners;
}

} // namespace

GisEnvelope GisFeature::envelope() const {
    // QRectF calls the smallest y its top, while map y grows north, so top() is ymin and bottom()
    // is ymax here. An empty outline gives an envelope of zeros.
    const QRectF bounds = polygon.boundingRect();
    return {bounds.left(), bounds.top(), bounds.right(), bounds.bottom()};
}

namespace GisService {

QString serviceAddress(const QString& address) {
    const QString host = configured("QUENDRA_GIS_DEMO_SERVER");
    QUrl url(address.trimmed());
    // Without a configured server, or with an address that has no host to replace, only the
    // surrounding blanks are removed.
    if (host.isEmpty() || !url.isValid() || url.host().isEmpty()) {
        return address.trimmed();
    }
    // Parsing the setting as an address splits "host:port" into its two parts. Scheme, host and
    // port are then replaced while path and query stay, so each service keeps its own route. A
    // setting without a port gives -1, which clears the port of the original address.
    const QUrl redirected(QStringLiteral("http://") + host);
    url.setScheme(QStringLiteral("http"));
    url.setHost(redirected.host());
    url.setPort(redirected.port());
    return url.toString();
}

QByteArray encoded(const QString& url) {
    // Escapes already made by Query are kept, so "%26" does not turn into "%2526".
    return QUrl(url, QUrl::TolerantMode).toEncoded();
}

QString requestToken(const GisCredential& credential) {
    // A credential without a user name means the service needs no token, so no request is made.
    // The caller gets the same empty text as for a failed request.
    if (credential.isEmpty()) {
        return QString();
    }
    // The password travels in the body, never in an address that servers log. Asking
    // for a token changes nothing on the server, so the post rides a kept connection.
    const HttpResponse response =
        HttpClient::postMultipart(credential.tokenServiceUrl.toUtf8(),
                                  {{QStringLiteral("username"), credential.userName.toUtf8(), {}, {}},
                                   {QStringLiteral("password"), credential.password.toUtf8(), {}, {}}},
                                  0, HttpClient::PostKind::ReadOnly);
    if (!response.ok) {
        return QString();
    }
    // An answer that is not JSON, is not an object or has no token text falls through to an empty
    // string at each step.
    return QJsonDocument::fromJson(response.body).object().value(QLatin1String("token")).toString();
}

GisTileScheme parseDescription(const QByteArray& json) {
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    GisTileScheme scheme;
    // Reading past the end of a QJsonArray gives an undefined value, which converts to 0, so a
    // short array is harmless here; the size of the origin is checked further down.
    const QJsonArray origin = object.value(QLatin1String("origin")).toArray();
    scheme.origin = QPointF(origin.at(0).toDouble(), origin.at(1).toDouble());
    // A missing tile size reads as 0, which makes isValid() false.
    scheme.tileSize = object.value(QLatin1String("tileSize")).toInt();
    for (const QJsonValue resolution : object.value(QLatin1String("resolutions")).toArray()) {
        // Entries that are not positive numbers are dropped, as a tile span worked out from them
        // would be zero or negative.
        if (resolution.toDouble() > 0) {
            scheme.resolutions.append(resolution.toDouble());
        }
    }
    // A level is an index into this list, and levelFor needs the coarsest first: 25, 100, 50
    // becomes 100, 50, 25.
    std::sort(scheme.resolutions.begin(), scheme.resolutions.end(), std::greater<>());
    const QJsonArray extent = object.value(QLatin1String("extent")).toArray();
    scheme.extent = {extent.at(0).toDouble(), extent.at(1).toDouble(), extent.at(2).toDouble(),
                     extent.at(3).toDouble()};
    scheme.wkid = object.value(QLatin1String("wkid")).toInt();
    // Clearing the resolutions is what marks the scheme as not valid, since isValid() does not
    // look at the origin. Otherwise the tiles would be laid out from a made-up corner.
    if (origin.size() != 2) {
        scheme.resolutions.clear();
    }
    return scheme;
}

GisTileScheme describe(const QString& service, const QString& token) {
    Query request;
    if (!token.isEmpty()) {
        request.arg("token", token);
    }
    const HttpResponse response =
        HttpClient::get(encoded(withQuery(service, QStringLiteral("/description"), request)));
    return response.ok ? parseDescription(response.body) : GisTileScheme();
}

// The placeholders stay unescaped so they can be filled in per tile. The token is escaped whole,
// so a brace or an ampersand in it can neither pass for a placeholder nor start another argument.
QString tileTemplate(const QString& service, const QString& token) {
    QString address = service + QStringLiteral("/tiles/{z}/{x}/{y}") + kTileSuffix;
    if (!token.isEmpty()) {
        address += QStringLiteral("?token=") + QString::fromLatin1(QUrl::toPercentEncoding(token));
    }
    return address;
}

QString imageUrl(const QString& service, const QList<int>& layers, const GisEnvelope& box,
                 const QSize& size) {
    // The box and the size should have the same proportions, as the picture is meant to cover
    // exactly that box.
    Query request;
    request.arg("box", boxText(box))
        .arg("size", QStringLiteral("%1,%2").arg(size.width()).arg(size.height()))
        .arg("layers", joined(layers));
    return withQuery(service, QStringLiteral("/image"), request);
}

QString identifyUrl(const QString& service, const GisIdentifyParameters& parameters) {
    Query request;
    // The tolerance is in pixels, so the box and the size go along to give it a scale: 1000 map
    // units across 500 points make a tolerance of 2 worth 4 units.
    request.arg("x", QString::number(parameters.geometry.x(), 'f', 3))
        .arg("y", QString::number(parameters.geometry.y(), 'f', 3))
        .arg("tolerance", parameters.tolerance)
        .arg("box", boxText(parameters.mapExtent))
        .arg("size",
             QStringLiteral("%1,%2").arg(parameters.imageSize.width()).arg(parameters.imageSize.height()))
        .arg("layers", joined(parameters.layerIds))
        .arg("option", parameters.layerOption)
        .arg("geometry", parameters.returnGeometry ? QStringLiteral("true") : QStringLiteral("false"))
        .arg("wkid", parameters.wkid);
    return withQuery(service, QStringLiteral("/identify"), request);
}

QString findUrl(const QString& service, const GisFindParameters& parameters) {
    Query request;
    // The search text is one value, as typed: blanks and signs in it stay part of it.
    request.arg("text", parameters.searchText)
        .arg("contains", parameters.contains ? QStringLiteral("true") : QStringLiteral("false"))
        .arg("fields", parameters.searchFields.join(QLatin1Char(',')))
        .arg("layers", joined(parameters.layerIds))
        .arg("geometry", parameters.returnGeometry ? QStringLiteral("true") : QStringLiteral("false"))
        .arg("wkid", parameters.outWkid);
    // The address is still unencoded as a whole here; fetchResults passes it through encoded()
    // before sending.
    return withQuery(service, QStringLiteral("/find"), request);
}

GisTaskResult parseResults(const QByteArray& json) {
    GisTaskResult result;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Valid JSON of another shape, such as a list at the top, is refused here as well.
    if (!document.isObject()) {
        result.error = QStringLiteral("unreadable answer: %1").arg(parseError.errorString());
        return result;
    }
    const QJsonObject object = document.object();
    // This is checked before the results, so an answer carrying both counts as failed. An error
    // that is not text, a number for instance, is reported as the word "error".
    if (object.contains(QLatin1String("error"))) {
        result.error = object.value(QLatin1String("error")).toString(QStringLiteral("error"));
        return result;
    }
    // An answer without its list of results (an empty object, say) found nothing out: it is no answer.
    const QJsonValue results = object.value(QLatin1String("results"));
    if (!results.isArray()) {
        result.error = QStringLiteral("an answer without results");
        return result;
    }
    // A result is a record; a list holding anything else ([1, 2]) is no answer of the service,
    // and is not taken as features without attributes or outline.
    const QJsonArray items = results.toArray();
    // The whole list is checked before a feature is added, so one bad entry refuses the answer and
    // callers never get a partial list beside an error.
    if (std::any_of(items.cbegin(), items.cend(), [](const QJsonValue& item) { return !item.isObject(); })) {
        result.error = QStringLiteral("a result that is not a record");
        return result;
    }
    // Missing fields do not drop a record: it keeps layer 0, empty attributes or an empty outline.
    for (const QJsonValue item : items) {
        const QJsonObject record = item.toObject();
        GisFeature feature;
        feature.layerId = record.value(QLatin1String("layerId")).toInt();
        feature.attributes = record.value(QLatin1String("attributes")).toObject();
        feature.polygon = outline(record.value(QLatin1String("polygon")));
        result.features.append(feature);
    }
    return result;
}

GisTaskResult identify(const QString& service, const GisIdentifyParameters& parameters) {
    return fetchResults(identifyUrl(service, parameters));
}

GisTaskResult find(const QString& service, const GisFindParameters& parameters) {
    return fetchResults(findUrl(service, parameters));
}

} // namespace GisService
