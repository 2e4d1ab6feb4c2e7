/*
 * Sends the login, role and local-network requests and gives their replies a form callers can test
 * simply. Both logins share one function and differ only in the terminal type; their reply passes
 * only if isSessionReply accepts it. The role and network replies are spread over parallel lists
 * in which one index stands for one record.
 */
#include "core/SessionRequests.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/StringUtil.h"
#include "platform/AppInfo.h"

#include <QJsonObject>

namespace SessionRequests {

bool isSessionReply(const QJsonValue& reply) {
    // The emptiness test must come before first(), which requires a non-empty array. Only the
    // first record is examined; later ones do not affect the answer.
    if (!reply.isArray() || reply.toArray().isEmpty() || !reply.toArray().first().isObject()) {
        return false;
    }
    const QJsonObject first = reply.toArray().first().toObject();
    // This asks only whether the keys are present: a null staffID passes, while managerID must
    // also hold more than blanks below.
    for (const char* key : {"managerID", "staffID", "latnId", "areaID"}) {
        if (!first.contains(QLatin1StringView(key))) {
            return false;
        }
    }
    // Every request of the session names its manager; a record without one is no session.
    return !StringUtil::toNotNilString(first.value(QLatin1StringView("managerID"))).trimmed().isEmpty();
}

namespace {
QJsonValue loginAs(const QString& managerId, const QString& terminalType) {
    const Request request = Request(QLatin1StringView("JSONLogin"), QStringLiteral("sType=ios"))
                                .arg(QLatin1StringView("managerID"), managerId)
                                .arg(QLatin1StringView("sVersion"), AppInfo::bundleVersion())
                                .arg(QLatin1StringView("tType"), terminalType);
    const QJsonValue reply = ApplicationGlobal().getInfo(request);
    // A rejected reply becomes undefined, the same value as no reply, so a caller has one failure
    // to test. An accepted one is passed on whole.
    return isSessionReply(reply) ? reply : QJsonValue(QJsonValue::Undefined);
}
} // namespace

QJsonValue loginAsRole(const QString& managerId) {
    return loginAs(managerId, QStringLiteral("ipad"));
}

QJsonValue loginAsPost(const QString& managerId) {
    return loginAs(managerId, QStringLiteral("iphone"));
}

Roles roleList(const QString& managerId) {
    const Request request = Request(QLatin1StringView("JSONData"), QStringLiteral("queryType=qManagerType"))
                                .arg(QLatin1StringView("managerId"), managerId);
    const QJsonValue reply = ApplicationGlobal().getInfo(request);
    Roles roles;
    // Tells a failed request from an empty list: toArray answers an empty array for anything that
    // is not one, so the records alone would look the same.
    roles.failed = !reply.isArray();
    roles.records = reply.toArray();
    // Each record adds one entry to all three lists, even if it lacks a field or is no object, so
    // their indexes stay aligned. The const view keeps the loop from detaching the shared array.
    for (const QJsonValue& value : std::as_const(roles.records)) {
        const QJsonObject record = value.toObject();
        roles.typeName.append(StringUtil::toNotNilString(record.value(QLatin1StringView("ManagerTypeName"))));
        roles.managerId.append(StringUtil::toNotNilString(record.value(QLatin1StringView("managerID"))));
        roles.areaName.append(StringUtil::toNotNilString(record.value(QLatin1StringView("areaName"))));
    }
    return roles;
}

LocalNetworks localNetworkList() {
    const QJsonValue reply = ApplicationGlobal().getInfo(
        Request(QLatin1StringView("JSONData"), QStringLiteral("sType=ios&queryType=qLatn")));
    LocalNetworks networks;
    // As in roleList, an empty array is a success without networks, and names and ids grow
    // together.
    networks.failed = !reply.isArray();
    for (const QJsonValue& value : reply.toArray()) {
        const QJsonObject record = value.toObject();
        networks.names.append(StringUtil::toNotNilString(record.value(QLatin1StringView("latnName"))));
        networks.ids.append(StringUtil::toNotNilString(record.value(QLatin1StringView("latnID"))));
    }
    return networks;
}

} // namespace SessionRequests
