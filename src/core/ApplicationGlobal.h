#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QObject>
#include <QString>

#include <functional>

class Request;
struct HttpResponse;

// The request helper through which screens talk to the business server. A
// request is the base URL, a servlet, "?" and the query; the helper escapes the
// text, appends the log parameters of the stored session, reads the reply
// synchronously on the calling thread and answers it parsed from JSON.
// "Nothing" (no reply, an HTTP error, a body that is not JSON) is an undefined
// QJsonValue; an empty JSON array stays an empty array.
class ApplicationGlobal : public QObject {
    Q_OBJECT
public:
    explicit ApplicationGlobal(QObject* parent = nullptr);

    // The business server's base URL, ending in "/app/".
    static QString baseUrl();

    // Escapes one value for a request URL, so that "&", "=", "#", "+", "%" and
    // "?" inside it stay part of that value. Every value a screen puts into a
    // request goes through here; other characters are left to the helper.
    static QString escapeValue(const QString& value);

    // Spaces are removed, then the text is escaped and the long log suffix appended.
    QJsonValue getInfo(const QString& url);
    // The same for a built request; screens send these (core/Request.h).
    QJsonValue getInfo(const Request& request);
    static QJsonValue getInfourl(const Request& request);
    // Spaces are escaped as %20 and the short log suffix appended.
    static QJsonValue getInfourl(const QString& url);
    // The text with the short log suffix appended, as it stands; sends nothing.
    static QString addStringToService(const QString& url);

    // The month and day statistics-cycle ids; a null QString when there is none.
    QString getStat();
    QString getDaystat();

    // The short name of a local network; "nj" when it cannot be found.
    static QString getShortLatn(const QString& latnId);
    QString getShortLatntmp(const QString& latnId);

    // Yesterday's date as "yyyyMMdd".
    QString getTime();

    // Starts an asynchronous GET and answers the previous asynchronous reply at once.
    QJsonValue getAsyncHttp(const QString& url);
    void GetResult(const HttpResponse& response);
    void GetErr(const HttpResponse& response);

    QJsonValue jsonAsyncArray{QJsonValue::Undefined};

    // Tests replace the clock that getTime reads.
    static void setClock(std::function<QDateTime()> clock);

    // Escapes the characters that may not stand in a URL as UTF-8 percent escapes,
    // leaving the URL's own delimiters and existing escapes as they are.
    static QString escapeUrlText(const QString& text);
};
