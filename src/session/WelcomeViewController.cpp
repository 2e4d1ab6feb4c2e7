#include "session/WelcomeViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/ShellHost.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/AppInfo.h"
#include "platform/ApplicationBadge.h"
#include "platform/ImageResource.h"
#include "platform/SettingsStore.h"
#include "platform/SplitViewController.h"
#include "session/CloNetworkUtil.h"
#include "session/loginViewController.h"
#include "widgets/charts/RootViewController.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>
#include <QUrl>

namespace {
constexpr int kSplitX = 50; // points
constexpr int kSplitY = 20; // points

std::function<void(int)>& quitHandler() {
    static std::function<void(int)> handler = [](int status) { QCoreApplication::exit(status); };
    return handler;
}
} // namespace

WelcomeViewController::WelcomeViewController(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("WelcomeViewController"));
    buildLayout();
    // The checks block the GUI thread while they wait for the server; starting them
    // from the event loop lets the welcome screen paint first.
    QTimer::singleShot(0, this, &WelcomeViewController::startChecks);
}

void WelcomeViewController::startChecks() {
    if (checksStarted) {
        return;
    }
    // A screen on show is first drawn when the window system exposes its window,
    // which comes after the event loop's first turn; the checks wait for that
    // frame, or at most kFirstFrameWaitMs for a window that is never exposed.
    if (isVisible() && !firstFramePainted && !waitingForFirstFrame) {
        waitingForFirstFrame = true;
        QTimer::singleShot(kFirstFrameWaitMs, this, &WelcomeViewController::startChecks);
        return;
    }
    checksStarted = true;
    viewDidLoad();
}

void WelcomeViewController::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!firstFramePainted) {
        firstFramePainted = true;
        if (waitingForFirstFrame) {
            // After this frame has reached the screen.
            QTimer::singleShot(0, this, &WelcomeViewController::startChecks);
        }
    }
}

void WelcomeViewController::setQuitHandler(std::function<void(int)> handler) {
    quitHandler() = std::move(handler);
}

void WelcomeViewController::buildLayout() {
    resize(kWidth, kHeight);
    auto* background = new QLabel(this);
    background->setGeometry(0, 0, kWidth, kHeight);
    background->setPixmap(ImageResource::pixmap(QStringLiteral("welcome_bg.png"), size()));
    auto* name = new QLabel(QStringLiteral("Quendra"), this);
    name->setGeometry(0, 310, kWidth, 80);
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(QStringLiteral("color: white; font-size: 64px;"));

    // Prepared by the automatic login, never shown.
    splitViewController = new SplitViewController(this);
    splitViewController->setObjectName(QStringLiteral("splitViewController"));
    splitViewController->hide();
}

std::function<void(int)> WelcomeViewController::answer(AlertTag tag) {
    // The alert lies on the window, not on this screen; a screen replaced while its
    // alert is up must not be called back.
    QPointer<WelcomeViewController> guard(this);
    return [guard, tag](int index) {
        if (guard) {
            guard->alertViewClickedButtonAtIndex(tag, index);
        }
    };
}

void WelcomeViewController::viewDidLoad() {
    CloNetworkUtil network;
    if (!network.getNetWorkStatus()) {
        AlertPresenter::show(this, QStringLiteral("提示"), QStringLiteral("当前网络不可用！"),
                             {QStringLiteral("退出应用程序")}, NetworkDownAlert, answer(NetworkDownAlert));
        return;
    }
    checkVersion();
}

void WelcomeViewController::checkVersion() {
    ApplicationGlobal helper;
    const QJsonArray records =
        helper
            .getInfo(ApplicationGlobal::baseUrl() + "JSONData?queryType=qSoftVersion&sType=ipad&sysType=qorl")
            .toArray();
    if (records.isEmpty()) {
        ApplicationBadge::setNumber(0);
        doLogin();
        return;
    }
    const QJsonObject record = records.first().toObject();
    const QString newVersion = StringUtil::toNotNilString(record.value(QStringLiteral("newVersion")));
    const QString updateDesc = StringUtil::toNotNilString(record.value(QStringLiteral("updateDesc")));
    const QString isUpdate = StringUtil::toNotNilString(record.value(QStringLiteral("isUpdate")));
    updateUrl = StringUtil::toNotNilString(record.value(QStringLiteral("softUrl")));
    ApplicationBadge::setNumber(0);

    if (AppInfo::bundleVersion() == newVersion) {
        ApplicationBadge::setNumber(0);
        doLogin();
        return;
    }
    ApplicationBadge::setNumber(1);
    if (isUpdate == QLatin1String("Y")) {
        AlertPresenter::show(this, QStringLiteral("版本更新"), updateDesc, {QStringLiteral("更新")},
                             ForcedUpdateAlert, answer(ForcedUpdateAlert));
        ApplicationBadge::setNumber(0);
    } else {
        AlertPresenter::show(this, QStringLiteral("版本更新"), updateDesc,
                             {QStringLiteral("取消"), QStringLiteral("更新")}, OptionalUpdateAlert,
                             answer(OptionalUpdateAlert));
    }
}

void WelcomeViewController::alertViewClickedButtonAtIndex(int tag, int buttonIndex) {
    switch (tag) {
    case NetworkDownAlert:
        quitHandler()(0);
        break;
    case OptionalUpdateAlert:
        if (buttonIndex == 0) {
            doLogin();
        } else {
            QDesktopServices::openUrl(QUrl(updateUrl));
            ApplicationBadge::setNumber(0);
        }
        break;
    case ForcedUpdateAlert:
        QDesktopServices::openUrl(QUrl(updateUrl));
        break;
    default:
        break;
    }
}

void WelcomeViewController::loadData() {
    ApplicationGlobal helper;
    storeCycle(QStringLiteral("dayStatCycleId"), helper.getDaystat());
    storeCycle(QStringLiteral("statCycleId"), helper.getStat());
}

void WelcomeViewController::storeCycle(const QString& key, const QString& cycle) {
    // Each write syncs the store to disk; a cycle changes once a day or month, so
    // most starts find it unchanged and write nothing.
    if (cycle.isNull()) {
        if (SettingsStore::contains(key)) {
            SettingsStore::remove(key);
        }
    } else if (!SettingsStore::contains(key) || SettingsStore::string(key) != cycle) {
        SettingsStore::setString(key, cycle);
    }
}

void WelcomeViewController::doLogin() {
    loadData();

    const QJsonArray app = SettingsStore::array(QStringLiteral("userInfoApp"));
    const bool autoLogin = SettingsStore::boolean(QStringLiteral("isAutoLogin"));
    const QJsonObject first = app.isEmpty() ? QJsonObject() : app.first().toObject();
    if (app.isEmpty() || !autoLogin || !first.contains(QStringLiteral("managerID"))) {
        goToLoginPage();
        return;
    }

    ApplicationGlobal helper;
    const QJsonArray records =
        helper
            .getInfo(ApplicationGlobal::baseUrl() +
                     QStringLiteral("JSONLogin?sType=ios&managerID=%1&sVersion=%2&tType=ipad")
                         .arg(ApplicationGlobal::escapeValue(
                                  StringUtil::text(first.value(QStringLiteral("managerID")))),
                              ApplicationGlobal::escapeValue(AppInfo::bundleVersion())))
            .toArray();
    if (!records.isEmpty()) {
        User::storeReply(records, {QStringLiteral("userInfo"), QStringLiteral("userInfoApp")});
    } else if (User::storedReply().isEmpty()) {
        // Without a session of its own the shell would be empty; the form can sign in again.
        goToLoginPage();
        return;
    }
    goToHomePage();
}

void WelcomeViewController::goToHomePage() {
    homepage = ShellHost::makeShell(this);
    homepage->setGeometry(0, 0, kWidth, kHeight);
    homepage->show();
    homepage->raise();
    prepareSplitView();
}

void WelcomeViewController::prepareSplitView() {
    splitViewController->setGeometry(kSplitX, kSplitY, kWidth, kHeight);
    auto* detail = new SplitDetailViewController;
    detail->setSplitViewController(splitViewController);
    splitViewController->setDetailViewController(detail);
    splitViewController->setMasterViewController(makeSplitMaster(detail));
    splitViewController->setDelegate(detail);
}

QWidget* WelcomeViewController::makeSplitMaster(SplitDetailViewController* detail) {
    // The demo chart list is the master; it keeps the detail screen and tells it each chosen item.
    auto* root = new RootViewController;
    root->setDetailViewController(detail);
    connect(root, &RootViewController::detailItemChanged, detail, &SplitDetailViewController::setDetailItem);
    return root;
}

void WelcomeViewController::goToLoginPage() {
    loginView = new loginViewController(this);
    loginView->setGeometry(0, 0, kWidth, kHeight);
    loginView->show();
    loginView->raise();
}
