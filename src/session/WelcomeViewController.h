#pragma once

#include "platform/SettingsStore.h"

#include <QJsonValue>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class loginViewController;
class SplitViewController;
class SplitDetailViewController;

// The first screen of a launch once the guide has been seen. While it loads it
// checks the network and the version, fetches the statistics cycles and then
// logs in automatically (main shell) or lays the login form over itself. Each
// check is sent on a worker; the busy layer keeps input away while one runs.
class WelcomeViewController : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 1024; // points
    static constexpr int kHeight = 748; // points

    enum AlertTag { NetworkDownAlert = 1, OptionalUpdateAlert = 2, ForcedUpdateAlert = 3 };

    explicit WelcomeViewController(QWidget* parent = nullptr);

    void checkVersion();
    void doLogin();
    void loadData();
    void goToHomePage();
    void goToLoginPage();
    void alertViewClickedButtonAtIndex(int tag, int buttonIndex);

    // How the application ends when the user asks to quit; tests replace it.
    static void setQuitHandler(std::function<void(int status)> handler);

    QString updateUrl;
    QPointer<QWidget> homepage;
    QPointer<loginViewController> loginView;
    SplitViewController* splitViewController = nullptr;

    // Where the download address of an update that could not be opened is shown.
    QLabel* updateNotice = nullptr;

private:
    void buildLayout();
    void viewDidLoad();
    void versionArrived(const QJsonValue& reply);
    void loadCycles(std::function<void()> then);
    void autoLogin(const QString& managerId);
    void openUpdateUrl();
    void prepareSplitView();
    std::function<void(int)> answer(AlertTag tag);
    void keepStripOnTop();
    static void storeCycle(SettingsStore::Batch& batch, const QString& key, const QString& cycle);
    // The master screen of the hidden split view, given its detail screen.
    static QWidget* makeSplitMaster(SplitDetailViewController* detail);
};
