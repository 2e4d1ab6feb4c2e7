#pragma once

#include "platform/AppInfo.h"

#include <QByteArray>
#include <QString>

// The session the shell tests sign in with (staff 1001 of the sample data) and
// the long log suffix the request helper appends for it.
namespace ShellTestData {

inline const QString kAreaId = QStringLiteral("320102");
inline const QString kStaffId = QStringLiteral("S10086");
inline const QString kManagerId = QStringLiteral("M2501");
inline const QString kLatnId = QStringLiteral("025");

inline QByteArray withLogSuffix(const QByteArray& query) {
    return query + "&queryAreaId=320102&logStaffId=S10086&logManagerId=M2501&logLatnId=025&sysVersion=" +
           AppInfo::bundleVersion().toUtf8() + "&terminalType=ipad";
}

} // namespace ShellTestData
