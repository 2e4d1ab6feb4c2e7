#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class WebViewBackend;

// A web page. The web engine is by far the largest library the application
// uses, so it lives in a module of its own that is loaded the first time a page
// is made, not when the application starts. Where the module cannot be loaded,
// the view says so and reports a failed load.
class WebView : public QWidget {
    Q_OBJECT
public:
    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    void load(const QUrl& url);
    QString title() const;
    QUrl url() const;
    void setZoomFactor(qreal factor);
    // Runs a script in the page shown; `done`, when given, gets its result.
    // Without an engine nothing runs.
    void runJavaScript(const QString& script, const std::function<void(const QVariant&)>& done = {});

    // False when the web engine module could not be loaded.
    bool hasEngine() const { return backend != nullptr; }

signals:
    void loadStarted();
    void loadFinished(bool ok);
    void titleChanged(const QString& title);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<WebViewBackend> backend;
    QUrl requested;
};
