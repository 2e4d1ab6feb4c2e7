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
#include <QStringDecoder>

Q_LOGGING_CATEGORY(lcRequest, "quendra.request")

namespace {

constexpr qint64 kOneDaySeconds = 86400;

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

// Characters that stand in a URL as they are: the unreserved ones, the URL's own
// delimiters and "%" (values were escaped one by one before they got here).
bool keptInUrl(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        return true;
    }
    static const QByteArray kept = QByteArrayLiteral("-._~:/?#[]@!$&'()*+,;=%");
    return kept.contains(c);
}

// The log parameters of the stored session. A record that lacks a key writes
// "(null)" there, as the server has always received it.
QString logSuffix(bool withArea) {
    const QJsonArray stored = User::storedReply();
    if (stored.isEmpty()) {
        return QString();
    }
    User user;
    user.userInfo(stored);
    const auto value = [](const QString& v) {
        return v.isNull() ? QStringLiteral("(null)") : ApplicationGlobal::escapeValue(v);
    };
    QString suffix;
    if (withArea) {
        const QJsonValue area = stored.first().toObject().value(QStringLiteral("areaID"));
        suffix += QStringLiteral("&queryAreaId=") + value(StringUtil::text(area));
    }
    suffix += QStringLiteral("&logStaffId=") + value(user.staffID) + QStringLiteral("&logManagerId=") +
              value(user.managerID) + QStringLiteral("&logLatnId=") + value(user.latnId) +
              QStringLiteral("&sysVersion=") + value(AppInfo::bundleVersion()) +
              QStringLiteral("&terminalType=ipad");
    return suffix;
}

// The login request carries the password; the log never shows it.
QString forLog(const QByteArray& url) {
    static const QRegularExpression password(QStringLiteral("([?&]pwd=)[^&]*"));
    return QString::fromUtf8(url).replace(password, QStringLiteral("\\1***"));
}

QJsonValue parseReply(const HttpResponse& response, const QByteArray& url) {
    if (!response.ok) {
        qCWarning(lcRequest) << "request failed:" << response.error << forLog(url);
        return QJsonValue(QJsonValue::Undefined);
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(response.body);
    if (decoder.hasError()) {
        qCWarning(lcRequest) << "reply is not UTF-8:" << forLog(url);
        return QJsonValue(QJsonValue::Undefined);
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qCWarning(lcRequest) << "reply is not JSON:" << error.errorString() << forLog(url);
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

QJsonValue send(const QString& escapedUrl) {
    const QByteArray url = escapedUrl.toUtf8();
    qCInfo(lcRequest) << "GET" << forLog(url);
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
    const QByteArray utf8 = text.toUtf8();
    QString escaped;
    escaped.reserve(utf8.size());
    for (const char c : utf8) {
        if (keptInUrl(c)) {
            escaped += QLatin1Char(c);
        } else {
            escaped +=
                QStringLiteral("%%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0')).toUpper();
        }
    }
    return escaped;
}

QJsonValue ApplicationGlobal::getInfo(const QString& url) {
    QString text = url;
    text.remove(QLatin1Char(' '));
    return send(escapeUrlText(text) + logSuffix(true));
}

QJsonValue ApplicationGlobal::getInfo(const Request& request) {
    return getInfo(request.url());
}

QJsonValue ApplicationGlobal::getInfourl(const Request& request) {
    return getInfourl(request.url());
}

QJsonValue ApplicationGlobal::getInfourl(const QString& url) {
    return send(escapeUrlText(url) + logSuffix(false));
}

QString ApplicationGlobal::addStringToService(const QString& url) {
    return url + logSuffix(false);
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
    return now().addSecs(-kOneDaySeconds).toString(QStringLiteral("yyyyMMdd"));
}

QJsonValue ApplicationGlobal::getAsyncHttp(const QString& url) {
    const QByteArray escaped = escapeUrlText(url).toUtf8();
    qCInfo(lcRequest) << "GET (async)" << forLog(escaped);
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
