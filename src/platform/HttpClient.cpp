#include "platform/HttpClient.h"

#include "platform/HandOver.h"
#include "platform/HttpTransport.h"
#include "platform/ModuleLoader.h"

#include <QCoreApplication>

#include <atomic>
#include <mutex>

namespace {

constexpr int kDefaultStallSeconds = 60; // the platform's default for a synchronous read
constexpr int kDefaultTotalSeconds = 60; // a dripping server gives up as late as a silent one
constexpr qint64 kDefaultMaxBodyBytes = 16 * 1024 * 1024; // bytes; replies are small JSON arrays
constexpr char kModuleName[] = "quendra_http";

std::atomic<int> stallLimitSeconds{kDefaultStallSeconds};
std::atomic<int> totalLimitSeconds{kDefaultTotalSeconds};
std::atomic<qint64> bodyLimitBytes{kDefaultMaxBodyBytes};

// Set when the application is about to quit: every transfer under way stops at
// its next progress check, and no new one starts.
std::atomic<bool> quitting{false};

// The transfer module, loaded by the first request and kept for the rest of
// the run; QUENDRA_HTTP_MODULE names another file.
const HttpTransport* transport() {
    static const HttpTransport* const loaded = ModuleLoader::offer<HttpTransport>(
        kModuleName, "QUENDRA_HTTP_MODULE", QUENDRA_HTTP_MODULE_PATH, kHttpTransportSymbol);
    return loaded;
}

void watchForQuit() {
    // The application may be made after the first request (tests, tools); the
    // quit hook is set by the first request that finds it.
    static std::once_flag watching;
    if (QCoreApplication* app = QCoreApplication::instance()) {
        std::call_once(watching, [app] {
            QObject::connect(app, &QCoreApplication::aboutToQuit, [] { quitting.store(true); });
        });
    }
}

HttpResponse failed(const QString& error) {
    return HttpResponse{false, 0, {}, error};
}

HttpResponse transfer(const QByteArray& url, const QList<HttpFormPart>* parts, int timeoutSeconds) {
    watchForQuit();
    if (quitting.load()) {
        return failed(QStringLiteral("the application is quitting"));
    }
    const HttpTransport* module = transport();
    if (!module) {
        return failed(QStringLiteral("no HTTP transport"));
    }
    HttpTransferLimits limits;
    limits.stallSeconds = stallLimitSeconds.load();
    limits.totalSeconds = totalLimitSeconds.load();
    if (timeoutSeconds > 0 && timeoutSeconds < limits.totalSeconds) {
        limits.totalSeconds = timeoutSeconds;
    }
    limits.maxBodyBytes = bodyLimitBytes.load();
    limits.maxRedirects = HttpClient::kMaxRedirects;
    limits.quitting = &quitting;
    return module->perform(url, parts, limits);
}

// Results go to the GUI thread, where the receiver lives; a receiver deleted
// meanwhile gets nothing.
void deliver(const QPointer<QObject>& receiver, HttpClient::Callback done, HttpResponse response) {
    handOver(receiver, [done = std::move(done), response = std::move(response)](QObject*) {
        if (done) {
            done(response);
        }
    });
}

} // namespace

int HttpClient::stallSeconds() {
    return stallLimitSeconds.load();
}

void HttpClient::setStallSeconds(int seconds) {
    stallLimitSeconds.store(seconds > 0 ? seconds : kDefaultStallSeconds);
}

int HttpClient::totalSeconds() {
    return totalLimitSeconds.load();
}

void HttpClient::setTotalSeconds(int seconds) {
    totalLimitSeconds.store(seconds > 0 ? seconds : kDefaultTotalSeconds);
}

qint64 HttpClient::maxBodyBytes() {
    return bodyLimitBytes.load();
}

void HttpClient::setMaxBodyBytes(qint64 bytes) {
    bodyLimitBytes.store(bytes > 0 ? bytes : kDefaultMaxBodyBytes);
}

void HttpClient::closeIdleConnections() {
    if (const HttpTransport* module = transport()) {
        module->closeIdle();
    }
}

HttpResponse HttpClient::get(const QByteArray& url) {
    return transfer(url, nullptr, 0);
}

HttpResponse HttpClient::postMultipart(const QByteArray& url, const QList<HttpFormPart>& parts,
                                       int timeoutSeconds) {
    return transfer(url, &parts, timeoutSeconds);
}

void HttpClient::getAsync(const QByteArray& url, QObject* receiver, Callback done) {
    QPointer<QObject> guard(receiver);
    startWorker(
        [url, guard, done = std::move(done)]() mutable { deliver(guard, std::move(done), get(url)); });
}

void HttpClient::postMultipartAsync(const QByteArray& url, const QList<HttpFormPart>& parts,
                                    int timeoutSeconds, QObject* receiver, Callback done) {
    QPointer<QObject> guard(receiver);
    startWorker([url, parts, timeoutSeconds, guard, done = std::move(done)]() mutable {
        deliver(guard, std::move(done), postMultipart(url, parts, timeoutSeconds));
    });
}
