#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

class QWidget;

// What the web engine module offers WebView. The module is loaded on first use,
// so this interface is header-only and carries no Qt meta-object: the module
// needs nothing from the program that loads it.
struct WebViewCallbacks {
    std::function<void()> started;
    std::function<void(bool ok)> finished;
    std::function<void(const QString& title)> titleChanged;
};

class WebViewBackend {
public:
    virtual ~WebViewBackend() = default;
    virtual QWidget* view() = 0;
    virtual void load(const QUrl& url) = 0;
    virtual QString title() const = 0;
    virtual QUrl url() const = 0;
    virtual void setZoomFactor(qreal factor) = 0;
    virtual void runJavaScript(const QString& script, const std::function<void(const QVariant&)>& done) = 0;
};

// The module's one entry point.
using CreateWebViewBackend = WebViewBackend* (*)(QWidget* parent, const WebViewCallbacks& callbacks);
inline constexpr char kCreateWebViewBackendSymbol[] = "quendra_createWebViewBackend";
