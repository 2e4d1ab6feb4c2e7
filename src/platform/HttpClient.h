#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// Plain HTTP over libcurl, one easy handle per call. The synchronous calls block
// the calling thread and may run on any thread; the asynchronous ones run the
// same call on the global thread pool and hand the result to the GUI thread,
// dropping it when the receiver is gone.
struct HttpResponse {
    bool ok = false; // a complete response arrived with a 2xx status
    long status = 0; // HTTP status, 0 when nothing arrived
    QByteArray body;
    QString error; // transport error text when nothing usable arrived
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

    // GET of an already escaped URL. A transfer without progress for the stall
    // time gives up and answers a failed response, so no caller hangs for ever.
    static HttpResponse get(const QByteArray& url);

    // Multipart form POST; timeoutSeconds > 0 bounds the whole transfer.
    static HttpResponse postMultipart(const QByteArray& url, const QList<HttpFormPart>& parts,
                                      int timeoutSeconds = 0);

    static void getAsync(const QByteArray& url, QObject* receiver, Callback done);
    static void postMultipartAsync(const QByteArray& url, const QList<HttpFormPart>& parts,
                                   int timeoutSeconds, QObject* receiver, Callback done);

    // Seconds without progress after which a request gives up (60 by default;
    // tests shorten it so that a silent server does not slow them down).
    static int stallSeconds();
    static void setStallSeconds(int seconds);
};
