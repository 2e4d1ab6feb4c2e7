/*
 * Carries one document between screens through the settings store: store() collects its fields in
 * one batch and read() builds a Document again from the same keys.
 */
#include "knowledge/KnowledgeHandOver.h"

#include "core/SettingsKeys.h"
#include "platform/SettingsStore.h"

namespace KnowledgeHandOver {

void store(const Document& document) {
    SettingsStore::Batch batch;
    batch.setString(SettingsKey::KnowledgeDeatil, document.id);
    if (document.library == QLatin1String("0") || document.library == QLatin1String("4")) {
        batch.setString(SettingsKey::knowcontent, document.content);
    }
    batch.setString(SettingsKey::KnowledgeDeatilType, document.library);
    batch.setString(SettingsKey::KDocumentType, document.documentType);
    batch.setString(SettingsKey::KPropertyLocation, document.location);
    batch.setString(SettingsKey::KnowledgeDeatilTitle, document.title);
    batch.commit();
}

Document read() {
    // The braces fill Document by position, so this order has to match the struct's fields. All
    // six are QString, so the compiler would accept two swapped keys.
    return {SettingsStore::string(SettingsKey::KnowledgeDeatil),
            SettingsStore::string(SettingsKey::KnowledgeDeatilTitle),
            SettingsStore::string(SettingsKey::KnowledgeDeatilType),
            SettingsStore::string(SettingsKey::KDocumentType),
            SettingsStore::string(SettingsKey::KPropertyLocation),
            SettingsStore::string(SettingsKey::knowcontent)};
}

} // namespace KnowledgeHandOver
