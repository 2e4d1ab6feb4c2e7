#pragma once

#include "core/Request.h"

#include <QJsonValue>
#include <QString>

// The counters of the customer manager's home and its warning panel ("qHomeNum")
// for one manager and local network, in the statistics month and day the server
// names at the time of asking.
namespace HomeCounters {

Request request(const QString& managerId, const QString& latnId, const QString& statCycleId,
                const QString& dayStatCycleId);

// Asks for the two cycle ids, then for the counters: three requests in a row,
// so it runs inside a load's work, never on the GUI thread.
QJsonValue fetch(const QString& managerId, const QString& latnId);

} // namespace HomeCounters
