#include "platform/FontWarmUp.h"
#include "platform/QtTranslations.h"
#include "session/AppDelegate.h"
#include "shell/HomeViewController.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quendra"));
    QApplication::setApplicationName(QStringLiteral("Quendra"));
    QtTranslations::installChinese();

    HomeViewController::registerAsShell();
    AppDelegate delegate;
    if (delegate.handOverToRunningInstance(QApplication::arguments())) {
        return 0;
    }
    FontWarmUp::start();
    if (QApplication::arguments().contains(QStringLiteral("--quit-after-first-paint"))) {
        delegate.quitAfterFirstPaint();
    }
    delegate.didFinishLaunchingWithOptions();
    return app.exec();
}
