/*
 * Assembles a request's address as text. Each adder escapes its value at once and appends it to
 * the pairs behind an "&", so the pairs keep the order of the calls, and query and url only join
 * finished pieces. The adders return the request itself, which lets calls be chained.
 */
#include "core/Request.h"

#include "core/ServerConfig.h"

Request::Request(QLatin1StringView servlet, const QString& fixedText) : name(servlet), fixed(fixedText) {}

Request Request::toAddress(const QString& fullAddress, const QString& fixedText) {
    Request request(QLatin1StringView(), fixedText);
    request.address = fullAddress;
    // The last part of the path names the request in the log, as a servlet does.
    request.name = fullAddress.section(QLatin1Char('/'), -1);
    return request;
}

Request& Request::arg(QLatin1StringView key, const QString& value) {
    pairs += QLatin1Char('&') + key + QLatin1Char('=') + escape(value);
    return *this;
}

Request& Request::text(QLatin1StringView key, const QString& value) {
    pairs += QLatin1Char('&') + key + QLatin1Char('=') + escape(value, true);
    return *this;
}

Request& Request::arg(QLatin1StringView key, int value) {
    return arg(key, QString::number(value));
}

Request& Request::flag(QLatin1StringView key) {
    pairs += QLatin1Char('&') + key;
    return *this;
}

QString Request::query() const {
    if (fixed.isEmpty()) {
        // Without a fixed text the leading "&" has to go: "&a=1&b=2" becomes "a=1&b=2", and no
        // pairs at all stay an empty text.
        return pairs.mid(1);
    }
    return fixed + pairs;
}

QString Request::url() const {
    // The name is set for outside requests too, so only the address tells the two kinds apart.
    if (!address.isEmpty()) {
        return address + QLatin1Char('?') + query();
    }
    return ServerConfig::businessBaseUrl() + name + QLatin1Char('?') + query();
}

QString Request::escape(const QString& value, bool userText) {
    QString escaped;
    escaped.reserve(value.size());
    // One pass over the original characters keeps the "%" of an escape from being escaped again:
    // "5% & up" becomes "5%25 %26 up", or "5%25%20%26%20up" as user text.
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '%':
            escaped += QLatin1StringView("%25");
            break;
        case '&':
            escaped += QLatin1StringView("%26");
            break;
        case '=':
            escaped += QLatin1StringView("%3D");
            break;
        case '#':
            escaped += QLatin1StringView("%23");
            break;
        case '+':
            escaped += QLatin1StringView("%2B");
            break;
        case '?':
            escaped += QLatin1StringView("%3F");
            break;
        case ' ':
            if (userText) {
                escaped += QLatin1StringView("%20");
            } else {
                escaped += c;
            }
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}
