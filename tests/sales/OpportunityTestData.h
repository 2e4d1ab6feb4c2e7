#pragma once

#include "TestEnvironment.h"

#include "platform/AlertPresenter.h"
#include "platform/AppInfo.h"
#include "platform/Pause.h"
#include "widgets/tables/MessageStrip.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

// The session the opportunity tests sign in with and small readers of what the
// sample server received.
namespace OpportunityTestData {

inline QByteArray withLogSuffix(const QByteArray& query) {
    return query + "&queryAreaId=320102&logStaffId=S10086&logManagerId=M2501&logLatnId=025&sysVersion=" +
           AppInfo::bundleVersion().toUtf8() + "&terminalType=ipad";
}

// A value as the request builder and the helper escape it: UTF-8, percent-encoded.
inline QByteArray escaped(const QString& value) {
    return QUrl::toPercentEncoding(value, ",");
}

inline void signIn() {
    AppInfo::setBundleVersion("1.0");
    Pause::setScale(0);
    TestEnvironment::storeSession(TestEnvironment::sessionRecord("320102", "S10086", "M2501", "025"));
}

inline QString lastAlertMessage() {
    const auto history = AlertPresenter::history();
    return history.isEmpty() ? QString() : history.last().message;
}

// The text of the banner or the strip over a view; "" when neither shows.
inline QString shownMessage(QWidget* view) {
    if (MessageStrip* banner = MessageStrip::currentBanner(view)) {
        return banner->text();
    }
    MessageStrip* strip = MessageStrip::current(view);
    return strip ? strip->text() : QString();
}

} // namespace OpportunityTestData
