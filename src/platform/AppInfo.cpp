/*
 * Serves the compiled-in version string until a non-empty override is set; one mutex guards the
 * override, so reading and setting it may happen on different threads.
 */
#include "platform/AppInfo.h"

#include <QMutex>

namespace {

QMutex& lock() {
    static QMutex mutex;
    return mutex;
}

QString& overriddenVersion() {
    static QString version;
    return version;
}

} // namespace

QString AppInfo::bundleVersion() {
    QMutexLocker locker(&lock());
    return overriddenVersion().isEmpty() ? QStringLiteral(QUENDRA_VERSION) : overriddenVersion();
}

QString AppInfo::displayName() {
    return QStringLiteral("Quendra");
}

void AppInfo::setBundleVersion(const QString& version) {
    QMutexLocker locker(&lock());
    overriddenVersion() = version;
}
