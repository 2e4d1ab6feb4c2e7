#pragma once

#include "FakeServer.h"
#include "TestEnvironment.h"

#include "platform/AlertPresenter.h"
#include "platform/AppInfo.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

// The session the work-order tests sign in with, and small readers of what the
// sample server received.
namespace WorkTestData {

inline const QString kAreaId = QStringLiteral("320102");
inline const QString kStaffId = QStringLiteral("S10086");
inline const QString kManagerId = QStringLiteral("M2501");
inline const QString kLatnId = QStringLiteral("025");

inline QByteArray withLogSuffix(const QByteArray& query) {
    return query + "&queryAreaId=320102&logStaffId=S10086&logManagerId=M2501&logLatnId=025&sysVersion=" +
           AppInfo::bundleVersion().toUtf8() + "&terminalType=ipad";
}

// A value as the request builder escapes it: UTF-8, percent-encoded.
inline QByteArray escaped(const QString& value) {
    return QUrl::toPercentEncoding(value);
}

inline void signIn() {
    AppInfo::setBundleVersion("1.0");
    QJsonArray session = TestEnvironment::sessionRecord(kAreaId, kStaffId, kManagerId, kLatnId);
    QJsonObject record = session.at(0).toObject();
    record.insert(QStringLiteral("staffName"), QStringLiteral("周明"));
    session[0] = record;
    TestEnvironment::storeSession(session);
}

// The query types of the requests a servlet received, in order.
inline QStringList typesSent(TestEnvironment& env, const QString& servlet) {
    QStringList types;
    for (const FakeServer::Request& request : env.server().requests(servlet)) {
        types.append(FakeServer::queryType(request.params));
    }
    return types;
}

inline QString lastAlertMessage() {
    const auto history = AlertPresenter::history();
    return history.isEmpty() ? QString() : history.last().message;
}

} // namespace WorkTestData
