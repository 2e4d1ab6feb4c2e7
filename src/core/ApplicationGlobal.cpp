#include "core/ApplicationGlobal.h"

#include "core/Request.h"
#include "core/ServerConfig.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/AppInfo.h"
#include "platform/HttpClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutex>
#include <QRegularExpression>

#include <array>
#include <string_view>

// Request URLs hold customer names and numbers, so they are logged at debug
// level only, which is off unless switched on (QT_LOGGING_RULES).
Q_LOGGING_CATEGORY(lcRequest, "quendra.request", QtInfoMsg)

namespace {

QMutex& clockLock() {
    static QMutex lock;
    return lock;
}

std::function<QDateTime()>& clockFunction() {
    static std::function<QDateTime()> clock;
    return clock;
}

QDateTime now() {
    QMutexLocker locker(&clockLock());
    return clockFunction() ? clockFunction()() : QDateTime::currentDateTime();
}

// Bytes that stand in a URL as they are: the unreserved ones, the URL's own
// delimiters and "%" (values were escaped one by one before they got here).
struct KeptInUrl {
    std::array<bool, 256> kept{};
    constexpr KeptInUrl() {
        for (int c = 'A'; c <= 'Z'; ++c) {
            kept[static_cast<std::size_t>(c)] = true;
            kept[static_cast<std::size_t>(c - 'A' + 'a')] = true;
        }
        for (int c = '0'; c <= '9'; ++c) {
            kept[static_cast<std::size_t>(c)] = true;
        }
        for (const char c : std::string_view("-._~:/?#[]@!$&'()*+,;=%")) {
            kept[static_cast<unsigned char>(c)] = true;
        }
    }
};
constexpr KeptInUrl kKeptInUrl;

// UTF-8 of the text. A lone surrogate (half of a pair, as a broken paste or an
// input method can leave) becomes the replacement character rather than the "?"
// that a plain conversion writes, which would arrive as a literal question mark.
QByteArray utf8Of(QStringView text) {
    const QChar* begin = text.begin();
    const QChar* end = text.end();
    bool lone = false;
    for (const QChar* c = begin; c != end && !lone; ++c) {
        if (c->isHighSurrogate() && c + 1 != end && (c + 1)->isLowSurrogate()) {
            ++c;
        } else if (c->isSurrogate()) {
            lone = true;
        }
    }
    if (!lone) {
        return text.toUtf8();
    }
    QString mended;
    mended.reserve(text.size());
    for (const QChar* c = begin; c != end; ++c) {
        if (c->isHighSurrogate() && c + 1 != end && (c + 1)->isLowSurrogate()) {
            mended += *c;
            mended += *++c;
        } else if (c->isSurrogate()) {
            mended += QChar(QChar::ReplacementCharacter);
        } else {
            mended += *c;
        }
    }
    return mended.toUtf8();
}

// The text as UTF-8 with every byte that may not stand in a URL percent-escaped.
void appendEscaped(QByteArray& out, QStringView text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = utf8Of(text);
    out.reserve(out.size() + utf8.size());
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (kKeptInUrl.kept[byte]) {
            out += c;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
}

// The log parameters of the stored session, read once per request. Each value
// is escaped on its own like every other value of a request, so a stored id
// with a blank or a reserved character still makes a valid request. A record
// that lacks a key writes "(null)" there, as the server has always received it.
QByteArray logSuffix(bool withArea) {
    const QJsonArray stored = User::storedReply();
    if (stored.isEmpty()) {
        return QByteArray();
    }
    User user;
    user.userInfo(stored);
    QByteArray suffix;
    suffix.reserve(160);
    const auto add = [&suffix](const char* name, const QString& value) {
        suffix += name;
        if (value.isNull()) {
            suffix += "(null)";
        } else {
            appendEscaped(suffix, Request::escape(value, true));
        }
    };
    if (withArea) {
        add("&queryAreaId=", StringUtil::text(stored.first().toObject().value(QLatin1String("areaID"))));
    }
    add("&logStaffId=", user.staffID);
    add("&logManagerId=", user.managerID);
    add("&logLatnId=", user.latnId);
    add("&sysVersion=", AppInfo::bundleVersion());
    suffix += "&terminalType=ipad";
    return suffix;
}

// The login request carries the password; the log never shows it.
QString forLog(const QByteArray& url) {
    static const QRegularExpression password(QStringLiteral("([?&]pwd=)[^&]*"));
    return QString::fromUtf8(url).replace(password, QStringLiteral("\\1***"));
}

// The servlet a request went to, which is all a warning says of it.
QByteArray servletOf(const QByteArray& url) {
    const qsizetype query = url.indexOf('?');
    const QByteArray path = query < 0 ? url : url.left(query);
    return path.mid(path.lastIndexOf('/') + 1);
}

QJsonValue parseReply(const HttpResponse& response, const QByteArray& url) {
    if (!response.ok) {
        qCWarning(lcRequest) << "request failed:" << response.error << servletOf(url);
        qCDebug(lcRequest) << "failed request:" << forLog(url);
        return QJsonValue(QJsonValue::Undefined);
    }
    QByteArrayView body(response.body);
    if (body.startsWith("\xEF\xBB\xBF")) {
        body = body.sliced(3);
    }
    if (!body.isValidUtf8()) {
        qCWarning(lcRequest) << "reply is not UTF-8:" << servletOf(url);
        return QJsonValue(QJsonValue::Undefined);
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError) {
        qCWarning(lcRequest) << "reply is not JSON:" << error.errorString() << servletOf(url);
        return QJsonValue(QJsonValue::Undefined);
    }
    if (doc.isArray()) {
        return doc.array();
    }
    if (doc.isObject()) {
        return doc.object();
    }
    return QJsonValue(QJsonValue::Undefined);
}

QJsonValue send(const QByteArray& url) {
    qCDebug(lcRequest) << "GET" << forLog(url);
    return parseReply(HttpClient::get(url), url);
}

QString firstKeyId(const QJsonValue& reply) {
    const QJsonArray records = reply.toArray();
    if (records.isEmpty()) {
        return QString();
    }
    const QString keyId = StringUtil::text(records.first().toObject().value(QStringLiteral("keyId")));
    if (keyId.isNull()) {
        return QString();
    }
    // Spaces and tabs only: the server's ids never carry line breaks.
    static const QRegularExpression blanks(QStringLiteral("^[ \\t]+|[ \\t]+$"));
    return QString(keyId).remove(blanks);
}

} // namespace

ApplicationGlobal::ApplicationGlobal(QObject* parent) : QObject(parent) {}

QString ApplicationGlobal::baseUrl() {
    return ServerConfig::businessBaseUrl();
}

QString ApplicationGlobal::escapeValue(const QString& value) {
    return Request::escape(value);
}

QString ApplicationGlobal::escapeUrlText(const QString& text) {
    QByteArray escaped;
    appendEscaped(escaped, text);
    return QString::fromLatin1(escaped);
}

QJsonValue ApplicationGlobal::getInfo(const QString& url) {
    QString text = url;
    text.remove(QLatin1Char(' '));
    QByteArray escaped;
    appendEscaped(escaped, text);
    return send(escaped + logSuffix(true));
}

QJsonValue ApplicationGlobal::getInfo(const Request& request) {
    return getInfo(request.url());
}

QJsonValue ApplicationGlobal::getInfourl(const Request& request) {
    return getInfourl(request.url());
}

QJsonValue ApplicationGlobal::getInfourl(const QString& url) {
    QByteArray escaped;
    appendEscaped(escaped, url);
    return send(escaped + logSuffix(false));
}

QString ApplicationGlobal::addStringToService(const QString& url) {
    return url + QString::fromLatin1(logSuffix(false));
}

QString ApplicationGlobal::getStat() {
    return firstKeyId(getInfo(baseUrl() + QStringLiteral("JSONData?sType=ios&queryType=QStatCycleId")));
}

QString ApplicationGlobal::getDaystat() {
    return firstKeyId(getInfo(baseUrl() + QStringLiteral("JSONData?sType=ios&queryType=QDayStatCycleId")));
}

QString ApplicationGlobal::getShortLatn(const QString& latnId) {
    ApplicationGlobal helper;
    const QJsonArray records =
        helper.getInfo(baseUrl() + QStringLiteral("JSONData?queryType=qLatn&sType=ios")).toArray();
    for (const QJsonValue& record : records) {
        const QJsonObject fields = record.toObject();
        if (StringUtil::text(fields.value(QStringLiteral("latnID"))) == latnId) {
            return StringUtil::text(fields.value(QStringLiteral("shortName")));
        }
    }
    return QStringLiteral("nj");
}

QString ApplicationGlobal::getShortLatntmp(const QString& latnId) {
    return getShortLatn(latnId);
}

QString ApplicationGlobal::getTime() {
    // The calendar's day before, in the device's time zone: a day with a
    // daylight-saving change has 23 or 25 hours, so 86400 seconds back can land
    // two days back or on the same day.
    return now().date().addDays(-1).toString(QStringLiteral("yyyyMMdd"));
}

QJsonValue ApplicationGlobal::getAsyncHttp(const QString& url) {
    QByteArray escaped;
    appendEscaped(escaped, url);
    qCDebug(lcRequest) << "GET (async)" << forLog(escaped);
    HttpClient::getAsync(escaped, this, [this](const HttpResponse& response) {
        if (response.ok) {
            GetResult(response);
        } else {
            GetErr(response);
        }
    });
    return jsonAsyncArray;
}

void ApplicationGlobal::GetResult(const HttpResponse& response) {
    const QJsonValue parsed = parseReply(response, QByteArray());
    if (!parsed.isUndefined()) {
        jsonAsyncArray = parsed;
    }
}

void ApplicationGlobal::GetErr(const HttpResponse&) {}

void ApplicationGlobal::setClock(std::function<QDateTime()> clock) {
    QMutexLocker locker(&clockLock());
    clockFunction() = std::move(clock);
}
