/*
 * Keeps short texts in SettingsStore so that one screen can leave a value and another can read it
 * later without either knowing the other. Each text has one slot, so a new store replaces the
 * last. Plain reads leave the slot as it is; takeSubscribersChanged also resets it.
 */
#include "customers/CustomerHandOver.h"

#include "core/SettingsKeys.h"
#include "platform/SettingsStore.h"

namespace CustomerHandOver {

void storeCustomer(const QString& custId) {
    SettingsStore::setString(SettingsKey::custIdKey, custId);
}

QString customer() {
    return SettingsStore::string(SettingsKey::custIdKey);
}

void storeSubscriber(const QString& servId) {
    SettingsStore::setString(SettingsKey::servIdKey, servId);
}

QString subscriber() {
    return SettingsStore::string(SettingsKey::servIdKey);
}

void storeCustomerSection(const QString& key) {
    SettingsStore::setString(SettingsKey::myCustKey, key);
}

QString customerSection() {
    return SettingsStore::string(SettingsKey::myCustKey);
}

void storeSubscriberSection(const QString& key) {
    SettingsStore::setString(SettingsKey::myServKey, key);
}

QString subscriberSection() {
    return SettingsStore::string(SettingsKey::myServKey);
}

void storeProductSpec(const QString& prodSpecId) {
    SettingsStore::setString(SettingsKey::prodSpecId, prodSpecId);
}

void storeProductKind(const QString& kind) {
    SettingsStore::setString(SettingsKey::kproduct, kind);
}

QString productKind() {
    return SettingsStore::string(SettingsKey::kproduct);
}

QString productSpecId() {
    return SettingsStore::string(SettingsKey::prodSpecId);
}

void storeWarningMark(const QString& mark) {
    SettingsStore::setString(SettingsKey::isFromWarn, mark);
}

bool openedFromWarning() {
    // Compares the exact spelling "isWaring", so the writer must use the same text; an empty mark
    // or any other text counts as not opened from a warning.
    return SettingsStore::string(SettingsKey::isFromWarn) == QLatin1String("isWaring");
}

void markSubscribersChanged() {
    SettingsStore::setString(SettingsKey::userChange, QStringLiteral("yes"));
}

bool takeSubscribersChanged() {
    if (SettingsStore::string(SettingsKey::userChange) != QLatin1String("yes")) {
        return false;
    }
    // Resetting before returning makes the mark work once: after one markSubscribersChanged the
    // first call gives true, the second false.
    SettingsStore::setString(SettingsKey::userChange, QStringLiteral("no"));
    return true;
}

} // namespace CustomerHandOver
