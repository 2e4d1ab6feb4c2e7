#pragma once

#include <QApplication>
#include <QByteArray>
#include <QEvent>

#include <ctime>

// Times every event the GUI thread handles at the outermost level, in the
// thread's own processor time: the longest one is how long the thread itself
// was busy in one go, whatever the machine's scheduling adds to the heartbeat's gaps.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (depth++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --depth;
            return handled;
        }
        const QByteArray what = QByteArray(receiver->metaObject()->className()) + " event " +
                                QByteArray::number(static_cast<int>(event->type()));
        const qint64 before = threadTimeNs();
        const bool handled = QApplication::notify(receiver, event);
        const qint64 spent = threadTimeNs() - before;
        if (spent > longestEventNs) {
            longestEventNs = spent;
            longestEvent = what;
        }
        --depth;
        return handled;
    }
    // The busiest event since the last call, in ms, and what it was.
    double takeLongestEventMs(QByteArray* what) {
        const double ms = static_cast<double>(longestEventNs) / 1e6;
        *what = longestEvent;
        longestEventNs = 0;
        longestEvent.clear();
        return ms;
    }

private:
    static qint64 threadTimeNs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }

    int depth = 0;
    qint64 longestEventNs = 0;
    QByteArray longestEvent;
};
