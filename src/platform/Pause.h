#pragma once

#include <QObject>

#include <functional>

// The pauses the screens make before a hand-over ("one second after a pull",
// "a second before the result is shown"). All of them are scaled by one factor,
// 1 in the application and 0 in tests, so that tests run without waiting while
// the order of the steps stays the same.
class Pause {
public:
    static double scale();
    static void setScale(double factor);

    // Milliseconds of a pause of the given length after scaling.
    static int ms(double seconds);

    // Runs fn on context's thread after the scaled pause; dropped when context is gone.
    static void later(QObject* context, double seconds, std::function<void()> fn);

    // Blocks the calling worker thread for the scaled pause. Never call it on the GUI thread.
    static void sleepOnWorker(double seconds);
};
