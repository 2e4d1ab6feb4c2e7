#pragma once

#include <QLatin1StringView>
#include <QList>
#include <QString>

// A business request as the server expects it: the base URL, a servlet, "?",
// the request's fixed text and its name/value pairs in order. Every value is
// escaped here, one by one, so that an "&", "=", "#", "%", "+" or "?" in it stays
// part of that value; a request whose values hold none of those is, byte for
// byte, the text the server has always received.
//
//     const Request request = Request("JSONHomePage", "sType=ios")
//                                 .arg("QType", queryType)
//                                 .arg("latnId", user.latnId)
//                                 .arg("pageNum", QString::number(page));
//     const QJsonValue reply = ApplicationGlobal().getInfo(request);
//
// Ids, codes and search terms lose their blanks on the way (the helper removes
// them from the whole address). Text that a person wrote and that must arrive
// as written (a password, a title, a message) goes in with text(): its blanks
// travel as %20.
class Request {
public:
    enum class LogSuffix {
        Long,  // queryAreaId and the staff, manager and network ids (getInfo)
        Short, // the same without queryAreaId (getInfourl)
    };

    explicit Request(QLatin1StringView servlet, const QString& fixedText = QString());
    // A request to a service outside the business server: `address` (scheme, host,
    // port and path) takes the place of the base URL and the servlet.
    static Request toAddress(const QString& address, const QString& fixedText = QString());

    Request& arg(QLatin1StringView name, const QString& value);
    Request& text(QLatin1StringView name, const QString& value);
    Request& arg(QLatin1StringView name, int value);
    // A bare parameter: the name alone, without "=" and without a value.
    Request& flag(QLatin1StringView name);

    // Base URL, servlet, "?" and the query, with values escaped; no log suffix.
    QString url() const;
    // The query alone: the fixed text and the pairs, joined by "&".
    QString query() const;
    QString servlet() const { return name; }

    // One value escaped for a request. User text keeps its blanks as %20.
    static QString escape(const QString& value, bool userText = false);

private:
    QString name;
    QString address; // set for a request outside the business server
    QString fixed;
    QString pairs;
};
