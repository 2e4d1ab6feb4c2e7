#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>

// Plain HTTP over libcurl. The synchronous calls block the calling thread and
// may run on any thread; the asynchronous ones run the same call on the worker
// pool (startWorker) and hand the result to the GUI thread (handOver), dropping
// it when the receiver is gone; a call whose receiver is gone before a pool
// thread is free never starts.
//
// Connections are kept open between calls: consecutive requests to one server
// ride on one connection, whichever thread sends them. Writes do not: a request
// sent by work queued as a write (WorkerPool::runWrite) and every multipart post
// that its caller does not mark read-only goes on a new connection of its own
// that is closed after it. When a kept connection dies before the first byte of
// its answer, the transfer library sends the same request again on a new one by
// itself, each time that happens; the server may have acted on the first copy,
// so a write never rides on a kept connection. A write whose connection ends
// without an answer fails, and the caller is told so.
// Every request is bounded:
// it gives up after the stall time without progress, after the overall time
// limit, after a few redirects, and when the reply body grows past the body
// limit once decoded (such a body is never held whole). When the application is
// about to quit, every transfer still under way is aborted at once (its
// connection is shut down), so no request keeps the process alive and the
// pool's quit finds its workers ended. Work on the pool whose ticket was stopped
// (a cancelled load) stops its transfer too.
struct HttpResponse {
    bool ok = false; // a complete response arrived with a 2xx status
    long status = 0; // HTTP status, 0 when nothing arrived
    QByteArray body;
    QString error; // transport error text when nothing usable arrived
    // The header fields of the final answer (after redirects), names in lower case.
    QList<QPair<QByteArray, QByteArray>> headers;

    QByteArray header(const QByteArray& lowerCaseName) const {
        for (const auto& [name, value] : headers) {
            if (name == lowerCaseName) {
                return value;
            }
        }
        return QByteArray();
    }
};

// A GET whose body is handed over piece by piece as it arrives instead of being
// held whole (a movie played while it downloads).
struct HttpDownload {
    // Request header lines to add, e.g. "If-None-Match: \"abc\"".
    QList<QByteArray> headers;
    // > 0: the body limit of this transfer instead of maxBodyBytes().
    qint64 maxBodyBytes = 0;
    // > 0: the overall time limit of this transfer instead of totalSeconds(); the
    // stall limit still applies.
    int totalSeconds = 0;
    // > 0: the seconds without a byte after which this transfer gives up, instead of
    // stallSeconds() (a map tile waits less for a silent server than a reply does).
    int stallSeconds = 0;
    // Each piece of a 2xx answer's body, with the whole body's size when the
    // answer gave it (else -1). Returning false stops the transfer. Runs on the
    // thread of the call. The body of another status is kept in the response.
    std::function<bool(const char* data, qint64 size, qint64 expected)> received;
};

struct HttpFormPart {
    QString name;
    QByteArray data;
    QString fileName;    // set for a file part
    QString contentType; // e.g. "image/jpeg"; empty for a plain field
};

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    // GET of an already escaped URL. maxBodyBytes > 0 sets this request's body
    // limit instead of maxBodyBytes() (a movie is far larger than a reply).
    static HttpResponse get(const QByteArray& url, qint64 maxBodyBytes = 0);

    // GET of an already escaped URL, its body handed to `how.received` as it
    // arrives; blocks the calling thread like get(), so it runs on a worker.
    static HttpResponse download(const QByteArray& url, const HttpDownload& how);

    // What a multipart post does on the server. A post is a write unless its
    // caller says it changes nothing there (a token asked for with a user name
    // and password in the body): such a post rides a kept connection like a GET.
    // Inside work queued as a write every request is a write all the same.
    enum class PostKind { Write, ReadOnly };

    // Multipart form POST, sent as "multipart/form-data; charset=utf-8; boundary=..."; timeoutSeconds > 0
    // shortens the overall time limit.
    static HttpResponse postMultipart(const QByteArray& url, const QList<HttpFormPart>& parts,
                                      int timeoutSeconds = 0, PostKind kind = PostKind::Write);

    static void getAsync(const QByteArray& url, QObject* receiver, Callback done);
    static void postMultipartAsync(const QByteArray& url, const QList<HttpFormPart>& parts,
                                   int timeoutSeconds, QObject* receiver, Callback done);

    // The limits below are 60 s, 60 s and 16 MiB by default; tests shorten them
    // so that a silent or dripping server does not slow them down. A value <= 0
    // restores the default.
    // Seconds without progress after which a request gives up.
    static int stallSeconds();
    static void setStallSeconds(int seconds);
    // Seconds a request may take in all, however slowly the reply trickles in.
    static int totalSeconds();
    static void setTotalSeconds(int seconds);
    // Largest reply body, counted after content decoding; a larger one is dropped.
    static qint64 maxBodyBytes();
    static void setMaxBodyBytes(qint64 bytes);

    // Closes the connections kept open between calls; requests under way keep
    // theirs. A server that is about to stop need not wait for them to time out.
    static void closeIdleConnections();

    // Redirects a request follows before it gives up.
    static constexpr int kMaxRedirects = 5;
};
