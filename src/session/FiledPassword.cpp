#include "session/FiledPassword.h"

#include "core/SettingsKeys.h"
#include "platform/SecretStore.h"
#include "platform/SettingsStore.h"

void FiledPassword::moveToSecretStore(QObject* context) {
    if (!SettingsStore::contains(SettingsKey::password)) {
        return;
    }
    const QString filed = SettingsStore::string(SettingsKey::password);
    SettingsStore::remove(SettingsKey::password);
    if (filed.isEmpty() || !SettingsStore::boolean(SettingsKey::isSavePwd)) {
        return;
    }
    // A form that reads the store later reads what this wrote: its calls run in order.
    SecretStore::write(SettingsKey::password, filed, context);
}
