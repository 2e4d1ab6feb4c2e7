#include "platform/map/PlaceClient.h"

#include "platform/HttpClient.h"
#include "platform/LoadRoad.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <limits>

namespace {

const QString kSearchKind = QStringLiteral("placeSearch");
const QString kLookupKind = QStringLiteral("addressLookup");

QJsonObject objectOf(const QByteArray& body, bool ok) {
    if (!ok) {
        return {};
    }
    return QJsonDocument::fromJson(body).object();
}

// The service's status: 0 for success; a missing one counts as no reply.
int statusOf(const QJsonObject& reply) {
    const QJsonValue status = reply.value(QLatin1String("status"));
    if (status.isDouble()) {
        return status.toInt();
    }
    if (status.isString()) {
        bool number = false;
        const int value = status.toString().toInt(&number);
        return number ? value : PlaceClient::kNoReply;
    }
    return PlaceClient::kNoReply;
}

// A coordinate value as a number; not a number (so the place is left out) when it is
// missing, null or a text that is no number: such a place must not stand at 0°, 0°.
double numberOf(const QJsonValue& value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    bool number = false;
    const double parsed = value.isString() ? value.toString().trimmed().toDouble(&number) : 0;
    return number ? parsed : std::numeric_limits<double>::quiet_NaN();
}

QByteArray encoded(const QString& value) {
    return QUrl::toPercentEncoding(value);
}

} // namespace

PlaceClient::PlaceClient(QWidget* ownerView, const QString& baseUrl)
    : QObject(ownerView), owner(ownerView), base(baseUrl) {}

QByteArray PlaceClient::searchUrl(const QString& city, const QString& keyword, int pageIndex) const {
    return base.toUtf8() + "place/search?city=" + encoded(city) + "&q=" + encoded(keyword) +
           "&page=" + QByteArray::number(pageIndex) + "&page_size=" + QByteArray::number(kPageSize);
}

QByteArray PlaceClient::reverseUrl(const GeoCoordinate& coordinate) const {
    return base.toUtf8() + "geocode/reverse?lat=" + QByteArray::number(coordinate.latitude, 'f', 6) +
           "&lng=" + QByteArray::number(coordinate.longitude, 'f', 6);
}

bool PlaceClient::placeSearch(const QString& city, const QString& keyword, int pageIndex) {
    if (!owner || base.isEmpty() || city.trimmed().isEmpty() || keyword.trimmed().isEmpty()) {
        return false;
    }
    const QByteArray url = searchUrl(city, keyword, pageIndex);
    LoadRoad::start(
        owner.data(), kSearchKind,
        [url, pageIndex] {
            const HttpResponse response = HttpClient::get(url);
            return readSearch(response.body, response.ok, pageIndex);
        },
        [this](const PlaceSearchResult& result) { emit placesFound(result); },
        // The rows of the last search stay until the answer comes: the busy layer says one is coming.
        LoadRoad::Shield::BusyLayer);
    return true;
}

// The lookup answers the user's own press, so it takes the owner's load road like
// a screen's request and never waits behind tiles in the map lane. A newer lookup
// stops the older one, whose answer is dropped.
bool PlaceClient::reverseGeocode(const GeoCoordinate& coordinate) {
    if (!owner || base.isEmpty()) {
        return false;
    }
    LoadRoad::cancel(owner.data(), kLookupKind);
    const QByteArray url = reverseUrl(coordinate);
    LoadRoad::start(
        owner.data(), kLookupKind,
        [url, coordinate] {
            const HttpResponse response = HttpClient::get(url);
            return readAddress(response.body, response.ok, coordinate);
        },
        [this](const AddressResult& result) { emit addressFound(result); });
    return true;
}

PlaceClient::~PlaceClient() {
    if (owner) {
        LoadRoad::cancel(owner.data(), kLookupKind);
    }
}

PlaceSearchResult PlaceClient::readSearch(const QByteArray& body, bool ok, int pageIndex) {
    PlaceSearchResult result;
    result.pageIndex = pageIndex;
    const QJsonObject reply = objectOf(body, ok);
    result.error = statusOf(reply);
    if (result.error != kOk) {
        return result;
    }
    for (const QJsonValue& value : reply.value(QLatin1String("results")).toArray()) {
        const QJsonObject record = value.toObject();
        // The coordinate is checked before anything centres on it: a place without a usable
        // one is left out, one past the map's edges is held there.
        const std::optional<GeoCoordinate> coordinate = TileMath::usableCoordinate(
            {numberOf(record.value(QLatin1String("lat"))), numberOf(record.value(QLatin1String("lng")))});
        if (!coordinate) {
            continue;
        }
        Place place;
        place.name = record.value(QLatin1String("name")).toString();
        place.address = record.value(QLatin1String("address")).toString();
        place.coordinate = *coordinate;
        result.places.append(place);
    }
    return result;
}

AddressResult PlaceClient::readAddress(const QByteArray& body, bool ok, const GeoCoordinate& coordinate) {
    AddressResult result;
    result.coordinate = coordinate;
    const QJsonObject reply = objectOf(body, ok);
    result.error = statusOf(reply);
    if (result.error == kOk) {
        result.address = reply.value(QLatin1String("address")).toString();
    }
    return result;
}
