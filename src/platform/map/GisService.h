#pragma once

#include "platform/map/GisMath.h"

#include <QJsonObject>
#include <QList>
#include <QPolygonF>
#include <QSize>
#include <QString>

// What the GIS map server is asked and what it answers, as plain functions
// over HTTP and JSON. Every call blocks: run it on the worker pool.
//
// The map services' addresses come from the business server and are used as
// they come. Only QUENDRA_GIS_DEMO_SERVER ("host:port", the demo's and the
// tests' sample server, which answers every GIS service on one port) puts them
// on that server (serviceAddress()).

// The account the tiled services ask a token for, and where tokens are given out.
struct GisCredential {
    QString userName;
    QString password;
    QString tokenServiceUrl;

    bool isEmpty() const { return userName.isEmpty(); }
};

// A feature of the grid layer: its attributes and outline, in map units.
struct GisFeature {
    QJsonObject attributes;
    QPolygonF polygon; // empty when the answer gave no usable outline
    int layerId = 0;

    GisEnvelope envelope() const;
};

// An answer of identify or find: the features, or what went wrong.
struct GisTaskResult {
    QList<GisFeature> features;
    QString error; // empty on success
};

struct GisIdentifyParameters {
    QList<int> layerIds;
    QString layerOption = QStringLiteral("all"); // "top", "visible" or "all"
    int tolerance = 2;                           // pixels
    QPointF geometry;                            // map units
    QSize imageSize;                             // the map view's size in points
    GisEnvelope mapExtent;                       // its visible area
    bool returnGeometry = true;
    int wkid = 0;
};

struct GisFindParameters {
    bool contains = true; // the text may be a part of the field's value
    QList<int> layerIds;
    int outWkid = 0;
    bool returnGeometry = true;
    QStringList searchFields;
    QString searchText;
};

namespace GisService {

// A map service's address as it is used: as the business server gave it, or on the
// sample server when QUENDRA_GIS_DEMO_SERVER names one.
QString serviceAddress(const QString& address);

// An address as it goes on the wire: letters beyond ASCII percent-encoded, escapes kept.
QByteArray encoded(const QString& url);
// A token for the credential; empty when none came.
QString requestToken(const GisCredential& credential);
// The tile layout of a tiled service; invalid when no usable description came.
GisTileScheme describe(const QString& service, const QString& token);
GisTileScheme parseDescription(const QByteArray& json);
// The address template of a tiled service's tiles ("{z}", "{x}", "{y}").
QString tileTemplate(const QString& service, const QString& token);
// The address of a dynamic service's picture of `box`, drawn `size` pixels large.
QString imageUrl(const QString& service, const QList<int>& layers, const GisEnvelope& box, const QSize& size);

QString identifyUrl(const QString& service, const GisIdentifyParameters& parameters);
QString findUrl(const QString& service, const GisFindParameters& parameters);
GisTaskResult identify(const QString& service, const GisIdentifyParameters& parameters);
GisTaskResult find(const QString& service, const GisFindParameters& parameters);
GisTaskResult parseResults(const QByteArray& json);

} // namespace GisService
