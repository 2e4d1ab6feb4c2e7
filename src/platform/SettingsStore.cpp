#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

#include <atomic>

namespace {

std::atomic<quint64> writes{0};

QMutex& writeLock() {
    static QMutex lock;
    return lock;
}

QSettings openStore() {
    return QSettings(SettingsStore::fileName(), QSettings::IniFormat);
}

// The file holds the login reply, so only its owner may read it. QSettings
// replaces the file on each write, which is why this runs after every sync.
void syncAndRestrict(QSettings& settings) {
    settings.sync();
    QFile::setPermissions(settings.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    writes.fetch_add(1);
}

QString toJsonText(const QJsonDocument& doc) {
    return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
}

} // namespace

QString SettingsStore::fileName() {
    // Resolved on each call so that tests in QStandardPaths test mode get their own folder.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + QStringLiteral("/Quendra/Quendra.ini");
}

quint64 SettingsStore::writeCount() {
    return writes.load();
}

bool SettingsStore::contains(const QString& key) {
    return openStore().contains(key);
}

void SettingsStore::remove(const QString& key) {
    QMutexLocker locker(&writeLock());
    QSettings settings = openStore();
    settings.remove(key);
    syncAndRestrict(settings);
}

QVariant SettingsStore::value(const QString& key) {
    return openStore().value(key);
}

void SettingsStore::setValue(const QString& key, const QVariant& value) {
    QMutexLocker locker(&writeLock());
    QDir().mkpath(QFileInfo(fileName()).absolutePath());
    QSettings settings = openStore();
    settings.setValue(key, value);
    syncAndRestrict(settings);
}

QString SettingsStore::string(const QString& key, const QString& fallback) {
    const QVariant v = value(key);
    return v.isValid() ? v.toString() : fallback;
}

void SettingsStore::setString(const QString& key, const QString& value) {
    setValue(key, value);
}

bool SettingsStore::boolean(const QString& key, bool fallback) {
    const QVariant v = value(key);
    if (!v.isValid()) {
        return fallback;
    }
    const QString text = v.toString().trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("yes");
}

void SettingsStore::setBool(const QString& key, bool value) {
    setValue(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

QJsonArray SettingsStore::array(const QString& key) {
    const QString text = string(key);
    if (text.isEmpty()) {
        return {};
    }
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isArray() ? doc.array() : QJsonArray();
}

void SettingsStore::setArray(const QString& key, const QJsonArray& value) {
    setValue(key, toJsonText(QJsonDocument(value)));
}

QJsonObject SettingsStore::object(const QString& key) {
    const QJsonDocument doc = QJsonDocument::fromJson(string(key).toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject();
}

void SettingsStore::setObject(const QString& key, const QJsonObject& value) {
    setValue(key, toJsonText(QJsonDocument(value)));
}
