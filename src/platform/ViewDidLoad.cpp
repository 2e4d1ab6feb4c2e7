#include "platform/ViewDidLoad.h"

#include <QEvent>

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

} // namespace

void ViewDidLoad::onFirstShow(QWidget* screen, std::function<void()> loaded) {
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
