#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>

// The persistent key-value store of the application: one INI file,
// $XDG_CONFIG_HOME/Quendra/Quendra.ini. Arrays and dictionaries are kept as
// their compact JSON text, texts as texts and booleans as true/false. Safe to
// use from any thread.
//
// The values live in memory; a read answers from there (after a look at the
// file's stamp, so that a change made outside this process is read in). A write
// appends its changes to a journal beside the file (Quendra.ini.journal) before
// it returns: a plain write, which a killed process keeps, with no rename and
// no wait for the disk. The store's own thread then folds the journal into the
// file (a new file, synced to the disk, then renamed over the old one, so that
// a reader sees either the old file or the new one) and removes the journal
// once the renamed file is on the disk and holds all of it; the application
// waits for that at quit (flush()). A fold that cannot write the file says so
// once in the log and is tried again later; the values stay in memory and in
// the journal meanwhile (in memory only where the journal could not be
// written either, which the log says too). A journal found on disk that this process did not
// write (one left behind by a process that ended first) is read over the file
// and becomes this process's journal, folded in by the store's thread; a record
// cut short in it is passed over. A write that changes nothing writes nothing.
// Several keys that belong together are written with a Batch, as one record.
class SettingsStore {
public:
    // Changes that reach the file together, in one write, when committed.
    //
    //     SettingsStore::Batch session;
    //     session.setArray(SettingsKey::userInfo, reply).remove(SettingsKey::homeData);
    //     session.commit();
    class Batch {
    public:
        Batch& setString(const QString& key, const QString& value);
        Batch& setBool(const QString& key, bool value);
        Batch& setArray(const QString& key, const QJsonArray& value);
        Batch& setObject(const QString& key, const QJsonObject& value);
        Batch& setValue(const QString& key, const QVariant& value);
        Batch& remove(const QString& key);
        // Applies the changes in the order they were made; afterwards the batch is empty.
        void commit();
        // The journal record of these changes, as a commit appends it.
        QByteArray journalRecord() const;

    private:
        QList<std::pair<QString, std::optional<QVariant>>> changes; // no value: removed
    };

    static QString fileName();
    // Writes this process made so far; whoever keeps something derived from the
    // store can tell by it that the store changed.
    static quint64 writeCount();
    // Changes whenever the store reads its values in anew (the file or a journal changed outside this
    // process, or the file went). With writeCount() it tells whoever keeps something derived from the
    // store that the values may differ; the store's own folding of its journal changes neither.
    static quint64 loadCount();
    // The longest time one write took its caller so far, in nanoseconds;
    // `reset` starts the count anew.
    static qint64 longestWriteNsecs(bool reset = false);
    // Waits until every write so far is folded into the file and on the disk,
    // or until one more fold failed (the writes then stay in the journal).
    // Runs by itself when the application object goes.
    static void flush();

    // For tests: hears each file operation that decides what the disk holds,
    // right after it was made, on the thread that made it: "append <journal>",
    // "write <new file>", "sync <new file>", "rename <new file> <file>",
    // "sync <folder>", "remove <journal>" (full paths). An empty function stops it.
    static void setFileOperationLog(std::function<void(const QString& operation)> log);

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
