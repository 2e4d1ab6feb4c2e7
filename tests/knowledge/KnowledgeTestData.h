#pragma once

#include "TestEnvironment.h"

#include "platform/AppInfo.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

// What the knowledge screens' tests share: a session, the log suffixes the
// request helper appends, and the fixtures whose addresses point at the sample
// server of the demo, pointed at the test's own server instead.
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

// A committed fixture as the given server answers it: its addresses on the demo's
// port lead to that server.
inline QByteArray fixtureOn(FakeServer& server, const QString& file) {
    QFile fixture(QStringLiteral(QUENDRA_FIXTURES_DIR "/") + file);
    if (!fixture.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return fixture.readAll().replace("http://127.0.0.1:18080/",
                                     ("http://" + server.hostAndPort() + "/").toUtf8());
}

} // namespace KnowledgeTestData
