/*
 * Tells whether the server can be used and over which kind of network, probing the configured host
 * anew on each call.
 */
#include "session/CloNetworkUtil.h"

#include "core/ApplicationGlobal.h"
#include "core/ServerConfig.h"
#include "core/StringUtil.h"

Reachability CloNetworkUtil::initReachability() const {
    return Reachability(ServerConfig::probeHost());
}

bool CloNetworkUtil::getNetWorkStatus() const {
    if (initReachability().currentStatus() == Reachability::NotReachable) {
        return false;
    }
    // A reachable network is not enough: getStat() must also return something, and it is not asked
    // when there is no route.
    ApplicationGlobal helper;
    return StringUtil::isNotNilString(helper.getStat());
}

QString CloNetworkUtil::getNetWorkType() const {
    switch (initReachability().currentStatus()) {
    case Reachability::ReachableViaWiFi:
        return QStringLiteral("wifi");
    case Reachability::ReachableViaWWAN:
        return QStringLiteral("wwan");
    case Reachability::NotReachable:
        break;
    }
    return QStringLiteral("no");
}
