#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QString>

#include <memory>
#include <thread>

namespace httplib {
class Server;
}

// The sample business server. It answers GET /app/<servlet>?<query> from JSON
// fixture files and records every request it receives.
//
// A request is matched by servlet and query type (the first of "queryType",
// "QType", "qType" present; "_" when none). The fixture folder holds
// <servlet>/<type>.json, optionally narrowed by parameters and a variant:
//     JSONLogin/_@staffCode=1001@pwd=123456.json
//     JSONData/qSoftVersion~forced.json
// The most specific file whose parameters all match wins; the log suffix
// parameters play no part in matching. A variant is chosen per query type with
// setVariant() (or --variant type=name on the command line).
//
// Other paths are served from <fixtures>/static/<path> when such a file exists.
class FakeServer {
public:
    struct FormPart {
        QString name;
        QString fileName;
        QString contentType;
        QByteArray content;
    };

    struct Request {
        QString method;
        QString path;                         // e.g. "/app/JSONData"
        QByteArray target;                    // raw path and query as received
        QString servlet;                      // e.g. "JSONData"
        QList<QPair<QString, QString>> items; // decoded query parameters, in order
        QMap<QString, QString> params;        // the same, by name
        QByteArray body;                      // raw body of a plain POST
        QList<FormPart> parts;                // fields and files of a multipart POST

        QString param(const QString& name) const { return params.value(name); }
    };

    enum class Fault { None, EmptyArray, NotJson, Http500, Drop, Silent };

    explicit FakeServer(const QString& fixturesDir = QString());
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // Listens on 127.0.0.1; port 0 picks a free one. False when it cannot listen.
    bool start(int port = 0);
    void stop();
    int port() const { return boundPort; }
    QString baseUrl() const; // "http://127.0.0.1:<port>/app/"
    QString hostAndPort() const;

    QList<Request> requests() const;
    QList<Request> requests(const QString& servlet) const;
    void clearRequests();

    // Faults and replacements by route: servlet and query type ("*" for any type).
    void setFault(const QString& servlet, const QString& type, Fault fault);
    void setDelay(const QString& servlet, const QString& type, int milliseconds);
    void setReply(const QString& servlet, const QString& type, const QByteArray& body);
    void setVariant(const QString& type, const QString& variant);
    void reset(); // forgets faults, delays, replies and variants

    // The log suffix the request helper appends; left out when matching fixtures.
    static bool isLogParameter(const QString& name);
    static QString queryType(const QMap<QString, QString>& params);

private:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json; charset=utf-8";
        bool drop = false;
        bool silent = false;
        int delayMs = 0;
    };
    Answer answer(const Request& request) const;
    QByteArray fixtureFor(const Request& request) const;
    QByteArray staticFile(const QString& path, QByteArray* contentType) const;

    QString fixtures;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int boundPort = 0;

    mutable QMutex lock;
    QList<Request> received;
    QMap<QString, Fault> faults;
    QMap<QString, int> delays;
    QMap<QString, QByteArray> replies;
    QMap<QString, QString> variants;
};
