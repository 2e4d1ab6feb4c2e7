#pragma once

#include "platform/Reachability.h"

#include <QString>

// Whether the business server can be used, and which kind of network the
// device is on. The probed host is ServerConfig::probeHost().
class CloNetworkUtil {
public:
    Reachability initReachability() const;

    // True when the host is reachable and the business server answers a month
    // statistics-cycle id. Blocks for the probe and one business request.
    bool getNetWorkStatus() const;

    // "wifi", "wwan" or "no".
    QString getNetWorkType() const;
};
