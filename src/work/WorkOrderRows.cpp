/*
 * Keeps the records of a work-order list as parallel text lists and passes a tapped order on
 * through the settings store. The lists are filled page by page, one index is written out as keys,
 * and read() puts the keys together again for the screen that opens. The writing has to come
 * first, since those keys are what links the two sides.
 */
#include "work/WorkOrderRows.h"

#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "platform/SettingsStore.h"

#include <QJsonObject>

void WorkOrderRows::clear() {
    workId.clear();
    workTitle.clear();
    createManager.clear();
    createDate.clear();
    flowId.clear();
    workFlag.clear();
}

void WorkOrderRows::take(const QJsonArray& records, bool replace) {
    if (replace) {
        clear();
    }
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        // All six lists grow for each record, even when a key is absent or the value is no object.
        // Skipping one would shift its later entries to the wrong order.
        workId.append(StringUtil::toNotNilString(record.value(QLatin1StringView("workId"))));
        workTitle.append(StringUtil::toNotNilString(record.value(QLatin1StringView("workTitle"))));
        createManager.append(StringUtil::toNotNilString(record.value(QLatin1StringView("createManager"))));
        createDate.append(StringUtil::toNotNilString(record.value(QLatin1StringView("createDate"))));
        flowId.append(StringUtil::toNotNilString(record.value(QLatin1StringView("flowId"))));
        workFlag.append(StringUtil::toNotNilString(record.value(QLatin1StringView("workFlag"))));
    }
}

bool WorkOrderRows::storeHandOver(int index) const {
    if (index < 0 || index >= size()) {
        return false;
    }
    WorkOrderHandOver::store(workId.at(index), workFlag.at(index), flowId.at(index));
    return true;
}

namespace WorkOrderHandOver {

void store(const QString& workId, const QString& workFlag, const QString& flowId) {
    SettingsStore::setString(SettingsKey::workIdKey, workId);
    SettingsStore::setString(SettingsKey::WorkFlag, workFlag);
    SettingsStore::setString(SettingsKey::WorkFlagId, flowId);
    SettingsStore::setString(SettingsKey::WorkFlagWorkId, workId);
}

void storeIdOnly(const QString& workId) {
    SettingsStore::remove(SettingsKey::WorkFlag);
    SettingsStore::remove(SettingsKey::WorkFlagId);
    SettingsStore::remove(SettingsKey::WorkFlagWorkId);
    SettingsStore::setString(SettingsKey::workIdKey, workId);
}

Opened read() {
    Opened opened;
    opened.workId = SettingsStore::string(SettingsKey::workIdKey);
    // After store() for order A and a later write of "workIdKey" alone for order B, the owner is A
    // and the opened id B, so the flag and flow id stay empty. Without contains(), an absent owner
    // could compare equal to an empty id.
    if (SettingsStore::contains(SettingsKey::WorkFlagWorkId) &&
        SettingsStore::string(SettingsKey::WorkFlagWorkId) == opened.workId) {
        opened.workFlag = SettingsStore::string(SettingsKey::WorkFlag);
        opened.flowId = SettingsStore::string(SettingsKey::WorkFlagId);
    }
    return opened;
}

} // namespace WorkOrderHandOver
