#include "session/SignInWarmUp.h"

#include "core/ShellHost.h"
#include "platform/WorkerPool.h"
#include "widgets/charts/ChartFonts.h"

void SignInWarmUp::start() {
    // Once a run: the login form the welcome screen shows asks again, and later sign-ins find
    // everything ready.
    static bool started = false;
    if (started) {
        return;
    }
    started = true;
    // The threads first: the first request loads the transfer library on one of the pool's threads,
    // and a thread made while a library loads waits for it, on the thread that makes it.
    WorkerPool::warmUp();
    ShellHost::preparePictures();
    ShellHost::prepareFonts();
    ShellHost::prepareDrawings();
    ChartFonts::prepareInIdleTime();
}
