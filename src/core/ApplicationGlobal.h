#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <functional>

class Request;
struct HttpResponse;

// Request URLs and what a user typed into a search: debug level only, which is
// off unless switched on (QT_LOGGING_RULES="quendra.request.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcRequest)

// The request helper through which screens talk to the business server. A
// request is built with the request builder (core/Request.h); the helper escapes
// the text, appends the log parameters of the stored session, reads the reply
// synchronously on the calling thread and answers it parsed from JSON.
// "Nothing" (no reply, an HTTP error, a body that is not JSON) is an undefined
// QJsonValue; an empty JSON array stays an empty array.
//
// Every synchronous call here blocks until the server has answered, so none of
// them may run on the GUI thread: a screen sends them inside a load's work
// (platform/LoadRoad.h). A request from the GUI thread is a programming error;
// a Debug build stops there with the request's servlet and type, a Release
// build logs it as critical and sends it.
class ApplicationGlobal : public QObject {
    Q_OBJECT
public:
    explicit ApplicationGlobal(QObject* parent = nullptr);

    // The business server's base URL, ending in "/app/".
    static QString baseUrl();

    // Spaces are removed, then the address is escaped and the long log suffix appended.
    QJsonValue getInfo(const Request& request);
    // Spaces are escaped as %20 and the short log suffix appended.
    static QJsonValue getInfourl(const Request& request);
    // Escaped as it stands, spaces as %20, and no log suffix: for the few requests
    // the server takes without the log parameters.
    static QJsonValue getBare(const Request& request);
    // The request's address with the short log suffix appended, as it stands;
    // sends nothing (the caller hands it to an asynchronous client).
    static QString addStringToService(const Request& request);

    // The month and day statistics-cycle ids; a null QString when there is none.
    QString getStat();
    QString getDaystat();

    // The short name of a local network; "nj" when it cannot be found.
    static QString getShortLatn(const QString& latnId);
    QString getShortLatntmp(const QString& latnId);

    // Yesterday's date as "yyyyMMdd".
    QString getTime();

    // Starts an asynchronous GET and answers the previous asynchronous reply at once.
    QJsonValue getAsyncHttp(const Request& request);
    void GetResult(const HttpResponse& response);
    void GetErr(const HttpResponse& response);

    QJsonValue jsonAsyncArray{QJsonValue::Undefined};

    // Tests replace the clock that getTime reads.
    static void setClock(std::function<QDateTime()> clock);
};
