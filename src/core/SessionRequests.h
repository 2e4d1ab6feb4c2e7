#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// The session requests that several screens send: the login as one role, the
// list of the signed-in person's roles and the list of local networks. Each is
// written once here; they block the calling thread, so screens send them on
// the load road (platform/LoadRoad.h), never on the GUI thread.
namespace SessionRequests {

// The identity keys a login record must hold to be a session.
bool isSessionReply(const QJsonValue& reply);

// "JSONLogin?sType=ios&managerID=…&sVersion=…&tType=ipad": the login reply when
// it is a session (see isSessionReply), otherwise nothing (an undefined value).
QJsonValue loginAsRole(const QString& managerId);

// The same login as one post, with the terminal type "iphone"
// ("JSONLogin?sType=ios&managerID=…&sVersion=…&tType=iphone").
QJsonValue loginAsPost(const QString& managerId);

struct Roles {
    bool failed = true;    // nothing came back (no reply, HTTP error, not a JSON array)
    QStringList typeName;  // "ManagerTypeName"
    QStringList managerId; // "managerID"
    QStringList areaName;  // "areaName"
    QJsonArray records;
};
// "JSONData?queryType=qManagerType&managerId=…".
Roles roleList(const QString& managerId);

struct LocalNetworks {
    bool failed = true;
    QStringList names; // "latnName"
    QStringList ids;   // "latnID"
};
// "JSONData?sType=ios&queryType=qLatn".
LocalNetworks localNetworkList();

} // namespace SessionRequests
