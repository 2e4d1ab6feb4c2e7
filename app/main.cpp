#include "platform/FontWarmUp.h"
#include "platform/MediaBackend.h"
#include "platform/QtTranslations.h"
#include "platform/QuitSignals.h"
#include "session/AppDelegate.h"
#include "shell/HomeViewController.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    chooseMediaBackend(); // before any thread reads the environment
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quendra"));
    QApplication::setApplicationName(QStringLiteral("Quendra"));
    QtTranslations::installChinese();

    HomeViewController::registerAsShell();
    AppDelegate delegate;
    switch (delegate.handOverToRunningInstance(QApplication::arguments())) {
    case AppDelegate::Start::HandedOver:
        return 0;
    case AppDelegate::Start::NoAnswer:
        return 1;
    case AppDelegate::Start::Run:
        break;
    }
    // From here on this process is the instance: a signal to end it quits as a window close does.
    QuitSignals::install();
    FontWarmUp::start();
    if (QApplication::arguments().contains(QStringLiteral("--quit-after-first-paint"))) {
        delegate.quitAfterFirstPaint();
    }
    delegate.didFinishLaunchingWithOptions();
    return app.exec();
}
