#include "platform/Pause.h"

#include "platform/WorkerPool.h"

#include <QTimer>

#include <atomic>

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

// The application's quit ends the pause early, so that it need not wait for it.
void Pause::sleepOnWorker(double seconds) {
    WorkerPool::sleep(ms(seconds));
}
