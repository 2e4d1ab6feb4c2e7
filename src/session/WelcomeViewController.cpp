#include "session/WelcomeViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/SessionRequests.h"
#include "core/SettingsKeys.h"
#include "core/ShellHost.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/AppInfo.h"
#include "platform/ApplicationBadge.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/SettingsStore.h"
#include "platform/SplitViewController.h"
#include "platform/ViewDidLoad.h"
#include "session/CloNetworkUtil.h"
#include "session/SignInWarmUp.h"
#include "session/loginViewController.h"
#include "widgets/charts/RootViewController.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFont>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPalette>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace {
constexpr int kSplitX = 50;        // points
constexpr int kSplitY = 20;        // points
constexpr int kNoticeMargin = 112; // points
constexpr int kNoticeTop = 420;    // points
constexpr int kNoticeHeight = 90;  // points

std::function<void(int)>& quitHandler() {
    static std::function<void(int)> handler = [](int status) { QCoreApplication::exit(status); };
    return handler;
}
} // namespace

WelcomeViewController::WelcomeViewController(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("WelcomeViewController"));
    buildLayout();
    // The checks start from the event loop, once whoever made the screen has placed
    // it and its first frame is drawn: the first request loads the transfer
    // library on its worker, which would otherwise compete with that frame.
    ViewDidLoad::afterFirstFrame(this, [this] {
        // Before the checks' first request: its worker loads the transfer library.
        SignInWarmUp::start();
        viewDidLoad();
    });
}

void WelcomeViewController::setQuitHandler(std::function<void(int)> handler) {
    quitHandler() = std::move(handler);
}

void WelcomeViewController::buildLayout() {
    resize(kWidth, kHeight);
    auto* background = new StretchedImage(QStringLiteral("welcome_bg.png"), this);
    background->setGeometry(0, 0, kWidth, kHeight);
    auto* name = new QLabel(QStringLiteral("Quendra"), this);
    name->setGeometry(0, 310, kWidth, 80);
    name->setAlignment(Qt::AlignCenter);
    // Font and colour set directly: the first style sheet of a run sets up the
    // style sheet engine, which the first frame need not wait for.
    QFont nameFont = name->font();
    nameFont.setPixelSize(64);
    name->setFont(nameFont);
    QPalette namePalette = name->palette();
    namePalette.setColor(QPalette::WindowText, Qt::white);
    name->setPalette(namePalette);

    updateNotice = new QLabel(this);
    updateNotice->setObjectName(QStringLiteral("updateNotice"));
    updateNotice->setGeometry(kNoticeMargin, kNoticeTop, kWidth - 2 * kNoticeMargin, kNoticeHeight);
    updateNotice->setAlignment(Qt::AlignCenter);
    updateNotice->setWordWrap(true);
    updateNotice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    updateNotice->hide(); // styled when first shown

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
    // The network check sends a business request of its own, so it runs on the worker too.
    LoadRoad::start(
        this, QStringLiteral("network"), [] { return CloNetworkUtil().getNetWorkStatus(); },
        [this](bool usable) {
            if (!usable) {
                AlertPresenter::show(this, QStringLiteral("提示"), QStringLiteral("当前网络不可用！"),
                                     {QStringLiteral("退出应用程序")}, NetworkDownAlert,
                                     answer(NetworkDownAlert));
                return;
            }
            checkVersion();
        },
        LoadRoad::Shield::BusyLayer);
}

void WelcomeViewController::checkVersion() {
    const Request request(QLatin1StringView("JSONData"),
                          QStringLiteral("queryType=qSoftVersion&sType=ipad&sysType=qorl"));
    LoadRoad::start(
        this, QStringLiteral("version"), [request] { return ApplicationGlobal().getInfo(request); },
        [this](const QJsonValue& reply) { versionArrived(reply); }, LoadRoad::Shield::BusyLayer);
}

void WelcomeViewController::versionArrived(const QJsonValue& reply) {
    // A version the server does not tell counts as the current one; a check that got
    // no answer at all says so on the strip, which stays over the form or the shell
    // laid on this screen next.
    if (reply.isUndefined()) {
        MessageStrip::flash(this, PagingState::failureText());
    }
    const QJsonArray records = reply.toArray();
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
            openUpdateUrl();
            ApplicationBadge::setNumber(0);
        }
        break;
    case ForcedUpdateAlert:
        openUpdateUrl();
        break;
    default:
        break;
    }
}

void WelcomeViewController::openUpdateUrl() {
    // No login follows an update; where the system cannot open the address, the
    // person must at least see it to fetch the new version by hand.
    if (QDesktopServices::openUrl(QUrl(updateUrl))) {
        updateNotice->hide();
        return;
    }
    updateNotice->setStyleSheet(
        QStringLiteral("color: white; font-size: 18px; background: rgba(0, 0, 0, 120); border-radius: 8px;"));
    updateNotice->setText(QStringLiteral("无法打开更新地址，请手动下载新版本：\n%1").arg(updateUrl));
    updateNotice->show();
    updateNotice->raise();
}

void WelcomeViewController::loadData() {
    loadCycles({});
}

void WelcomeViewController::loadCycles(std::function<void()> then) {
    LoadRoad::start(
        this, QStringLiteral("cycles"),
        [] {
            ApplicationGlobal helper;
            const QString day = helper.getDaystat();
            return std::pair<QString, QString>(day, helper.getStat());
        },
        [this, then = std::move(then)](const std::pair<QString, QString>& cycles) {
            SettingsStore::Batch stored;
            storeCycle(stored, SettingsKey::dayStatCycleId, cycles.first);
            storeCycle(stored, SettingsKey::statCycleId, cycles.second);
            stored.commit();
            if (then) {
                then();
            }
        },
        LoadRoad::Shield::BusyLayer);
}

void WelcomeViewController::storeCycle(SettingsStore::Batch& batch, const QString& key,
                                       const QString& cycle) {
    // A cycle changes once a day or month: most starts find it unchanged, and the
    // store then writes nothing.
    if (cycle.isNull()) {
        batch.remove(key);
    } else {
        batch.setString(key, cycle);
    }
}

void WelcomeViewController::doLogin() {
    loadCycles([this] {
        const QJsonArray app = SettingsStore::array(SettingsKey::userInfoApp);
        const QJsonValue managerId =
            app.isEmpty() ? QJsonValue() : app.first().toObject().value(QStringLiteral("managerID"));
        // A stored reply without a manager id cannot sign in again; the form can.
        if (!SettingsStore::boolean(SettingsKey::isAutoLogin) || StringUtil::isNilString(managerId)) {
            // The form is built in an event of its own: the window repaints (the
            // busy layer goes) before the form's building takes the thread.
            QTimer::singleShot(0, this, &WelcomeViewController::goToLoginPage);
            return;
        }
        autoLogin(StringUtil::text(managerId));
    });
}

void WelcomeViewController::autoLogin(const QString& managerId) {
    LoadRoad::start(
        this, QStringLiteral("login"), [managerId] { return SessionRequests::loginAsRole(managerId); },
        [this](const QJsonValue& reply) {
            // Without a fresh session the shell would open as whoever was stored before.
            if (reply.isUndefined()) {
                goToLoginPage();
                AlertPresenter::tip(loginView, PagingState::failureText());
                return;
            }
            User::storeReply(reply.toArray(), {SettingsKey::userInfo, SettingsKey::userInfoApp});
            goToHomePage();
        },
        LoadRoad::Shield::BusyLayer);
}

void WelcomeViewController::goToHomePage() {
    homepage = ShellHost::makeShell(this);
    homepage->setGeometry(0, 0, kWidth, kHeight);
    homepage->show();
    homepage->raise();
    keepStripOnTop();
    prepareSplitView();
}

void WelcomeViewController::keepStripOnTop() {
    if (MessageStrip* strip = MessageStrip::current(this)) {
        strip->raise();
    }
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
    keepStripOnTop();
}
