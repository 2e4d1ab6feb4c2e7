#include "core/ServerConfig.h"

#include <QtGlobal>

namespace {

constexpr char kBusinessBaseUrl[] = "http://business.quendra.invalid:8080/app/";
constexpr char kProbeHost[] = "www.example.com";
constexpr char kPromotionUrl[] = "http://www.quendra.invalid/promotion/index.html";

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
    return fromEnvironment("QUENDRA_PROBE_HOST", kProbeHost);
}

QString ServerConfig::promotionUrl() {
    return fromEnvironment("QUENDRA_PROMOTION_URL", kPromotionUrl);
}
