/*
 * Moves the login reply between the settings store and the fields of a User. Storing goes through
 * addReply(), which strips the passwords and fills a batch; reading goes through storedReply() and
 * userInfo(), which copies the first record into the fields. The getters read the store again on
 * each call, so they follow a role change made after the User was built.
 */
#include "core/User.h"

#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "platform/SettingsStore.h"

#include <QJsonObject>

void User::userInfo(const QJsonArray& reply) {
    if (reply.isEmpty() || !reply.first().isObject()) {
        return;
    }
    const QJsonObject record = reply.first().toObject();
    // Numeric ids become text here too. A key the record lacks gives a null string, which
    // overwrites the earlier field value.
    const auto field = [&record](const char* key) {
        return StringUtil::text(record.value(QLatin1String(key)));
    };
    SID = field("SID");
    areaID = field("areaID");
    areaName = field("areaName");
    latnId = field("latnId");
    managerID = field("managerID");
    managerTypeID = field("managerTypeID");
    managerTypeName = field("managerTypeName");
    salesManagerType = field("salesManagerType");
    passWord = field("passWord");
    staffCode = field("staffCode");
    staffID = field("staffID");
    staffName = field("staffName");
    sumAreaId = field("sumAreaId");
}

QJsonArray User::storedReply() {
    return SettingsStore::array(QStringLiteral("userInfo"));
}

void User::storeReply(const QJsonArray& reply, const QStringList& keys) {
    SettingsStore::Batch session;
    // addReply() only collects the changes; nothing is written before commit().
    addReply(session, reply, keys);
    session.commit();
}

void User::addReply(SettingsStore::Batch& batch, const QJsonArray& reply, const QStringList& keys) {
    QJsonArray withoutPasswords;
    for (const QJsonValue& element : reply) {
        if (element.isObject()) {
            QJsonObject record = element.toObject();
            record.remove(QStringLiteral("passWord"));
            withoutPasswords.append(record);
        } else {
            // Elements that are no objects are kept, so the stored array has the same length and
            // order as the reply.
            withoutPasswords.append(element);
        }
    }
    for (const QString& key : keys) {
        batch.setArray(key, withoutPasswords);
    }
    // The home counters kept from an earlier sign-in belong to that session.
    if (keys.contains(SettingsKey::userInfo)) {
        // Removed in the same batch as the new reply, so both changes are committed together.
        // Storing under "userInfoApp" alone leaves the counters.
        batch.remove(SettingsKey::homeData);
    }
}

void User::reloadFromStore() {
    // With no usable reply in the store the fields keep their present values. With one, all
    // thirteen are replaced, and passWord becomes empty because addReply() stored none.
    userInfo(storedReply());
}

QString User::getManagerId() {
    reloadFromStore();
    return managerID;
}

QString User::getLatnId() {
    reloadFromStore();
    return latnId;
}

QString User::getStaffName() {
    reloadFromStore();
    return staffName;
}

QString User::getAreaId() {
    reloadFromStore();
    return areaID;
}

QString User::getAreaName() {
    reloadFromStore();
    return areaName;
}

QString User::getManagerTypeId() {
    reloadFromStore();
    return managerTypeID;
}

QString User::getManagerTypeName() {
    reloadFromStore();
    return managerTypeName;
}

QString User::getSalesManagerType() {
    reloadFromStore();
    return salesManagerType;
}
