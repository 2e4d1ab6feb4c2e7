#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariant>

// The persistent key-value store of the application: one INI file,
// $XDG_CONFIG_HOME/Quendra/Quendra.ini. Arrays and dictionaries are kept as
// their compact JSON text, texts as texts and booleans as true/false. Every
// write is flushed to disk at once, so a value stored on one thread is seen by
// the next read on any other. Safe to use from any thread.
class SettingsStore {
public:
    static QString fileName();
    // Writes this process made so far; whoever keeps something derived from the
    // store can tell by it that the store changed.
    static quint64 writeCount();

    static bool contains(const QString& key);
    static void remove(const QString& key);

    static QString string(const QString& key, const QString& fallback = QString());
    static void setString(const QString& key, const QString& value);

    static bool boolean(const QString& key, bool fallback = false);
    static void setBool(const QString& key, bool value);

    // Answers an empty array when the key is missing or holds no JSON array.
    static QJsonArray array(const QString& key);
    static void setArray(const QString& key, const QJsonArray& value);

    static QJsonObject object(const QString& key);
    static void setObject(const QString& key, const QJsonObject& value);

    // Raw access for values whose kind the caller decides.
    static QVariant value(const QString& key);
    static void setValue(const QString& key, const QVariant& value);
};
