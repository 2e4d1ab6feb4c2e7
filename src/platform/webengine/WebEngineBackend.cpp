// The web engine module: QWebEngineView behind the small interface WebView loads.
#include "platform/WebViewBackend.h"

#include <QQuickWindow>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// The engine's view is drawn by Qt Quick's software renderer, into the window's own backing store like
// every other widget. With Qt Quick's OpenGL renderer the view would be a texture that the whole window
// composes through OpenGL, and Qt makes a window that was made for plain drawing anew for that (another
// X window, black until it is painted) when the first page of the process shows. The engine then draws
// its pages without the graphics processor, which the documents and promotions it shows do not need.
void drawInTheWidgetStack() {
    static const bool set = [] {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    Q_UNUSED(set);
}

class WebEngineBackend final : public WebViewBackend {
public:
    WebEngineBackend(QWidget* parent, const WebViewCallbacks& callbacks)
        : engineView(new QWebEngineView(parent)) {
        engineView->setGeometry(parent->rect());
        QObject::connect(engineView, &QWebEngineView::loadStarted, engineView, [callbacks] {
            if (callbacks.started) {
                callbacks.started();
            }
        });
        QObject::connect(engineView, &QWebEngineView::loadFinished, engineView, [callbacks](bool ok) {
            if (callbacks.finished) {
                callbacks.finished(ok);
            }
        });
        QObject::connect(engineView, &QWebEngineView::titleChanged, engineView,
                         [callbacks](const QString& title) {
                             if (callbacks.titleChanged) {
                                 callbacks.titleChanged(title);
                             }
                         });
    }

    // The view is a child of the WebView and goes with it.
    QWidget* view() override { return engineView; }
    void load(const QUrl& url) override { engineView->load(url); }
    QString title() const override { return engineView->title(); }
    QUrl url() const override { return engineView->url(); }
    void setZoomFactor(qreal factor) override { engineView->setZoomFactor(factor); }
    void runJavaScript(const QString& script, const std::function<void(const QVariant&)>& done) override {
        if (done) {
            engineView->page()->runJavaScript(script, done);
        } else {
            engineView->page()->runJavaScript(script);
        }
    }

private:
    QWebEngineView* engineView;
};

} // namespace

extern "C" Q_DECL_EXPORT WebViewBackend* quendra_createWebViewBackend(QWidget* parent,
                                                                      const WebViewCallbacks& callbacks) {
    drawInTheWidgetStack(); // before the engine makes its first Qt Quick window
    return new WebEngineBackend(parent, callbacks);
}
