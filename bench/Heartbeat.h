#pragma once

// A heartbeat on the GUI thread: a 10-ms timer whose longest gap between two
// beats is what a user would see as a frozen window.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace Heartbeat {

constexpr int kBeatMs = 10;
constexpr int kTimeoutMs = 30000;

struct Gaps {
    double longestMs = 0; // the longest gap between two beats
    double p99Ms = 0;     // the gap that 99 % of the beats stay under
    double elapsedMs = 0; // how long the phase took
};

// Beats until `until` holds, checked at each beat, in an event loop that
// sleeps between events as the application's own does.
inline Gaps run(const std::function<bool()>& until) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    std::vector<qint64> gaps;
    QEventLoop loop;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        gaps.push_back(now - last);
        last = now;
        if (until() || clock.elapsed() >= kTimeoutMs) {
            loop.quit();
        }
    });
    beat.start(kBeatMs);
    if (!until()) {
        loop.exec();
    }
    gaps.push_back(clock.nsecsElapsed() - last);
    std::sort(gaps.begin(), gaps.end());
    Gaps result;
    result.longestMs = static_cast<double>(gaps.back()) / 1e6;
    result.p99Ms = static_cast<double>(gaps[gaps.size() * 99 / 100]) / 1e6;
    result.elapsedMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    return result;
}

} // namespace Heartbeat
