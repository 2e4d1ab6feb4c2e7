#pragma once

#include "TestEnvironment.h"

#include "platform/AppInfo.h"
#include "platform/LoadRoad.h"
#include "widgets/tables/PagingState.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUrl>

// The session the market-information and shared-notes tests sign in with, and
// readers of what the sample server received.
namespace MarketInfoTestData {

inline const QByteArray kLongSuffix = "&queryAreaId=320102&logStaffId=S10086&logManagerId=M2501&logLatnId=025"
                                      "&sysVersion=1.0&terminalType=ipad";
inline const QByteArray kShortSuffix =
    "&logStaffId=S10086&logManagerId=M2501&logLatnId=025&sysVersion=1.0&terminalType=ipad";

inline void signIn() {
    AppInfo::setBundleVersion(QStringLiteral("1.0"));
    QJsonArray session = TestEnvironment::sessionRecord(QStringLiteral("320102"), QStringLiteral("S10086"),
                                                        QStringLiteral("M2501"), QStringLiteral("025"));
    QJsonObject record = session.at(0).toObject();
    record.insert(QStringLiteral("sumAreaId"), QStringLiteral("3201"));
    session[0] = record;
    TestEnvironment::storeSession(session);
}

inline QByteArray escaped(const QString& value) {
    return QUrl::toPercentEncoding(value);
}

// The queries of a servlet's requests of one type, in the order they came.
inline QList<QByteArray> queriesOf(TestEnvironment& env, const QString& servlet, const QString& type) {
    QList<QByteArray> queries;
    for (const FakeServer::Request& request : env.server().requests(servlet)) {
        if (FakeServer::queryType(request.params) == type) {
            queries.append(request.target.mid(request.target.indexOf('?') + 1));
        }
    }
    return queries;
}

// Waits until the screen's loads of `kind` have answered and it takes input again.
inline bool settled(QWidget* screen, const QString& kind = PagingState::kind()) {
    return QTest::qWaitFor(
        [screen, kind] { return !LoadRoad::isLoading(screen, kind) && !LoadRoad::isShielded(screen); });
}

} // namespace MarketInfoTestData
