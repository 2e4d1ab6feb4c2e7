// The least a start-up can cost: an empty 1024 x 748 window that ends after it
// has been painted once. bench_startup compares the application against it.
// With --with-text the window also shows one line of Chinese text, so that the
// font set-up every screen with text pays is part of the reference.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace {
class FirstPaintQuit : public QObject {
public:
    explicit FirstPaintQuit(QWidget* shown) : window(shown) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window && event->type() == QEvent::Paint && !done) {
            done = true;
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window;
    bool done = false;
};
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(1024, 748);
    if (QApplication::arguments().contains(QStringLiteral("--with-text"))) {
        auto* label = new QLabel(QStringLiteral("员工登录"), &window);
        label->setGeometry(412, 300, 200, 40);
    }
    FirstPaintQuit quit(&window);
    app.installEventFilter(&quit);
    window.show();
    return app.exec();
}
