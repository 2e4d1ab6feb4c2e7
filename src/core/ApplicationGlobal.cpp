#include "core/ApplicationGlobal.h"

#include "core/Request.h"
#include "core/ServerConfig.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/AppInfo.h"
#include "platform/HttpClient.h"
#include "platform/SettingsStore.h"
#include "platform/WorkerPool.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutex>
#include <QRegularExpression>
#include <QThread>
#include <QUrlQuery>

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

// A request's address escaped as it is sent.
QByteArray escapedUrl(const Request& request) {
    QByteArray escaped;
    appendEscaped(escaped, request.url());
    return escaped;
}

// What tells one version of the stored values from another: the writes of this
// process, and the store's reading its values in anew for any other change. Not
// the file's own stamp: a write reaches the file later, from the store's thread,
// so a file removed after that looks as it did before the write.
struct SettingsStamp {
    quint64 writes = 0;
    quint64 loads = 0;

    static SettingsStamp of(const QByteArray&) {
        return {SettingsStore::writeCount(), SettingsStore::loadCount()};
    }
    bool operator==(const SettingsStamp& other) const {
        return writes == other.writes && loads == other.loads;
    }
};

QByteArray suffixValue(const QString& value) {
    if (value.isNull()) {
        return QByteArrayLiteral("(null)");
    }
    QByteArray escaped;
    appendEscaped(escaped, Request::escape(value, true));
    return escaped;
}

// The log suffixes of the stored session, long (getInfo) and short, empty when
// no login reply with a record is stored. Each value is escaped on its own like
// every other value of a request, so that a stored id with a blank or a
// reserved character still makes a valid request. A record that lacks a key
// gives "(null)", as the server has always received it.
struct LogSuffixes {
    QByteArray longForm;
    QByteArray shortForm;
};

LogSuffixes readLogSuffixes(const QString& version) {
    const QJsonArray stored = User::storedReply();
    if (stored.isEmpty()) {
        return {};
    }
    User user;
    user.userInfo(stored);
    const QByteArray area =
        suffixValue(StringUtil::text(stored.first().toObject().value(QLatin1String("areaID"))));
    const QByteArray shortForm = "&logStaffId=" + suffixValue(user.staffID) +
                                 "&logManagerId=" + suffixValue(user.managerID) +
                                 "&logLatnId=" + suffixValue(user.latnId) +
                                 "&sysVersion=" + suffixValue(version) + "&terminalType=ipad";
    return {"&queryAreaId=" + area + shortForm, shortForm};
}

// The stored session is read at every request. Parsing it through the settings
// store is what costs, so that is done again only when the settings file (or
// the bundle version) changed since the last parse; a parse is kept only when
// the file did not change while it ran.
QByteArray logSuffix(bool withArea) {
    static QMutex lock;
    static bool cached = false;
    static QString parsedName;
    static QByteArray parsedPath;
    static QString parsedVersion;
    static SettingsStamp parsedStamp;
    static LogSuffixes parsed;

    const QString fileName = SettingsStore::fileName();
    const QString version = AppInfo::bundleVersion();
    QByteArray path;
    {
        QMutexLocker locker(&lock);
        path = fileName == parsedName ? parsedPath : QFile::encodeName(fileName);
    }
    const SettingsStamp stamp = SettingsStamp::of(path);
    {
        QMutexLocker locker(&lock);
        if (cached && stamp == parsedStamp && fileName == parsedName && version == parsedVersion) {
            return withArea ? parsed.longForm : parsed.shortForm;
        }
    }
    const LogSuffixes suffixes = readLogSuffixes(version);
    if (SettingsStamp::of(path) == stamp) {
        QMutexLocker locker(&lock);
        cached = true;
        parsedName = fileName;
        parsedPath = path;
        parsedVersion = version;
        parsedStamp = stamp;
        parsed = suffixes;
    }
    return withArea ? suffixes.longForm : suffixes.shortForm;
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
        const WorkTicket* ticket = WorkerPool::currentTicket();
        if (ticket && ticket->stopped()) {
            // A load nobody waits for any more (its screen went, a newer one replaced it).
            qCDebug(lcRequest) << "request stopped:" << servletOf(url);
        } else {
            qCWarning(lcRequest) << "request failed:" << response.error << servletOf(url);
        }
        qCDebug(lcRequest) << "failed request:" << forLog(url);
        return QJsonValue(QJsonValue::Undefined);
    }
    // The body is parsed as it came; only a byte-order mark is taken off. The
    // reader refuses text that is not UTF-8.
    const QByteArray body =
        response.body.startsWith("\xEF\xBB\xBF") ? response.body.sliced(3) : response.body;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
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

// The servlet and the request's type (the "QType", "queryType" or "qType" the
// server dispatches on): what a programming error names, without the values.
QString requestTypeOf(const QByteArray& url) {
    const qsizetype mark = url.indexOf('?');
    QString type = QString::fromUtf8(servletOf(url));
    if (mark < 0) {
        return type;
    }
    const QUrlQuery query(QString::fromUtf8(url.mid(mark + 1)));
    for (const char* name : {"QType", "queryType", "qType"}) {
        const QString key = QLatin1StringView(name);
        if (query.hasQueryItem(key)) {
            type += QLatin1Char(' ') + key + QLatin1Char('=') + query.queryItemValue(key);
            break;
        }
    }
    return type;
}

// A synchronous request holds its thread until the server answers (up to a
// minute for a silent one): on the GUI thread the window would stop painting.
void refuseGuiThread(const QByteArray& url) {
    const QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread()) {
        return;
    }
    const QByteArray type = requestTypeOf(url).toUtf8();
#ifdef NDEBUG
    qCCritical(lcRequest, "request sent on the GUI thread: %s (send it inside a load's work)",
               type.constData());
#else
    qFatal("request sent on the GUI thread: %s (send it inside a load's work)", type.constData());
#endif
}

QJsonValue send(const QByteArray& url) {
    refuseGuiThread(url);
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

QJsonValue ApplicationGlobal::getInfo(const Request& request) {
    const QString url = request.url();
    QByteArray escaped;
    if (url.contains(QLatin1Char(' '))) {
        appendEscaped(escaped, QString(url).remove(QLatin1Char(' ')));
    } else {
        appendEscaped(escaped, url);
    }
    escaped += logSuffix(true);
    return send(escaped);
}

QJsonValue ApplicationGlobal::getInfourl(const Request& request) {
    return send(escapedUrl(request) + logSuffix(false));
}

QJsonValue ApplicationGlobal::getBare(const Request& request) {
    return send(escapedUrl(request));
}

QString ApplicationGlobal::addStringToService(const Request& request) {
    return request.url() + QString::fromLatin1(logSuffix(false));
}

QString ApplicationGlobal::getStat() {
    return firstKeyId(
        getInfo(Request(QLatin1StringView("JSONData"), QStringLiteral("sType=ios&queryType=QStatCycleId"))));
}

QString ApplicationGlobal::getDaystat() {
    return firstKeyId(getInfo(
        Request(QLatin1StringView("JSONData"), QStringLiteral("sType=ios&queryType=QDayStatCycleId"))));
}

QString ApplicationGlobal::getShortLatn(const QString& latnId) {
    ApplicationGlobal helper;
    const QJsonArray records =
        helper.getInfo(Request(QLatin1StringView("JSONData"), QStringLiteral("queryType=qLatn&sType=ios")))
            .toArray();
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

QJsonValue ApplicationGlobal::getAsyncHttp(const Request& request) {
    const QByteArray escaped = escapedUrl(request);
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
