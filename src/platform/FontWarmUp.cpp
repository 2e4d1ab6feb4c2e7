#include "platform/FontWarmUp.h"

#include "platform/BackgroundThread.h"

#include <QFontDatabase>
#include <QStringList>

void FontWarmUp::start() {
    // The font database guards itself; whichever thread asks first fills it. Joined before the
    // application object takes the font database with it.
    BackgroundThread::start([] { QFontDatabase::families(); });
}
