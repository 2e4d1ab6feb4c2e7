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
// A request that changes something on the server (a form's submit, a removal)
// goes by send() instead: once it has started it runs to its end even when its
// screen goes or another of its kind starts, so that the server gets it whole;
// only its result is dropped then. Work of a send that has not started when
// its screen goes never starts, like that of a load.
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
        launch(screen, kind, std::move(work), std::move(done), shield, Leaving::Stop);
    }

    // As start(), for a request that changes something on the server: running
    // work is never stopped by its screen going or a newer send of its kind.
    template <typename Screen, typename Work, typename Done>
    static void send(Screen* screen, const QString& kind, Work work, Done done,
                     Shield shield = Shield::None) {
        launch(screen, kind, std::move(work), std::move(done), shield, Leaving::RunOut);
    }

    // Drops every load of `kind` still under way for the screen: work not yet
    // started never starts, running work's transfers stop (a send's too), and
    // no result lands.
    static void cancel(QWidget* screen, const QString& kind);
    // A load of `kind` was started and has not handed over yet.
    static bool isLoading(QWidget* screen, const QString& kind);
    // The screen takes no input now (a shielded load is under way).
    static bool isShielded(QWidget* screen);

private:
    // What becomes of running work that is no longer wanted: its transfers stop, or it runs out.
    enum class Leaving { Stop, RunOut };

    template <typename Screen, typename Work, typename Done>
    static void launch(Screen* screen, const QString& kind, Work work, Done done, Shield shield,
                       Leaving leaving) {
        using Result = std::decay_t<std::invoke_result_t<Work&>>;
        const Started started = begin(screen, kind, shield, leaving);
        const int generation = started.generation;
        QPointer<QWidget> guard(screen);
        startWorker(
            [guard, kind, generation, shield, work = std::move(work), done = std::move(done)]() mutable {
                Result result = work();
                handOver(guard, [kind, generation, shield, done = std::move(done),
                                 result = std::move(result)](QWidget* alive) mutable {
                    const bool current = finish(alive, kind, generation, shield);
                    if (current) {
                        done(std::move(result));
                    }
                    release(alive, shield);
                });
            },
            started.ticket,
            [guard, kind, generation, shield] {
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
    static Started begin(QWidget* screen, const QString& kind, Shield shield, Leaving leaving);
    static bool finish(QWidget* screen, const QString& kind, int generation, Shield shield);
    static void release(QWidget* screen, Shield shield);
};
