/*
 * Derives a device token by hashing, hands it to the caller through the event loop, and remembers
 * the last requested types in an atomic.
 */
#include "platform/RemoteNotifications.h"

#include <QCryptographicHash>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>

#include <atomic>

namespace {
std::atomic<int> lastTypes{0};
}

QByteArray RemoteNotifications::deviceToken() {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QSysInfo::machineUniqueId());
    // The configuration path differs between users, so two accounts on one machine get different
    // tokens.
    hash.addData(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toUtf8());
    return hash.result();
}

void RemoteNotifications::registerForRemoteNotificationTypes(
    int types, QObject* context, std::function<void(const QByteArray&)> registered) {
    lastTypes.store(types);
    if (!registered) {
        return;
    }
    // Nothing is called if context is destroyed first.
    QTimer::singleShot(0, context, [registered = std::move(registered)] { registered(deviceToken()); });
}

int RemoteNotifications::registeredTypes() {
    return lastTypes.load();
}
