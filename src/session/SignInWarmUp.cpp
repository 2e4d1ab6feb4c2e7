#include "session/SignInWarmUp.h"

#include "core/ShellHost.h"
#include "platform/WorkerPool.h"
#include "widgets/charts/ChartFonts.h"

void SignInWarmUp::start() {
    // The threads first: the first request loads the transfer library on one of the pool's threads,
    // and a thread made while a library loads waits for it, on the thread that makes it.
    WorkerPool::warmUp();
    ShellHost::preparePictures();
    ShellHost::prepareFonts();
    ChartFonts::prepareInIdleTime();
}
