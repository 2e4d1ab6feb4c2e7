/*
 * Puts three strings, a grid's id, its name and a section key, into SettingsStore and reads them
 * back; each store overwrites the last, so a screen must read before another is opened.
 */
#include "grids/GridHandOver.h"

#include "core/SettingsKeys.h"
#include "platform/SettingsStore.h"

namespace GridHandOver {

void storeGrid(const QString& gridId, const QString& name) {
    storeGridId(gridId);
    SettingsStore::setString(SettingsKey::gridLabelName, name);
}

// The stored name stays untouched and may be an earlier grid's.
void storeGridId(const QString& gridId) {
    SettingsStore::setString(SettingsKey::gridIdKey, gridId);
}

QString gridId() {
    return SettingsStore::string(SettingsKey::gridIdKey);
}

QString gridName() {
    return SettingsStore::string(SettingsKey::gridLabelName);
}

void storeSection(const QString& key) {
    SettingsStore::setString(SettingsKey::myGridKey, key);
}

QString section() {
    return SettingsStore::string(SettingsKey::myGridKey);
}

} // namespace GridHandOver
