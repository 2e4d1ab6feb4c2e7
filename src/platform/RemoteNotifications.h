#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>

// Registration for remote notifications. There is no push service here: the
// registration answers a device token derived from this machine and user, which
// the application only writes to the log.
class RemoteNotifications {
public:
    enum Type { Badge = 0x1, Sound = 0x2, Alert = 0x4 };

    // `registered` receives the token on context's thread once the current event has been handled.
    static void registerForRemoteNotificationTypes(int types, QObject* context,
                                                   std::function<void(const QByteArray& token)> registered);

    // The kinds of the last registration (0 before any).
    static int registeredTypes();

    static QByteArray deviceToken();
};
