#pragma once

#include "platform/SettingsStore.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

// The signed-in person as the stored login reply describes them. A User is a
// snapshot: it changes only through userInfo() (directly or through one of the
// getters that re-read the store). Each screen or loader builds its own.
class User {
public:
    User() = default;

    // Fills the thirteen reply fields from the first record of a login reply. An
    // empty reply (or one whose first element is no record) changes nothing.
    void userInfo(const QJsonArray& reply);

    // Each re-reads the reply stored under "userInfo", applies it, then answers one field.
    QString getManagerId();
    QString getLatnId();
    QString getStaffName();
    QString getAreaId();
    QString getAreaName();
    QString getManagerTypeId();
    QString getManagerTypeName();
    QString getSalesManagerType();

    // The reply stored under "userInfo" (the current role or post).
    static QJsonArray storedReply();

    // Stores a login reply under each of the keys ("userInfo", "userInfoApp").
    // The password values are left out: nothing reads them back.
    // All keys go to the settings file in one write.
    static void storeReply(const QJsonArray& reply, const QStringList& keys);
    // The same changes added to a batch that the caller commits with its own.
    static void addReply(SettingsStore::Batch& batch, const QJsonArray& reply, const QStringList& keys);

    QString SID;
    QString areaID;
    QString areaName;
    QString latnId;
    QString managerID;
    QString managerTypeID;
    QString managerTypeName;
    QString salesManagerType;
    QString passWord;
    QString staffCode;
    QString staffID;
    QString staffName;
    QString sumAreaId;
    QString StatCycleId;
    QString DayStatCycleId;

private:
    void reloadFromStore();
};
