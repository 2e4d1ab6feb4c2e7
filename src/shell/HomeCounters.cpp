#include "shell/HomeCounters.h"

#include "core/ApplicationGlobal.h"

namespace HomeCounters {

Request request(const QString& managerId, const QString& latnId, const QString& statCycleId,
                const QString& dayStatCycleId) {
    return Request(QLatin1StringView("JSONData"), QStringLiteral("sType=ios&queryType=qHomeNum"))
        .arg(QLatin1StringView("managerId"), managerId)
        .arg(QLatin1StringView("latnId"), latnId)
        .arg(QLatin1StringView("statCycleId"), statCycleId)
        .arg(QLatin1StringView("dayStatCycleId"), dayStatCycleId);
}

QJsonValue fetch(const QString& managerId, const QString& latnId) {
    // Each lookup on a helper of its own, as the counters have always been asked.
    const QString stat = ApplicationGlobal().getStat();
    const QString dayStat = ApplicationGlobal().getDaystat();
    return ApplicationGlobal().getInfo(request(managerId, latnId, stat, dayStat));
}

} // namespace HomeCounters
