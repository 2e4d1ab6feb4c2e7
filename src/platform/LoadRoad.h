#pragma once

#include "platform/HandOver.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <type_traits>
#include <utility>

// The one road every screen request takes. A screen starts a load with the work
// to do (the request, sent on the worker pool) and the code to run with its
// result; the result reaches that code on the GUI thread, and only when the
// screen is still there and no newer load of the same kind started on it
// meanwhile, so a late page, period or search never lands over a newer one.
//
//     LoadRoad::start(this, "page", [request] { return ApplicationGlobal().getInfo(request); },
//                     [this](const QJsonValue& reply) { showPage(reply); });
//
// Work that has not started when its screen goes, or when a newer load of its
// kind starts, never starts: the pool's threads go to work that is still
// wanted. Work that has started then has its transfers stopped at once (a
// silent server would hold the thread for the whole time limit), and its
// result is dropped.
//
// A request that changes something on the server (a form's submit, a claim, a
// removal, a mark, an upload) goes by send() instead. Its work is a write on
// the worker pool (WorkerPool::runWrite): once send() was called it starts and
// runs to its end whatever becomes of the screen, even when the screen goes
// before a thread is free, and a newer send or load of its kind, or cancel(),
// neither drops nor stops it; only its result is dropped then. So the server
// gets each write once and whole. What the work does after the request (a mark
// that says the write went out) happens whether or not anyone waits. The
// application's quit gives the sends still waiting or running up to
// WorkerPool::kQuitWriteWaitMs to end before it stops them.
//
// Where the screen must take no input while it waits (what a request that held
// the GUI thread used to do), the load is shielded: with Shield::BusyLayer the
// busy layer covers the screen, with Shield::Input nothing is drawn (the list's
// own pull spinner says it is busy). Either way no touch, click or key reaches
// the screen until the last shielded load has handed over (or was dropped), and
// the window goes on painting: the GUI thread never waits on the network.
class LoadRoad {
public:
    enum class Shield { None, Input, BusyLayer };

    template <typename Screen, typename Work, typename Done>
    static void start(Screen* screen, const QString& kind, Work work, Done done,
                      Shield shield = Shield::None) {
        launch(screen, kind, std::move(work), std::move(done), shield, false);
    }

    // As start(), for a request that changes something on the server: its work
    // always runs, once, to its end; only the result is dropped when the screen
    // went or a newer load or send of its kind started meanwhile.
    template <typename Screen, typename Work, typename Done>
    static void send(Screen* screen, const QString& kind, Work work, Done done,
                     Shield shield = Shield::None) {
        launch(screen, kind, std::move(work), std::move(done), shield, true);
    }

    // Drops every load of `kind` still under way for the screen: work not yet
    // started never starts, running work's transfers stop, and no result lands.
    // A send's work runs on; only its result is dropped.
    static void cancel(QWidget* screen, const QString& kind);
    // A load or send of `kind` was started and has not handed over yet.
    static bool isLoading(QWidget* screen, const QString& kind);
    // The screen takes no input now (a shielded load is under way).
    static bool isShielded(QWidget* screen);

private:
    template <typename Screen, typename Work, typename Done>
    static void launch(Screen* screen, const QString& kind, Work work, Done done, Shield shield, bool write) {
        using Result = std::decay_t<std::invoke_result_t<Work&>>;
        const Started started = begin(screen, kind, shield, write);
        const int generation = started.generation;
        QPointer<QWidget> guard(screen);
        auto run = [guard, kind, generation, shield, work = std::move(work),
                    done = std::move(done)]() mutable {
            Result result = work();
            handOver(guard, [kind, generation, shield, done = std::move(done),
                             result = std::move(result)](QWidget* alive) mutable {
                const bool current = finish(alive, kind, generation, shield);
                if (current) {
                    done(std::move(result));
                }
                release(alive, shield);
            });
        };
        if (write) {
            startWrite(std::move(run));
            return;
        }
        startWorker(std::move(run), started.ticket, [guard, kind, generation, shield] {
            handOver(guard, [kind, generation, shield](QWidget* alive) {
                finish(alive, kind, generation, shield);
                release(alive, shield);
            });
        });
    }

    struct Started {
        int generation;
        Ticket ticket;
    };
    static Started begin(QWidget* screen, const QString& kind, Shield shield, bool write);
    static bool finish(QWidget* screen, const QString& kind, int generation, Shield shield);
    static void release(QWidget* screen, Shield shield);
};
