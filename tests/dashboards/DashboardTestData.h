#pragma once

#include "TestEnvironment.h"

#include <QByteArray>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// The branch assistant the dashboard tests sign in as, and small reply builders.
namespace DashboardTestData {

inline const QString kAreaId = QStringLiteral("320102");
inline const QString kLatnId = QStringLiteral("025");
inline const QString kServlet = QStringLiteral("JSONOperatorRresponsibilityServlet");

inline void signIn() {
    TestEnvironment::storeSession(
        TestEnvironment::sessionRecord(kAreaId, QStringLiteral("S20001"), QStringLiteral("M5001"), kLatnId));
}

inline QString yesterday(const QString& format = QStringLiteral("yyyyMMdd")) {
    return QDate::currentDate().addDays(-1).toString(format);
}

// The query of the common form, up to the statistics cycle.
inline QByteArray commonQuery(const QByteArray& type, const QString& statCycle) {
    return "sType=ios&QType=" + type + "&latnId=025&areaId=320102&statCycle=" + statCycle.toUtf8();
}

// A reply of n records, each made by `record(i)`.
template <typename Make> QByteArray replyOf(int n, Make record) {
    QJsonArray rows;
    for (int i = 0; i < n; ++i) {
        rows.append(record(i));
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

} // namespace DashboardTestData
