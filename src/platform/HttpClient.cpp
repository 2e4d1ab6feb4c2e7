#include "platform/HttpClient.h"

#include "platform/HandOver.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include <curl/curl.h>

#include <atomic>
#include <mutex>

namespace {

constexpr int kDefaultStallSeconds = 60; // the platform's default for a synchronous read
std::atomic<int> stallLimitSeconds{kDefaultStallSeconds};

void ensureCurlInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t appendBody(char* data, size_t size, size_t count, void* userData) {
    auto* body = static_cast<QByteArray*>(userData);
    body->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

void applyCommonOptions(CURL* curl, const QByteArray& url, QByteArray* body, char* errorBuffer) {
    const long stall = stallLimitSeconds.load();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, stall);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stall);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
}

HttpResponse perform(CURL* curl, const QByteArray& body, CURLcode code, const char* errorBuffer) {
    HttpResponse response;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    if (code != CURLE_OK) {
        response.error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
        return response;
    }
    response.body = body;
    response.ok = response.status >= 200 && response.status < 300;
    if (!response.ok) {
        response.error = QStringLiteral("HTTP status %1").arg(response.status);
    }
    return response;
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

HttpResponse HttpClient::get(const QByteArray& url) {
    ensureCurlInitialised();
    CURL* curl = curl_easy_init();
    if (!curl) {
        return HttpResponse{false, 0, {}, QStringLiteral("cannot create a transfer")};
    }
    QByteArray body;
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    applyCommonOptions(curl, url, &body, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    const CURLcode code = curl_easy_perform(curl);
    HttpResponse response = perform(curl, body, code, errorBuffer);
    curl_easy_cleanup(curl);
    return response;
}

HttpResponse HttpClient::postMultipart(const QByteArray& url, const QList<HttpFormPart>& parts,
                                       int timeoutSeconds) {
    ensureCurlInitialised();
    CURL* curl = curl_easy_init();
    if (!curl) {
        return HttpResponse{false, 0, {}, QStringLiteral("cannot create a transfer")};
    }
    QByteArray body;
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    applyCommonOptions(curl, url, &body, errorBuffer);
    if (timeoutSeconds > 0) {
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds));
    }

    curl_mime* mime = curl_mime_init(curl);
    for (const HttpFormPart& part : parts) {
        curl_mimepart* field = curl_mime_addpart(mime);
        curl_mime_name(field, part.name.toUtf8().constData());
        curl_mime_data(field, part.data.constData(), static_cast<size_t>(part.data.size()));
        if (!part.fileName.isEmpty()) {
            curl_mime_filename(field, part.fileName.toUtf8().constData());
        }
        if (!part.contentType.isEmpty()) {
            curl_mime_type(field, part.contentType.toUtf8().constData());
        }
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);

    const CURLcode code = curl_easy_perform(curl);
    HttpResponse response = perform(curl, body, code, errorBuffer);
    curl_mime_free(mime);
    curl_easy_cleanup(curl);
    return response;
}

void HttpClient::getAsync(const QByteArray& url, QObject* receiver, Callback done) {
    QPointer<QObject> guard(receiver);
    QThreadPool::globalInstance()->start(
        [url, guard, done = std::move(done)]() mutable { deliver(guard, std::move(done), get(url)); });
}

void HttpClient::postMultipartAsync(const QByteArray& url, const QList<HttpFormPart>& parts,
                                    int timeoutSeconds, QObject* receiver, Callback done) {
    QPointer<QObject> guard(receiver);
    QThreadPool::globalInstance()->start(
        [url, parts, timeoutSeconds, guard, done = std::move(done)]() mutable {
            deliver(guard, std::move(done), postMultipart(url, parts, timeoutSeconds));
        });
}
