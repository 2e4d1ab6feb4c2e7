#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <atomic>

class InstanceChannel;
class LoginChangeController;
class UserGuideViewController;
class WelcomeViewController;

// The application delegate: builds the window, chooses the first screen (guide
// or welcome checks) and replaces the window's root screen on the session
// notifications "myHome", "unsubscribe" and "mychange".
class AppDelegate : public QObject {
    Q_OBJECT
public:
    static constexpr int kWidth = 1024; // points
    static constexpr int kHeight = 748; // points

    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // Runs the launch sequence; answers true.
    bool didFinishLaunchingWithOptions();
    // A URL opened by another application: the source "qorl" launches again. Always true.
    bool openURL(const QString& url, const QString& sourceApplication);
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken);

    // Command line "quendra [--source-application NAME] [URL]": with a URL and an
    // instance already running, hands both to it and answers true (this start
    // should end). Otherwise starts listening for later starts and answers false.
    bool handOverToRunningInstance(const QStringList& arguments);

    // Ends the application once its window has been painted for the first time
    // (the start-up benchmark measures launch to first frame).
    void quitAfterFirstPaint();

    // Notification handlers.
    void myHome();
    void unsubscribe();
    void mychange();

    QWidget* window() const { return appWindow; }
    QWidget* rootViewController() const { return root; }

    QPointer<WelcomeViewController> welcom;
    QPointer<UserGuideViewController> appStartController;
    QPointer<QWidget> home;
    QPointer<LoginChangeController> abortview;
    std::atomic<bool> isLogin{false};

private:
    void launchSequence();
    void setRoot(QWidget* screen);

    QPointer<QWidget> appWindow;
    QPointer<QWidget> root;
    InstanceChannel* channel = nullptr;
    bool quitOnPaint = false;
    bool firstPaintSeen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
