/*
 * Picks a home page from at most two server questions and the session's type. choose() settles the
 * secretary answer first, then tries withoutRequest, and asks about the manager area only if that
 * leaves the kind open.
 */
#include "shell/HomePageRule.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/StringUtil.h"
#include "core/User.h"

#include <QJsonArray>
#include <QJsonObject>

namespace HomePageRule {

bool isSecretary(const User& user) {
    const Request request = Request(QLatin1StringView("JSONOperatorRresponsibilityServlet"),
                                    QStringLiteral("sType=ios&QType=ifSubStationOrder"))
                                .arg(QLatin1StringView("latnId"), user.latnId)
                                .arg(QLatin1StringView("areaId"), user.areaID);
    const QJsonArray reply = ApplicationGlobal().getInfo(request).toArray();
    // An empty list, or a reply that is no list, leaves the id empty, so the answer is no.
    const QString lid = reply.isEmpty() ? QString() : StringUtil::text(reply.at(0).toObject().value("lid"));
    qCDebug(lcRequest).noquote() << "lid" << lid;
    return lid == QLatin1String("5");
}

bool isManagerForLatnid(const QString& areaId, const QString& latnId) {
    const Request request = Request(QLatin1StringView("JSONData"), QStringLiteral("queryType=QManagerArea"))
                                .arg(QLatin1StringView("areaId"), areaId)
                                .arg(QLatin1StringView("latnId"), latnId);
    return !ApplicationGlobal().getInfo(request).toArray().isEmpty();
}

std::optional<Kind> withoutRequest(const User& user, bool secretary) {
    // The secretary answer wins over the type: a secretary with type 1 still gets the Secretary
    // kind.
    if (secretary) {
        return Kind::Secretary;
    }
    if (user.salesManagerType == QLatin1String("1") || user.salesManagerType == QLatin1String("4")) {
        return Kind::CustomerManager;
    }
    return std::nullopt;
}

Choice choose(const User& user, bool askSecretary, bool storedSecretary) {
    Choice choice;
    choice.secretary = askSecretary ? isSecretary(user) : storedSecretary;
    if (const std::optional<Kind> kind = withoutRequest(user, choice.secretary)) {
        choice.kind = *kind;
    } else {
        // A type such as 2 reaches this request when the user is no secretary; an empty reply, or
        // one that is no list, gives the customer manager's home.
        choice.kind =
            isManagerForLatnid(user.areaID, user.latnId) ? Kind::ManagerHome : Kind::CustomerManager;
    }
    return choice;
}

} // namespace HomePageRule
