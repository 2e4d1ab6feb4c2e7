#include "platform/LoadRoad.h"

#include "platform/BusyLayer.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QList>
#include <QThread>

namespace {

constexpr char kStateName[] = "quendraLoadState";

// What the road keeps for one screen: the latest generation of each kind, the
// ticket of the latest load of each kind (a send has none: nothing drops it),
// the loads and sends still under way and how many of them shield the screen.
// It lives as a child of the screen, so it goes with it, and the loads the
// screen started go with it too: work not yet begun never begins, and running
// transfers end now rather than at their time limit, which frees the pool's
// thread for the work still wanted.
class LoadState : public QObject {
public:
    explicit LoadState(QWidget* screen) : QObject(screen) { setObjectName(QLatin1String(kStateName)); }
    ~LoadState() override {
        for (const Ticket& ticket : std::as_const(tickets)) {
            ticket->stop();
        }
    }

    QHash<QString, int> latest;
    QHash<QString, Ticket> tickets; // of the latest load of each kind, while it is under way
    QHash<QString, int> pending;
    int shielded = 0;
    int covered = 0;
};

LoadState* stateOf(QWidget* screen, bool create) {
    auto* state = screen->findChild<LoadState*>(QLatin1String(kStateName), Qt::FindDirectChildrenOnly);
    if (!state && create) {
        state = new LoadState(screen);
    }
    return state;
}

// Keeps input away from the screens that wait for a shielded load: every touch,
// click, wheel turn and key aimed at such a screen or anything inside it is
// dropped. Painting, timers and everything else go on.
class InputShield : public QObject {
public:
    static InputShield& instance() {
        static InputShield* shield = [] {
            auto* created = new InputShield;
            qApp->installEventFilter(created);
            return created;
        }();
        return *shield;
    }

    void add(QWidget* screen) {
        prune();
        screens.append(screen);
    }
    void remove(QWidget* screen) {
        screens.removeOne(screen);
        prune();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (screens.isEmpty() || !isInput(event->type()) || !watched->isWidgetType()) {
            return false;
        }
        auto* target = static_cast<QWidget*>(watched);
        for (const QPointer<QWidget>& screen : std::as_const(screens)) {
            if (screen && (screen == target || screen->isAncestorOf(target))) {
                event->accept();
                return true;
            }
        }
        return false;
    }

private:
    static bool isInput(QEvent::Type type) {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::ContextMenu:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
            return true;
        default:
            return false;
        }
    }
    void prune() {
        screens.removeIf([](const QPointer<QWidget>& screen) { return screen.isNull(); });
    }

    // A screen appears once for each shielded load under way.
    QList<QPointer<QWidget>> screens;
};

} // namespace

LoadRoad::Started LoadRoad::begin(QWidget* screen, const QString& kind, Shield shield, bool write) {
    Q_ASSERT(QThread::currentThread() == qApp->thread());
    LoadState* state = stateOf(screen, true);
    const int generation = ++state->latest[kind];
    // The earlier load of this kind is stale now: it stops as if its screen went.
    // An earlier send runs on; only its result will not land.
    if (const Ticket earlier = state->tickets.take(kind)) {
        earlier->stop();
    }
    Ticket ticket;
    if (!write) {
        ticket = std::make_shared<WorkTicket>();
        state->tickets.insert(kind, ticket);
    }
    ++state->pending[kind];
    if (shield != Shield::None) {
        if (state->shielded++ == 0) {
            InputShield::instance().add(screen);
        }
        if (shield == Shield::BusyLayer && state->covered++ == 0) {
            BusyLayer::showOver(screen);
        }
    }
    return Started{generation, ticket};
}

bool LoadRoad::finish(QWidget* screen, const QString& kind, int generation, Shield) {
    LoadState* state = stateOf(screen, false);
    if (!state) {
        return false;
    }
    if (state->pending.value(kind) > 0) {
        --state->pending[kind];
    }
    const bool current = state->latest.value(kind) == generation;
    if (current) {
        state->tickets.remove(kind);
    }
    return current;
}

void LoadRoad::release(QWidget* screen, Shield shield) {
    LoadState* state = stateOf(screen, false);
    if (!state || shield == Shield::None) {
        return;
    }
    if (shield == Shield::BusyLayer && state->covered > 0 && --state->covered == 0) {
        BusyLayer::hideOver(screen);
    }
    if (state->shielded > 0 && --state->shielded == 0) {
        InputShield::instance().remove(screen);
    }
}

void LoadRoad::cancel(QWidget* screen, const QString& kind) {
    if (LoadState* state = stateOf(screen, false)) {
        ++state->latest[kind];
        if (const Ticket ticket = state->tickets.take(kind)) {
            ticket->stop();
        }
    }
}

bool LoadRoad::isLoading(QWidget* screen, const QString& kind) {
    LoadState* state = screen ? stateOf(screen, false) : nullptr;
    return state && state->pending.value(kind) > 0;
}

bool LoadRoad::isShielded(QWidget* screen) {
    LoadState* state = screen ? stateOf(screen, false) : nullptr;
    return state && state->shielded > 0;
}
