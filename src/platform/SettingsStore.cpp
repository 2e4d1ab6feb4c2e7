#include "platform/SettingsStore.h"

#include "platform/FileStamp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSettings, "quendra.settings")

namespace {

// The values of one file as this process knows them. Made once and never
// destroyed: the sync thread may still wait on it while static objects go.
struct Store {
    std::mutex lock;
    QString path; // the file the values belong to (tests change it)
    QByteArray nativePath;
    FileStamp stamp; // of that file as last read or written here
    bool loaded = false;
    QMap<QString, QVariant> values; // sorted, so that the file keeps its order

    // The sync thread's share.
    std::mutex syncLock;
    std::condition_variable syncWake;
    std::condition_variable syncDone;
    QByteArray toSync; // the file written last and not yet synced, or empty
    bool syncing = false;
    bool flushRequested = false;
    bool syncThreadStarted = false;
};

Store& store() {
    static auto* const instance = new Store;
    return *instance;
}

std::atomic<quint64> writes{0};

constexpr std::chrono::milliseconds kSyncDelay{500};

// ---- reading the file: QSettings reads its own INI dialect, whoever wrote it

QMap<QString, QVariant> readFile(const QString& path) {
    QMap<QString, QVariant> values;
    const QSettings settings(path, QSettings::IniFormat);
    const QStringList keys = settings.allKeys();
    for (const QString& key : keys) {
        values.insert(key, settings.value(key));
    }
    return values;
}

// Called with the store locked: brings the values up to the file on disk.
void refresh(Store& s) {
    const QString path = SettingsStore::fileName();
    if (path != s.path) {
        s.path = path;
        s.nativePath = QFile::encodeName(path);
        s.loaded = false;
    }
    const FileStamp now = FileStamp::of(s.nativePath);
    if (s.loaded && now == s.stamp) {
        return;
    }
    s.values = now.exists ? readFile(path) : QMap<QString, QVariant>();
    s.stamp = now;
    s.loaded = true;
}

// ---- writing the file in the INI dialect QSettings reads

bool isHexDigit(char16_t ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

void appendHex(QByteArray& out, char16_t ch) {
    out += "\\x";
    out += QByteArray::number(ch, 16);
}

// A key or section name: letters, digits and "_-." as they are, "/" as "\", all else
// percent-escaped.
void appendKey(QByteArray& out, QStringView key) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const QChar qch : key) {
        const char16_t ch = qch.unicode();
        if (ch == '/') {
            out += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                   ch == '_' || ch == '-' || ch == '.') {
            out += static_cast<char>(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 0xF];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) {
                out += hex[(ch >> shift) & 0xF];
            }
        }
    }
}

// One text: escapes for quotes, backslashes and control characters, UTF-8 for the
// rest, in double quotes where a separator or an outer blank would otherwise be
// lost. A text starting with "@" gets a second "@", as QSettings writes it.
void appendText(QByteArray& out, const QString& text) {
    const qsizetype start = out.size();
    if (text.startsWith(QLatin1Char('@'))) {
        out += '@';
    }
    bool needsQuotes = false;
    bool escapeNextIfHex = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text.at(i).unicode();
        if (ch == ';' || ch == ',' || ch == '=') {
            needsQuotes = true;
        }
        if (escapeNextIfHex && isHexDigit(ch)) {
            appendHex(out, ch);
            continue;
        }
        escapeNextIfHex = false;
        switch (ch) {
        case '\0':
            out += "\\0";
            escapeNextIfHex = true;
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (ch <= 0x1F || ch == 0x7F) {
                appendHex(out, ch);
                escapeNextIfHex = true;
            } else if (ch < 0x80) {
                out += static_cast<char>(ch);
            } else {
                // A run of non-ASCII characters at once, so that surrogate pairs stay whole.
                qsizetype end = i + 1;
                while (end < text.size() && text.at(end).unicode() >= 0x80) {
                    ++end;
                }
                out += QStringView(text).sliced(i, end - i).toUtf8();
                i = end - 1;
            }
        }
    }
    if (needsQuotes || (start < out.size() && (out.at(start) == ' ' || out.back() == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

void appendValue(QByteArray& out, const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList) {
        const QStringList items = value.toStringList();
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i > 0) {
                out += ", ";
            }
            appendText(out, items.at(i));
        }
        if (items.isEmpty()) {
            out += "@Invalid()";
        }
        return;
    }
    appendText(out, value.toString());
}

QByteArray iniText(const QMap<QString, QVariant>& values) {
    QByteArray out;
    QString section; // "" is the top level, which QSettings calls [General]
    bool first = true;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const qsizetype slash = it.key().lastIndexOf(QLatin1Char('/'));
        const QString keySection = slash < 0 ? QString() : it.key().left(slash);
        if (first || keySection != section) {
            if (!first) {
                out += '\n';
            }
            out += '[';
            if (keySection.isEmpty()) {
                out += "General";
            } else {
                appendKey(out, keySection);
            }
            out += "]\n";
            section = keySection;
            first = false;
        }
        appendKey(out, QStringView(it.key()).sliced(slash + 1));
        out += '=';
        appendValue(out, it.value());
        out += '\n';
    }
    return out;
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += n;
    }
    return true;
}

void syncLoop(Store& s);

void scheduleSync(Store& s, const QByteArray& path) {
    std::lock_guard<std::mutex> guard(s.syncLock);
    s.toSync = path;
    if (!s.syncThreadStarted) {
        s.syncThreadStarted = true;
        std::thread(syncLoop, std::ref(s)).detach();
        if (QCoreApplication::instance()) {
            qAddPostRoutine(&SettingsStore::flush);
        }
    }
    s.syncWake.notify_one();
}

// Called with the store locked: the whole file anew, in a file of its own that is
// then renamed over the old one, so that a reader or a crash sees either the old
// file or the new one. Only the owner may read it: it holds the login reply.
bool replaceFile(Store& s) {
    const QByteArray bytes = iniText(s.values);
    const QByteArray temporary = s.nativePath + ".new" + QByteArray::number(::getpid());
    int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 && errno == ENOENT) {
        QDir().mkpath(QFileInfo(s.path).absolutePath());
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    }
    if (fd < 0) {
        qCWarning(lcSettings, "settings: cannot write %s", temporary.constData());
        return false;
    }
    const bool written = writeAll(fd, bytes);
    ::close(fd);
    if (!written || ::rename(temporary.constData(), s.nativePath.constData()) != 0) {
        qCWarning(lcSettings, "settings: cannot replace %s", s.nativePath.constData());
        ::unlink(temporary.constData());
        return false;
    }
    s.stamp = FileStamp::of(s.nativePath);
    scheduleSync(s, s.nativePath);
    return true;
}

void fsyncPath(const QByteArray& path, int flags) {
    const int fd = ::open(path.constData(), flags | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Brings each replaced file to the disk, the folder's entry included. A sync
// waits a little after a write, so that a burst of writes costs one sync and
// none of them waits for the journal that a sync is committing; flush() ends
// the wait.
void syncLoop(Store& s) {
    std::unique_lock<std::mutex> guard(s.syncLock);
    for (;;) {
        s.syncWake.wait(guard, [&s] { return !s.toSync.isEmpty(); });
        s.syncWake.wait_for(guard, kSyncDelay, [&s] { return s.flushRequested; });
        const QByteArray path = std::exchange(s.toSync, QByteArray());
        s.syncing = true;
        guard.unlock();
        fsyncPath(path, O_RDONLY);
        const qsizetype slash = path.lastIndexOf('/');
        fsyncPath(slash > 0 ? path.left(slash) : QByteArrayLiteral("."), O_RDONLY | O_DIRECTORY);
        guard.lock();
        s.syncing = false;
        s.syncDone.notify_all();
    }
}

QString toJsonText(const QJsonDocument& doc) {
    return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
}

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// ---- Batch

SettingsStore::Batch& SettingsStore::Batch::setValue(const QString& key, const QVariant& value) {
    changes.append({key, value});
    return *this;
}

SettingsStore::Batch& SettingsStore::Batch::remove(const QString& key) {
    changes.append({key, std::nullopt});
    return *this;
}

SettingsStore::Batch& SettingsStore::Batch::setString(const QString& key, const QString& value) {
    return setValue(key, value);
}

SettingsStore::Batch& SettingsStore::Batch::setBool(const QString& key, bool value) {
    return setValue(key, boolText(value));
}

SettingsStore::Batch& SettingsStore::Batch::setArray(const QString& key, const QJsonArray& value) {
    return setValue(key, toJsonText(QJsonDocument(value)));
}

SettingsStore::Batch& SettingsStore::Batch::setObject(const QString& key, const QJsonObject& value) {
    return setValue(key, toJsonText(QJsonDocument(value)));
}

void SettingsStore::Batch::commit() {
    const auto pending = std::exchange(changes, {});
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    refresh(s);
    bool changed = false;
    for (const auto& [key, value] : pending) {
        if (!value) {
            changed = s.values.remove(key) > 0 || changed;
        } else if (!s.values.contains(key) || s.values.value(key) != *value) {
            s.values.insert(key, *value);
            changed = true;
        }
    }
    if (!changed) {
        return;
    }
    // Counted before the file is there: whoever sees the count also reads the new values.
    writes.fetch_add(1);
    replaceFile(s);
}

// ---- the store

QString SettingsStore::fileName() {
    // Resolved on each call so that tests in QStandardPaths test mode get their own folder.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + QStringLiteral("/Quendra/Quendra.ini");
}

quint64 SettingsStore::writeCount() {
    return writes.load();
}

void SettingsStore::flush() {
    Store& s = store();
    std::unique_lock<std::mutex> guard(s.syncLock);
    s.flushRequested = true;
    s.syncWake.notify_all();
    s.syncDone.wait(guard, [&s] { return s.toSync.isEmpty() && !s.syncing; });
    s.flushRequested = false;
}

bool SettingsStore::contains(const QString& key) {
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    refresh(s);
    return s.values.contains(key);
}

QVariant SettingsStore::value(const QString& key) {
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    refresh(s);
    return s.values.value(key);
}

void SettingsStore::remove(const QString& key) {
    Batch().remove(key).commit();
}

void SettingsStore::setValue(const QString& key, const QVariant& value) {
    Batch().setValue(key, value).commit();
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
    Batch().setBool(key, value).commit();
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
    Batch().setArray(key, value).commit();
}

QJsonObject SettingsStore::object(const QString& key) {
    const QJsonDocument doc = QJsonDocument::fromJson(string(key).toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject();
}

void SettingsStore::setObject(const QString& key, const QJsonObject& value) {
    Batch().setObject(key, value).commit();
}
