#include "platform/WebView.h"

#include "platform/ModuleLoader.h"
#include "platform/WebViewBackend.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

Q_LOGGING_CATEGORY(lcWebView, "quendra.webview")

namespace {

constexpr char kModuleName[] = "quendra_webengine";

// Loaded on first use and kept for the rest of the run: its views may live as
// long. QUENDRA_WEBENGINE_MODULE names another file.
CreateWebViewBackend resolveFactory() {
    static const auto factory = reinterpret_cast<CreateWebViewBackend>(ModuleLoader::entry(
        kModuleName, "QUENDRA_WEBENGINE_MODULE", QUENDRA_WEBENGINE_MODULE_PATH, kCreateWebViewBackendSymbol));
    return factory;
}

// The engine starts only where the application has a shared OpenGL context (it
// reads the context's format, though it draws its pages without OpenGL), which
// has to be asked for before the application object exists; a program that can
// show web pages links this file, so its start-up asks for it.
void shareOpenGLContexts() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
Q_CONSTRUCTOR_FUNCTION(shareOpenGLContexts)

} // namespace

WebView::WebView(QWidget* parent) : QWidget(parent) {
    if (CreateWebViewBackend makeBackend = resolveFactory()) {
        QPointer<WebView> self(this);
        WebViewCallbacks callbacks;
        callbacks.started = [self] {
            if (self) {
                emit self->loadStarted();
            }
        };
        callbacks.finished = [self](bool ok) {
            if (self) {
                emit self->loadFinished(ok);
            }
        };
        callbacks.titleChanged = [self](const QString& title) {
            if (self) {
                emit self->titleChanged(title);
            }
        };
        backend.reset(makeBackend(this, callbacks));
    }
    if (!backend) {
        auto* notice = new QLabel(QStringLiteral("无法显示网页"), this);
        notice->setObjectName(QStringLiteral("webViewUnavailable"));
        notice->setAlignment(Qt::AlignCenter);
    }
}

WebView::~WebView() = default;

void WebView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    QWidget* content = backend ? backend->view() : findChild<QLabel*>(QStringLiteral("webViewUnavailable"));
    if (content) {
        content->setGeometry(rect());
    }
}

void WebView::load(const QUrl& url) {
    requested = url;
    if (backend) {
        backend->load(url);
        return;
    }
    // Without an engine the load fails, reported from the event loop like a real one.
    QTimer::singleShot(0, this, [this] {
        emit loadStarted();
        emit loadFinished(false);
    });
}

QString WebView::title() const {
    return backend ? backend->title() : QString();
}

QUrl WebView::url() const {
    return backend ? backend->url() : requested;
}

void WebView::setZoomFactor(qreal factor) {
    if (backend) {
        backend->setZoomFactor(factor);
    }
}

void WebView::runJavaScript(const QString& script, const std::function<void(const QVariant&)>& done) {
    if (backend) {
        backend->runJavaScript(script, done);
    }
}
