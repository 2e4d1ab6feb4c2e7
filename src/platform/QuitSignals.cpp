#include "platform/QuitSignals.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcQuit, "quendra.quit")

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe from the handler to the GUI thread, and the signals taken; read in the handler, so plain values.
int wakeRead = -1;
int wakeWrite = -1;
bool taken[std::size(kQuitSignals)] = {};

// Runs on whichever thread the signal lands: only calls that are safe there.
void onQuitSignal(int number) {
    const int saved = errno;
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    for (std::size_t i = 0; i < std::size(kQuitSignals); ++i) {
        if (taken[i]) {
            ::sigaction(kQuitSignals[i], &fallback, nullptr);
        }
    }
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(wakeWrite, &byte, 1);
    errno = saved;
}

void quitOnSignal() {
    unsigned char said[8] = {};
    const ssize_t got = ::read(wakeRead, said, sizeof said);
    const char* name = got > 0 ? sigabbrev_np(said[0]) : nullptr;
    qCInfo(lcQuit, "SIG%s: the application quits", name ? name : "?");
    // The same road as a window close: the event loop ends, and what follows it
    // (the wait for the writes, the settings' fold) runs as after any quit.
    QCoreApplication::exit(0);
}

} // namespace

bool QuitSignals::install() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || wakeRead >= 0) {
        return wakeRead >= 0;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcQuit, "cannot make the signal pipe (%s); a signal ends the application at once",
                  std::strerror(errno));
        return false;
    }
    wakeRead = ends[0];
    wakeWrite = ends[1];
    auto* notifier = new QSocketNotifier(wakeRead, QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, &quitOnSignal);

    struct sigaction handler {};
    handler.sa_handler = &onQuitSignal;
    sigemptyset(&handler.sa_mask);
    for (const int quitSignal : kQuitSignals) {
        // The handler runs with every quit signal held, so that none finds it half done.
        sigaddset(&handler.sa_mask, quitSignal);
    }
    handler.sa_flags = SA_RESTART;
    // All the signals to take are known before the first handler can run: it puts back the default of each.
    for (std::size_t i = 0; i < std::size(kQuitSignals); ++i) {
        struct sigaction before {};
        taken[i] = ::sigaction(kQuitSignals[i], nullptr, &before) == 0 && before.sa_handler != SIG_IGN;
    }
    for (std::size_t i = 0; i < std::size(kQuitSignals); ++i) {
        if (taken[i]) {
            ::sigaction(kQuitSignals[i], &handler, nullptr);
        }
    }
    return true;
}
