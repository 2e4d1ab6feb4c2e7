#pragma once

#include "TestEnvironment.h"

#include "platform/AppInfo.h"

#include <QJsonArray>
#include <QJsonObject>

// What the knowledge screens' tests share: a session and the log suffixes the
// request helper appends.
namespace KnowledgeTestData {

inline void startSession() {
    AppInfo::setBundleVersion("1.0");
    TestEnvironment::storeSession(TestEnvironment::sessionRecord("320102", "S10086", "M2501", "025"));
}

inline QByteArray shortLogSuffix() {
    return "&logStaffId=S10086&logManagerId=M2501&logLatnId=025&sysVersion=1.0&terminalType=ipad";
}

inline QByteArray longLogSuffix() {
    return "&queryAreaId=320102" + shortLogSuffix();
}

} // namespace KnowledgeTestData
