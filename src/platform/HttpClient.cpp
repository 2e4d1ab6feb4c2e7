#include "platform/HttpClient.h"

#include "platform/HandOver.h"
#include "platform/HttpTransport.h"
#include "platform/ModuleLoader.h"
#include "platform/WorkerPool.h"

#include <QCoreApplication>
#include <QThread>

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

// The transfer module, loaded by the first request and kept for the rest of
// the run; QUENDRA_HTTP_MODULE names another file. When the application quits
// (the worker pool's quit), every transfer under way stops and no new one starts.
const HttpTransport* transport() {
    static const HttpTransport* const loaded = [] {
        const HttpTransport* offered = ModuleLoader::offer<HttpTransport>(
            kModuleName, "QUENDRA_HTTP_MODULE", QUENDRA_HTTP_MODULE_PATH, kHttpTransportSymbol);
        if (offered) {
            WorkerPool::onQuit([offered] { offered->abortAll(); });
            WorkerPool::onStop([offered] { offered->abortCancelled(); });
        }
        return offered;
    }();
    return loaded;
}

HttpResponse failed(const QString& error) {
    HttpResponse response;
    response.error = error;
    return response;
}

HttpResponse transfer(const QByteArray& url, const QList<HttpFormPart>* parts, int timeoutSeconds,
                      qint64 maxBodyBytes = 0, const HttpDownload* download = nullptr,
                      HttpClient::PostKind kind = HttpClient::PostKind::Write) {
    const std::atomic<bool>& quitting = WorkerPool::quitting();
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
    if (download && download->totalSeconds > 0) {
        limits.totalSeconds = download->totalSeconds;
    }
    if (download && download->stallSeconds > 0) {
        limits.stallSeconds = download->stallSeconds;
    }
    limits.maxBodyBytes = maxBodyBytes > 0 ? maxBodyBytes : bodyLimitBytes.load();
    limits.maxRedirects = HttpClient::kMaxRedirects;
    limits.quitting = &quitting;
    // A write (work queued as one, every post not marked read-only) must reach the server at most once.
    limits.write = (parts != nullptr && kind == HttpClient::PostKind::Write) || WorkerPool::runningWrite();
    // Work whose load was cancelled (a row that left the screen) stops its transfer.
    if (const WorkTicket* ticket = WorkerPool::currentTicket()) {
        if (ticket->stopped()) {
            return failed(QStringLiteral("the request was cancelled"));
        }
        limits.cancelled = ticket->stopFlag();
    }
    return module->perform(url, parts, limits, download);
}

// Runs `call` on the worker pool and hands its response to the receiver's
// thread; a receiver deleted meanwhile gets nothing. A call whose receiver is
// gone before a thread is free never starts: a small tie, a child of the
// receiver, drops the call's ticket when the receiver goes. The tie can only be
// made on the receiver's thread; from elsewhere the call always runs.
template <typename Call> void runAsync(QObject* receiver, HttpClient::Callback done, Call call) {
    QPointer<QObject> guard(receiver);
    auto ticket = std::make_shared<WorkTicket>();
    QPointer<QObject> tie;
    if (receiver && receiver->thread() == QThread::currentThread()) {
        tie = new QObject(receiver);
        QObject::connect(tie, &QObject::destroyed, [ticket] { ticket->drop(); });
    }
    startWorker(
        [guard, tie, done = std::move(done), call = std::move(call)]() mutable {
            handOver(guard, [tie, done = std::move(done), response = call()](QObject*) {
                delete tie.data();
                if (done) {
                    done(response);
                }
            });
        },
        ticket, [guard, tie] { handOver(guard, [tie](QObject*) { delete tie.data(); }); });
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

HttpResponse HttpClient::get(const QByteArray& url, qint64 maxBodyBytes) {
    return transfer(url, nullptr, 0, maxBodyBytes);
}

HttpResponse HttpClient::download(const QByteArray& url, const HttpDownload& how) {
    return transfer(url, nullptr, 0, how.maxBodyBytes, &how);
}

HttpResponse HttpClient::postMultipart(const QByteArray& url, const QList<HttpFormPart>& parts,
                                       int timeoutSeconds, PostKind kind) {
    return transfer(url, &parts, timeoutSeconds, 0, nullptr, kind);
}

void HttpClient::getAsync(const QByteArray& url, QObject* receiver, Callback done) {
    runAsync(receiver, std::move(done), [url] { return get(url); });
}

void HttpClient::postMultipartAsync(const QByteArray& url, const QList<HttpFormPart>& parts,
                                    int timeoutSeconds, QObject* receiver, Callback done) {
    runAsync(receiver, std::move(done),
             [url, parts, timeoutSeconds] { return postMultipart(url, parts, timeoutSeconds); });
}
