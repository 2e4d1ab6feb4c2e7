/*
 * Keeps the latest opener as one text in the settings store, so a screen can ask about it later
 * without knowing which screen recorded it.
 */
#include "core/CardOpener.h"

#include "core/SettingsKeys.h"
#include "platform/SettingsStore.h"

namespace CardOpener {

void store(Opener opener) {
    // The stored texts are what the screens have always written.
    switch (opener) {
    case Opener::FunctionMenu:
        SettingsStore::setString(SettingsKey::gridLoadingMode, QStringLiteral("function"));
        break;
    case Opener::GridList:
        SettingsStore::setString(SettingsKey::gridLoadingMode, QStringLiteral("grid"));
        break;
    case Opener::Map:
        SettingsStore::setString(SettingsKey::gridLoadingMode, QStringLiteral("map"));
        break;
    }
}

bool openedFromMap() {
    // Any other stored text, an empty one included, counts as not opened from the map.
    return SettingsStore::string(SettingsKey::gridLoadingMode) == QLatin1String("map");
}

} // namespace CardOpener
