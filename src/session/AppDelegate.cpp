/*
 * Settles whether this process is the running instance, builds the one top-level window, picks its
 * first screen and swaps screens when session notifications arrive. A launch and a relaunch by URL
 * both go through launchSequence(), which replaces the window; the notification handlers keep the
 * window and go through setRoot(), which retires the screen before. Window and screens are held in
 * QPointers, which turn null when their widget is deleted, so the handlers test the window first.
 * Later starts arrive through the instance channel in takeLaterStart(). On request an event filter
 * ends the process after the first painted frame.
 */
#include "session/AppDelegate.h"

#include "core/SettingsKeys.h"
#include "core/ShellHost.h"
#include "platform/AppInfo.h"
#include "platform/InstanceChannel.h"
#include "platform/NotificationCenter.h"
#include "platform/RemoteNotifications.h"
#include "platform/SettingsStore.h"
#include "session/FiledPassword.h"
#include "session/LoginChangeController.h"
#include "session/UserGuideViewController.h"
#include "session/WelcomeViewController.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

Q_LOGGING_CATEGORY(lcSession, "quendra.session")

namespace {
const QString kSourceOption = QStringLiteral("--source-application");
}

AppDelegate::AppDelegate(QObject* parent) : QObject(parent) {}

AppDelegate::~AppDelegate() {
    // The handlers registered in launchSequence() capture this object, so they have to go before
    // it does.
    NotificationCenter::defaultCenter().removeObserver(this);
    // The window has no parent that would delete it, and a QPointer does not own its target. If
    // the window is gone already, data() is null, which delete accepts.
    delete appWindow.data();
}

bool AppDelegate::didFinishLaunchingWithOptions() {
    launchSequence();
    return true;
}

bool AppDelegate::openURL(const QString&, const QString& sourceApplication) {
    if (sourceApplication == QLatin1String("qorl")) {
        launchSequence();
    }
    return true;
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken) {
    qInfo("My token is: <%s>", deviceToken.toHex(' ').constData());
}

AppDelegate::Start AppDelegate::handOverToRunningInstance(const QStringList& arguments) {
    QString url;
    QString source;
    // Counting starts at 1 because argument 0 is the program. The source may follow the option as
    // the next word or after "=". Other words that begin with "--" are passed over, as is the
    // option itself when no name follows, and of several URLs the last one counts.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == kSourceOption && i + 1 < arguments.size()) {
            source = arguments.at(++i);
        } else if (argument.startsWith(kSourceOption + QLatin1Char('='))) {
            source = argument.mid(kSourceOption.size() + 1);
        } else if (!argument.startsWith(QLatin1String("--"))) {
            url = argument;
        }
    }
    // First leaves the switch and goes on to open the channel. Unguarded returns Run before that
    // point, so such a process runs without listening.
    switch (InstanceChannel::claimOrHandOver(url, source)) {
    case InstanceChannel::Start::HandedOver:
        return Start::HandedOver;
    case InstanceChannel::Start::NoAnswer:
        qCWarning(lcSession, "another instance holds %s but does not answer; this start ends",
                  qUtf8Printable(InstanceChannel::lockPath()));
        return Start::NoAnswer;
    case InstanceChannel::Start::Unguarded:
        // No lock can be made where the settings live (nor, then, can they be written there).
        qCWarning(lcSession, "cannot claim %s; this instance does not know of others",
                  qUtf8Printable(InstanceChannel::lockPath()));
        return Start::Run;
    case InstanceChannel::Start::First:
        break;
    }
    // The channel is made once; a further call keeps the existing one. A failed listen() is only
    // logged, and the start still goes on.
    if (!channel) {
        channel = new InstanceChannel(this);
        if (!channel->listen([this](const QString& laterUrl, const QString& laterSource) {
                takeLaterStart(laterUrl, laterSource);
            })) {
            qCWarning(lcSession, "cannot listen at %s; later starts will find no answer",
                      qUtf8Printable(InstanceChannel::socketPath()));
        }
    }
    return Start::Run;
}

void AppDelegate::takeLaterStart(const QString& url, const QString& sourceApplication) {
    qCInfo(lcSession, "a later start was handed over%s; the window comes to the front",
           url.isEmpty() ? "" : " with a URL");
    // The URL comes first because openURL() may replace the window, and the window brought to the
    // front must then be the new one.
    if (!url.isEmpty()) {
        openURL(url, sourceApplication);
    }
    bringWindowToFront();
}

void AppDelegate::bringWindowToFront() {
    if (!appWindow) {
        return;
    }
    // Only the minimized bit is cleared, so a window that is, say, maximized as well stays so.
    appWindow->setWindowState(appWindow->windowState() & ~Qt::WindowMinimized);
    appWindow->show();
    appWindow->raise();
    appWindow->activateWindow();
}

void AppDelegate::launchSequence() {
    isLogin = false;
    // Before any screen shows, on every road (the automatic login opens no form).
    FiledPassword::moveToSecretStore(this);

    // A re-launch builds a new window; the old one goes with everything in it.
    QWidget* previous = appWindow;
    // From here on appWindow means the new window, and only the local pointer still leads to the
    // old one. That one is deleted from the event loop, not at once, so code still running inside
    // it can finish.
    appWindow = new QWidget;
    appWindow->setObjectName(QStringLiteral("window"));
    appWindow->setWindowTitle(AppInfo::displayName());
    appWindow->setFixedSize(kWidth, kHeight);
    appWindow->setAutoFillBackground(true);
    QPalette palette = appWindow->palette();
    palette.setColor(QPalette::Window, Qt::white);
    appWindow->setPalette(palette);
    // The old root goes with the old window. Without this reset setRoot() would take it for the
    // screen it has to retire.
    root = nullptr;
    if (previous) {
        previous->hide();
        previous->deleteLater();
    }

    // Registering again replaces the earlier registration, so a re-launch never doubles a handler.
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("myHome"), [this] { myHome(); });
    center.addObserver(this, QStringLiteral("unsubscribe"), [this] { unsubscribe(); });
    center.addObserver(this, QStringLiteral("mychange"), [this] { mychange(); });

    appWindow->show();

    // The launch flags of a first start or a new version go to the file in one write.
    SettingsStore::Batch flags;
    if (!SettingsStore::boolean(SettingsKey::everLaunched)) {
        flags.setBool(SettingsKey::everLaunched, true);
        flags.setBool(SettingsKey::firstLaunch, true);
    }

    const QString version = AppInfo::bundleVersion();
    // A stored version that differs from the running one leads to the guide and is replaced at
    // once, so the next start of the same version goes to the welcome checks. Both branches commit
    // before they create their screen, so the flags are already handed over when its constructor
    // runs.
    if (version == SettingsStore::string(SettingsKey::firstLauchVersion)) {
        flags.commit();
        welcom = new WelcomeViewController(appWindow);
        setRoot(welcom);
    } else {
        flags.setBool(SettingsKey::firstLaunch, true);
        flags.setString(SettingsKey::firstLauchVersion, version);
        flags.commit();
        appStartController = new UserGuideViewController(appWindow);
        setRoot(appStartController);
    }

    appWindow->show();
    appWindow->raise();
    appWindow->activateWindow();

    RemoteNotifications::registerForRemoteNotificationTypes(
        RemoteNotifications::Badge | RemoteNotifications::Sound | RemoteNotifications::Alert, this,
        [this](const QByteArray& token) { didRegisterForRemoteNotificationsWithDeviceToken(token); });
}

void AppDelegate::setRoot(QWidget* screen) {
    QWidget* previous = root;
    root = screen;
    if (screen) {
        screen->setParent(appWindow);
        screen->setGeometry(0, 0, kWidth, kHeight);
        screen->show();
        screen->raise();
    }
    // The old screen is hidden at once but deleted from the event loop, because the call that
    // swaps it may come from its own code. The comparison keeps a screen that is set twice from
    // being deleted.
    if (previous && previous != screen) {
        previous->hide();
        previous->deleteLater();
    }
}

void AppDelegate::myHome() {
    if (!appWindow) {
        return;
    }
    home = ShellHost::makeShell(appWindow);
    setRoot(home);
}

void AppDelegate::unsubscribe() {
    if (!appWindow) {
        return;
    }
    welcom = new WelcomeViewController(appWindow);
    setRoot(welcom);
}

void AppDelegate::mychange() {
    if (!appWindow) {
        return;
    }
    abortview = new LoginChangeController(appWindow);
    setRoot(abortview);
    // setRoot() has just stretched the screen to the full window, so its own size must be set
    // after that call or it would be overwritten.
    abortview->setGeometry(0, 0, LoginChangeController::kWidth, LoginChangeController::kHeight);
    appWindow->show();
    appWindow->activateWindow();
}

void AppDelegate::quitAfterFirstPaint() {
    quitOnPaint = true;
    // A filter on the application object sees the events of all objects in the main thread, which
    // is how eventFilter() gets to the labels of a screen without knowing them.
    qApp->installEventFilter(this);
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (quitOnPaint) {
        if (event->type() == QEvent::Paint) {
            // The window paints itself and then each child, all before any other event;
            // the frame counts once a text of the first screen itself was drawn, not
            // just the window's background.
            const auto* label = qobject_cast<const QLabel*>(watched);
            // A label outside root, such as one lying directly on the window, does not count, nor
            // does an empty one, and nothing counts before a root is set.
            if (!firstPaintSeen && label && !label->text().isEmpty() && root && root->isAncestorOf(label)) {
                firstPaintSeen = true;
                // Something must follow the paint even on an idle screen.
                QTimer::singleShot(0, qApp, [] {});
            }
        } else if (firstPaintSeen) {
            // The first frame is drawn; leave before anything queued behind it (the
            // welcome checks) runs, which a normal exit of the event loop would still do.
            std::fflush(nullptr);
            // _Exit runs no destructors and no exit handlers and need not write out buffered C
            // streams, hence the flush just before it.
            std::_Exit(0);
        }
    }
    // The base class answers false, so the watched event still reaches its object.
    return QObject::eventFilter(watched, event);
}
