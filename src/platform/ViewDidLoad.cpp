/*
 * Turns Qt's show and paint events into callbacks that run once. Each request gets a watcher
 * object, a child of the screen, so a screen destroyed early takes its pending callback with it.
 * The first show is also recorded as a property on the screen, which later requests and isLoaded
 * read.
 */
#include "platform/ViewDidLoad.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {

constexpr char kLoadedProperty[] = "quendraViewLoaded";

// Lives as a child of the screen and goes after the first show.
class FirstShowWatcher : public QObject {
public:
    FirstShowWatcher(QWidget* watchedScreen, std::function<void()> onLoaded)
        : QObject(watchedScreen), screen(watchedScreen), loaded(std::move(onLoaded)) {
        watchedScreen->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == screen && event->type() == QEvent::Show) {
            // The filter goes first, so a later show cannot run the callback again. The property
            // is set before the callback, which therefore already sees the screen as loaded. All
            // this happens before the screen's own show handling.
            screen->removeEventFilter(this);
            screen->setProperty(kLoadedProperty, true);
            const std::function<void()> run = std::move(loaded);
            deleteLater();
            if (run) {
                run();
            }
        }
        return false;
    }

private:
    QWidget* screen;
    std::function<void()> loaded;
};

// Lives as a child of the screen and goes once it has run.
class FirstFrameWatcher : public QObject {
public:
    static constexpr int kLongestWaitMs = 100;

    FirstFrameWatcher(QWidget* watchedScreen, std::function<void()> onDrawn)
        : QObject(watchedScreen), screen(watchedScreen), then(std::move(onDrawn)) {
        // Paints reach the screen's children without passing the screen itself.
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            if (!screen->isVisible()) {
                run();
            }
        });
        // Paint, hidden screen and timeout all end in run(); whichever comes first wins.
        QTimer::singleShot(kLongestWaitMs, this, [this] { run(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // An application-wide filter also sees events for objects that are not widgets, so the
        // type is checked before the cast.
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget == screen || screen->isAncestorOf(widget)) {
                qApp->removeEventFilter(this);
                // After the rest of the frame, not inside its first paint.
                QTimer::singleShot(0, this, [this] { run(); });
            }
        }
        return false;
    }

private:
    void run() {
        if (!then) {
            return;
        }
        qApp->removeEventFilter(this);
        const std::function<void()> drawn = std::move(then);
        // A moved-from std::function need not be empty, so it is cleared explicitly; the check
        // above then stops a timer that fires before the watcher is deleted.
        then = nullptr;
        deleteLater();
        drawn();
    }

    QWidget* screen;
    std::function<void()> then;
};

} // namespace

void ViewDidLoad::afterFirstFrame(QWidget* screen, std::function<void()> then) {
    if (screen && then) {
        new FirstFrameWatcher(screen, std::move(then));
    }
}

void ViewDidLoad::onFirstShow(QWidget* screen, std::function<void()> loaded) {
    // A screen already shown gets its callback at once, inside this call.
    if (isLoaded(screen)) {
        if (loaded) {
            loaded();
        }
        return;
    }
    new FirstShowWatcher(screen, std::move(loaded));
}

bool ViewDidLoad::isLoaded(const QWidget* screen) {
    return screen && screen->property(kLoadedProperty).toBool();
}
