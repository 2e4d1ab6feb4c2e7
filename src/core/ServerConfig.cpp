#include "core/ServerConfig.h"

#include <QUrl>
#include <QtGlobal>

namespace {

constexpr char kBusinessBaseUrl[] = "http://business.quendra.invalid:8080/app/";
constexpr char kPromotionUrl[] = "http://www.quendra.invalid/promotion/index.html";
constexpr char kTileUrl[] = "http://tiles.quendra.invalid/{z}/{x}/{y}";
constexpr char kPlaceUrl[] = "http://place.quendra.invalid/";
constexpr char kGisHost[] = "gis.quendra.invalid";

QString fromEnvironment(const char* name, const char* fallback) {
    const QString value = qEnvironmentVariable(name).trimmed();
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

} // namespace

QString ServerConfig::businessBaseUrl() {
    QString url = fromEnvironment("QUENDRA_SERVER_URL", kBusinessBaseUrl);
    // Request formats append the servlet name directly, so the base must end in a slash.
    if (!url.endsWith(QLatin1Char('/'))) {
        url.append(QLatin1Char('/'));
    }
    return url;
}

QString ServerConfig::probeHost() {
    const QString configured = qEnvironmentVariable("QUENDRA_PROBE_HOST").trimmed();
    if (!configured.isEmpty()) {
        return configured;
    }
    // The business server's own host: on an intranet it may be the only host there is.
    const QUrl server(businessBaseUrl());
    return server.host() + QLatin1Char(':') + QString::number(server.port(80));
}

QString ServerConfig::promotionUrl() {
    return fromEnvironment("QUENDRA_PROMOTION_URL", kPromotionUrl);
}

QString ServerConfig::tileUrlTemplate() {
    return fromEnvironment("QUENDRA_TILE_URL", kTileUrl);
}

QString ServerConfig::placeServiceUrl() {
    QString url = fromEnvironment("QUENDRA_PLACE_URL", kPlaceUrl);
    if (!url.endsWith(QLatin1Char('/'))) {
        url.append(QLatin1Char('/'));
    }
    return url;
}

QString ServerConfig::gisInterfaceAddress(int port) {
    const QString demo = qEnvironmentVariable(kGisDemoServerVariable).trimmed();
    if (!demo.isEmpty()) {
        return QStringLiteral("http://") + demo;
    }
    const QString configured = qEnvironmentVariable("QUENDRA_GIS_HOST").trimmed();
    if (configured.isEmpty()) {
        return QStringLiteral("http://%1:%2").arg(QLatin1String(kGisHost)).arg(port);
    }
    // "name" or "name:port" (an IPv6 address in brackets); a port given replaces the described one.
    const QUrl named(QStringLiteral("http://") + configured);
    if (!named.isValid() || named.host().isEmpty()) {
        return QStringLiteral("http://") + configured;
    }
    QUrl address;
    address.setScheme(QStringLiteral("http"));
    address.setHost(named.host());
    address.setPort(named.port(port));
    return address.toString();
}
