#include "platform/Pause.h"

#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
std::atomic<double> pauseScale{1.0};
}

double Pause::scale() {
    return pauseScale.load();
}

void Pause::setScale(double factor) {
    pauseScale.store(factor < 0 ? 0 : factor);
}

int Pause::ms(double seconds) {
    return static_cast<int>(seconds * 1000.0 * pauseScale.load());
}

void Pause::later(QObject* context, double seconds, std::function<void()> fn) {
    QTimer::singleShot(ms(seconds), context, std::move(fn));
}

void Pause::sleepOnWorker(double seconds) {
    const int delay = ms(seconds);
    if (delay > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    }
}
