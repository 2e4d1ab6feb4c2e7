#pragma once

#include "platform/map/TileMath.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// A place the place search found.
struct Place {
    QString name;
    QString address;
    GeoCoordinate coordinate;
};

// The answer of a place search: kOk with the page's places (none past the last
// page), the service's own non-zero status, or kNoReply when nothing usable came.
struct PlaceSearchResult {
    int error = 0;
    int pageIndex = 0;
    QList<Place> places;
};

// The answer of a reverse geocoding: the address at a coordinate.
struct AddressResult {
    int error = 0;
    GeoCoordinate coordinate;
    QString address;
};

// Place search and reverse geocoding against the place service, over HTTP with
// JSON answers:
//     <base>place/search?city=<city>&q=<keyword>&page=<index>&page_size=10
//         -> {"status": 0, "results": [{"name", "address", "lat", "lng"}, ...]}
//     <base>geocode/reverse?lat=<lat>&lng=<lng>
//         -> {"status": 0, "address": "..."}
// Pages are counted from 0. The searches and the address lookups run on the
// owner's load road (never behind the tiles of the map lane): the answers arrive
// on the GUI thread while the owner exists, and a newer search (or lookup) makes
// the answer of an older one stale.
class PlaceClient : public QObject {
    Q_OBJECT
public:
    static constexpr int kOk = 0;
    static constexpr int kNoReply = -1;
    static constexpr int kPageSize = 10;

    // `owner` is the view the answers are for; `baseUrl` ends in "/".
    PlaceClient(QWidget* owner, const QString& baseUrl);
    ~PlaceClient() override;

    // False, and nothing is sent, when the city or the keyword is blank or there is no service.
    // The busy layer covers the owner until the answer is there.
    bool placeSearch(const QString& city, const QString& keyword, int pageIndex);
    // False, and nothing is sent, when there is no service.
    bool reverseGeocode(const GeoCoordinate& coordinate);

    // The exact request addresses, for the log and the tests.
    QByteArray searchUrl(const QString& city, const QString& keyword, int pageIndex) const;
    QByteArray reverseUrl(const GeoCoordinate& coordinate) const;

    // Reading an answer: pure, for the tests.
    static PlaceSearchResult readSearch(const QByteArray& body, bool ok, int pageIndex);
    static AddressResult readAddress(const QByteArray& body, bool ok, const GeoCoordinate& coordinate);

signals:
    void placesFound(const PlaceSearchResult& result);
    void addressFound(const AddressResult& result);

private:
    QPointer<QWidget> owner;
    QString base;
};
