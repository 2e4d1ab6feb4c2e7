/*
 * Passes the query type through one SettingsStore key; each store replaces the value before it.
 */
#include "shell/ShellHandOver.h"

#include "core/SettingsKeys.h"
#include "platform/SettingsStore.h"

namespace ShellHandOver {

void storeQueryType(const QString& qType) {
    SettingsStore::setString(SettingsKey::qType, qType);
}

QString queryType() {
    return SettingsStore::string(SettingsKey::qType);
}

} // namespace ShellHandOver
