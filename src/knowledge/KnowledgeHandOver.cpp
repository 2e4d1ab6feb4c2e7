#include "knowledge/KnowledgeHandOver.h"

#include "core/SettingsKeys.h"
#include "platform/SettingsStore.h"

namespace KnowledgeHandOver {

void store(const Document& document) {
    SettingsStore::setString(SettingsKey::KnowledgeDeatil, document.id);
    SettingsStore::setString(SettingsKey::KnowledgeDeatilTitle, document.title);
    SettingsStore::setString(SettingsKey::KnowledgeDeatilType, document.library);
}

Document read() {
    return {SettingsStore::string(SettingsKey::KnowledgeDeatil),
            SettingsStore::string(SettingsKey::KnowledgeDeatilTitle),
            SettingsStore::string(SettingsKey::KnowledgeDeatilType)};
}

} // namespace KnowledgeHandOver
