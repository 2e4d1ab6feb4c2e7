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

    // What a start does once it knows whether an instance runs already.
    enum class Start {
        Run,        // this process is the instance: it listens for later starts
        HandedOver, // the running instance took this start: end with success
        NoAnswer,   // an instance holds the settings but never took the start: end with failure
    };

    // Command line "quendra [--source-application NAME] [URL]". One process runs
    // per settings file: when one runs already, this start (with or without a
    // URL) is handed to it, which brings its window to the front and, for a URL
    // from "qorl", launches again; this one then ends. Otherwise this process
    // becomes the instance and listens for later starts.
    Start handOverToRunningInstance(const QStringList& arguments);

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
    void takeLaterStart(const QString& url, const QString& sourceApplication);
    void bringWindowToFront();
    void setRoot(QWidget* screen);

    QPointer<QWidget> appWindow;
    QPointer<QWidget> root;
    InstanceChannel* channel = nullptr;
    bool quitOnPaint = false;
    bool firstPaintSeen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
