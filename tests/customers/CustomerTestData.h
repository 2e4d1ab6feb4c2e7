#pragma once

#include "TestEnvironment.h"

#include "core/ApplicationGlobal.h"
#include "platform/AppInfo.h"
#include "platform/ViewTags.h"

#include <QDateTime>
#include <QJsonObject>
#include <QUrl>
#include <QWidget>

// The session, clock and stage the customer and subscriber screens are tested on.
namespace CustomerTestData {

inline const QString kAreaId = QStringLiteral("320102");
inline const QString kStaffId = QStringLiteral("S10086");
inline const QString kManagerId = QStringLiteral("M2501");
inline const QString kLatnId = QStringLiteral("025");

inline QByteArray withLogSuffix(const QByteArray& query) {
    return query + "&queryAreaId=320102&logStaffId=S10086&logManagerId=M2501&logLatnId=025&sysVersion=" +
           AppInfo::bundleVersion().toUtf8() + "&terminalType=ipad";
}

// A session of the given sales-manager type, yesterday being 2026-02-28.
inline void startSession(const QString& salesManagerType = QStringLiteral("1")) {
    AppInfo::setBundleVersion("1.0");
    ApplicationGlobal::setClock([] { return QDateTime(QDate(2026, 3, 1), QTime(9, 30)); });
    QJsonObject record =
        TestEnvironment::sessionRecord(kAreaId, kStaffId, kManagerId, kLatnId).at(0).toObject();
    record.insert("salesManagerType", salesManagerType);
    TestEnvironment::storeSession(QJsonArray{record});
}

// The function menu's view with its darkening overlay, in a shown window.
inline std::unique_ptr<QWidget> makeStage() {
    auto stage = std::make_unique<QWidget>();
    stage->resize(1024, 768);
    auto* overlay = new QWidget(stage.get());
    overlay->setGeometry(0, 0, 968, 698);
    setViewTag(overlay, 90301);
    stage->show();
    return stage;
}

// Collects the URLs handed to the desktop for one scheme.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace CustomerTestData
