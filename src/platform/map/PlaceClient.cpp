#include "platform/map/PlaceClient.h"

#include "platform/HandOver.h"
#include "platform/HttpClient.h"
#include "platform/LoadRoad.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

const QString kSearchKind = QStringLiteral("placeSearch");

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

double numberOf(const QJsonValue& value) {
    return value.isString() ? value.toString().toDouble() : value.toDouble();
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
        [this](const PlaceSearchResult& result) { emit placesFound(result); });
    return true;
}

// The lookup is map traffic: it runs in the pool's map lane, so a slow place
// service never holds the threads of the screens' requests. A newer lookup stops
// the older one, whose answer is dropped.
bool PlaceClient::reverseGeocode(const GeoCoordinate& coordinate) {
    if (!owner || base.isEmpty()) {
        return false;
    }
    if (lookup) {
        lookup->stop();
    }
    lookup = std::make_shared<WorkTicket>();
    const QByteArray url = reverseUrl(coordinate);
    const quint64 mine = ++lookupGeneration;
    const QPointer<PlaceClient> guard(this);
    WorkerPool::run(
        [guard, url, coordinate, mine] {
            const HttpResponse response = HttpClient::get(url);
            const AddressResult result = readAddress(response.body, response.ok, coordinate);
            handOver(guard, [result, mine](PlaceClient* client) {
                if (mine == client->lookupGeneration && client->owner) {
                    emit client->addressFound(result);
                }
            });
        },
        lookup, {}, WorkerPool::Lane::Map);
    return true;
}

PlaceClient::~PlaceClient() {
    if (lookup) {
        lookup->stop();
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
