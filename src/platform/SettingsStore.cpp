#include "platform/SettingsStore.h"

#include "platform/BackgroundThread.h"
#include "platform/FileStamp.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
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
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSettings, "quendra.settings")

namespace {

using Clock = std::chrono::steady_clock;
using Change = std::pair<QString, std::optional<QVariant>>; // no value: removed

// The values of one file as this process knows them, and the journal of the
// writes not yet folded into that file. Made once and never destroyed: the
// store's thread may still wait on it while static objects go.
struct Store {
    std::mutex lock;
    QString path; // the file the values belong to (tests change it)
    QByteArray nativePath;
    QByteArray journalPath;
    FileStamp stamp; // of that file as last read or written here
    bool loaded = false;
    QMap<QString, QVariant> values; // sorted, so that the file keeps its order
    // Raised whenever the values are read in anew or the file changes hands:
    // a fold begun before holds values that no longer count.
    quint64 epoch = 0;

    // The journal whose records the values hold (journalKnown), its identity and
    // the bytes this process knows it to hold; any other size means another
    // process wrote to it. journalFd is where this process appends (-1: not
    // open, e.g. a journal left behind that could be read but not written).
    bool journalKnown = false;
    int journalFd = -1;
    dev_t journalDevice = 0;
    ino_t journalInode = 0;
    off_t journalSize = 0;
    // Writes whose record could not be appended: they live in the values only
    // until a fold puts them into the file.
    quint64 unjournaled = 0;

    // The store thread's share.
    std::condition_variable wake;
    std::condition_variable idle;
    bool threadStarted = false;
    bool foldWanted = false;
    bool folding = false;
    bool renaming = false; // a fold's file is being renamed into place
    ino_t landing = 0;     // and this is its identity
    // Left-over temporaries of a killed fold go once a journal left behind is in the file.
    bool sweepTemporaries = false;
    // Folds failed in a row; while any did, the next is tried at retryAt.
    int failedFolds = 0;
    Clock::time_point retryAt;
    // The log said the file cannot be written (said again only after a fold landed), or that the
    // journal cannot (said again only after a record went in).
    bool warnedFile = false;
    bool warnedJournal = false;
};

Store& store() {
    static auto* const instance = new Store;
    return *instance;
}

std::atomic<quint64> writes{0};
std::atomic<qint64> longestWrite{0}; // nanoseconds

// A fold that failed (a read-only folder, a full disk) is tried again after
// these waits, doubled from the first up to the longest.
constexpr std::chrono::milliseconds kFirstRetry{1000};
constexpr std::chrono::milliseconds kLongestRetry{60000};

// Called with the store locked: a fault with the file or the journal goes to the
// log once, not once per write, until the file or the journal is written again.
// `error` is the errno of the failing call, taken right after it: the logging
// itself may change errno before a message is made.
void complainAboutJournal(Store& s, const char* what, int error) {
    if (!s.warnedJournal) {
        s.warnedJournal = true;
        qCWarning(lcSettings,
                  "settings: %s %s (%s); the values are kept in memory only until they are folded into "
                  "the file",
                  what, s.journalPath.constData(), std::strerror(error));
    }
}

void complainAboutFile(Store& s, const char* what, const QByteArray& path, int error) {
    if (!s.warnedFile) {
        s.warnedFile = true;
        const bool allJournaled = s.journalKnown && s.unjournaled == 0;
        qCWarning(lcSettings, "settings: %s %s (%s); the values are kept %s, and written again later", what,
                  path.constData(), std::strerror(error),
                  allJournaled ? "in memory and in the journal"
                               : "in memory only (the journal could not take them either)");
    }
}

// ---- the file operations that decide what the disk holds, each told to the
// tests' log (when one listens) right after it was made

std::mutex operationLogLock;
std::function<void(const QString&)> operationLog;

void noteOperation(const char* what, const QByteArray& path, const QByteArray& to = QByteArray()) {
    const int error = errno; // the caller reads it after the operation
    {
        std::lock_guard<std::mutex> guard(operationLogLock);
        if (operationLog) {
            QString operation = QLatin1String(what) + QLatin1Char(' ') + QFile::decodeName(path);
            if (!to.isEmpty()) {
                operation += QLatin1Char(' ') + QFile::decodeName(to);
            }
            operationLog(operation);
        }
    }
    errno = error;
}

bool syncFile(int fd, const QByteArray& path) {
    const bool synced = ::fsync(fd) == 0;
    noteOperation("sync", path);
    return synced;
}

bool renameFile(const QByteArray& from, const QByteArray& to) {
    const bool renamed = ::rename(from.constData(), to.constData()) == 0;
    noteOperation("rename", from, to);
    return renamed;
}

void removeFile(const QByteArray& path) {
    ::unlink(path.constData());
    noteOperation("remove", path);
}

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

// Creates the file's folder where it is missing. Only the owner may read what
// lies there: the file holds the login reply.
int openForWriting(const QByteArray& path, int flags) {
    int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0600);
    if (fd < 0 && errno == ENOENT) {
        const QString folder = QFileInfo(QFile::decodeName(path)).absolutePath();
        QDir().mkpath(folder);
        fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0600);
    }
    return fd;
}

QByteArray temporaryName(const QByteArray& nativePath) {
    return nativePath + ".new" + QByteArray::number(::getpid());
}

// ---- the journal: the changes of each write, appended as one record
//
// A record is "QSJ1", the payload's length and its CRC-32 (both 32-bit little
// endian), then the payload: the changes in the order they were made. A write
// that returned has its record in the page cache, which outlives a killed
// process. A record cut short (a kill in the middle of a write, a full disk) or
// damaged fails its length or its checksum and is passed over.

constexpr char kRecordMagic[] = "QSJ1";
constexpr qsizetype kRecordHead = 12; // magic, length, checksum

quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

void appendLittleEndian(QByteArray& out, quint32 value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

quint32 readLittleEndian(const char* in) {
    quint32 value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<quint8>(in[i]);
    }
    return value;
}

QByteArray journalRecord(const QList<Change>& changes) {
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << static_cast<quint32>(changes.size());
        for (const auto& [key, value] : changes) {
            out << key << value.has_value();
            if (value) {
                out << *value;
            }
        }
    }
    QByteArray record(kRecordMagic, 4);
    appendLittleEndian(record, static_cast<quint32>(payload.size()));
    appendLittleEndian(record, crc32(payload));
    return record + payload;
}

bool readChanges(const QByteArray& payload, QList<Change>* changes) {
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 count = 0;
    in >> count;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString key;
        bool present = false;
        in >> key >> present;
        QVariant value;
        if (present) {
            in >> value;
        }
        changes->emplaceBack(key, present ? std::optional<QVariant>(std::move(value)) : std::nullopt);
    }
    return in.status() == QDataStream::Ok && in.atEnd();
}

void applyChanges(QMap<QString, QVariant>& values, const QList<Change>& changes) {
    for (const auto& [key, value] : changes) {
        if (value) {
            values.insert(key, *value);
        } else {
            values.remove(key);
        }
    }
}

// Applies every whole record of `journal` to `values`, in order; a damaged or
// cut record is passed over and reading goes on at the next record's start.
// Answers how many records were applied.
int replayJournal(const QByteArray& journal, QMap<QString, QVariant>& values) {
    int applied = 0;
    qsizetype at = 0;
    while (at + kRecordHead <= journal.size()) {
        if (!QByteArrayView(journal).sliced(at).startsWith(kRecordMagic)) {
            const qsizetype next = journal.indexOf(kRecordMagic, at + 1);
            if (next < 0) {
                break;
            }
            at = next;
            continue;
        }
        const qsizetype length = readLittleEndian(journal.constData() + at + 4);
        const quint32 checksum = readLittleEndian(journal.constData() + at + 8);
        QList<Change> changes;
        if (length <= journal.size() - at - kRecordHead) {
            const QByteArray payload = journal.mid(at + kRecordHead, length);
            if (crc32(payload) == checksum && readChanges(payload, &changes)) {
                applyChanges(values, changes);
                ++applied;
                at += kRecordHead + length;
                continue;
            }
        }
        ++at; // not a whole record: look for the next one
    }
    return applied;
}

void closeJournal(Store& s) {
    if (s.journalFd >= 0) {
        ::close(s.journalFd);
    }
    s.journalFd = -1;
    s.journalKnown = false;
    s.journalSize = 0;
}

bool noteJournal(Store& s, int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return false;
    }
    s.journalKnown = true;
    s.journalDevice = info.st_dev;
    s.journalInode = info.st_ino;
    s.journalSize = info.st_size;
    return true;
}

// Called with the store locked: the record goes to the end of the journal,
// opened (and made) on first use. A plain write: no rename, no sync.
bool appendToJournal(Store& s, const QByteArray& record) {
    if (s.journalFd < 0) {
        const int fd = openForWriting(s.journalPath, O_APPEND);
        if (fd < 0) {
            complainAboutJournal(s, "cannot write", errno);
            return false;
        }
        if (noteJournal(s, fd)) {
            s.journalFd = fd;
        } else {
            const int error = errno;
            ::close(fd);
            complainAboutJournal(s, "cannot write", error);
            return false;
        }
    }
    const bool written = writeAll(s.journalFd, record);
    const int error = errno;
    noteOperation("append", s.journalPath);
    // Counted even when cut short: the journal then holds those bytes too.
    struct stat info {};
    s.journalSize = ::fstat(s.journalFd, &info) == 0 ? info.st_size : s.journalSize + record.size();
    if (!written) {
        complainAboutJournal(s, "cannot append to", error);
    } else if (s.warnedJournal) {
        s.warnedJournal = false;
        qCInfo(lcSettings, "settings: %s written again", s.journalPath.constData());
    }
    return written;
}

void storeLoop(Store& s);

// Called with the store locked: the store's thread folds the journal into the
// file, at once, or at the next retry while folds keep failing.
void wantFold(Store& s) {
    if (s.failedFolds == 0) {
        s.foldWanted = true;
    }
    if (!s.threadStarted) {
        s.threadStarted = true;
        std::thread(storeLoop, std::ref(s)).detach();
        if (QCoreApplication::instance()) {
            qAddPostRoutine(&SettingsStore::flush);
        }
    }
    s.wake.notify_all();
}

// Files a fold of another process left half-written when it was killed.
void removeStaleTemporaries(const Store& s) {
    const QFileInfo file(s.path);
    const QString own = QFile::decodeName(temporaryName(s.nativePath));
    const QStringList stale = QDir(file.absolutePath())
                                  .entryList({file.fileName() + QStringLiteral(".new*")},
                                             QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : stale) {
        const QString path = file.absoluteDir().filePath(name);
        if (path != own) {
            QFile::remove(path);
        }
    }
}

// Called with the store locked: the journal left behind becomes this process's
// journal, its records read over the values. It stays on disk until a fold has
// put the file that holds them on the disk, so a kill or a power cut before
// that finds it again.
void takeInJournal(Store& s) {
    closeJournal(s);
    QByteArray bytes;
    int fd = ::open(s.journalPath.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const int reader = ::open(s.journalPath.constData(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (reader >= 0 && ::fstat(reader, &info) == 0) {
        bytes.resize(info.st_size);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::pread(reader, bytes.data() + done, static_cast<size_t>(bytes.size() - done), done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            done += n;
        }
        bytes.truncate(done);
        s.journalKnown = true;
        s.journalDevice = info.st_dev;
        s.journalInode = info.st_ino;
        s.journalSize = done;
    }
    if (reader >= 0) {
        ::close(reader);
    }
    if (fd >= 0 && s.journalKnown) {
        s.journalFd = fd;
    } else if (fd >= 0) {
        ::close(fd);
    }
    const int applied = replayJournal(bytes, s.values);
    qCInfo(lcSettings, "settings: %d journal records taken in", applied);
    wantFold(s);
}

// Called with the store locked: brings the values up to the file and the
// journal on disk.
//
// - A journal this process did not write all of (one left behind by a process
//   that ended before folding it in, or appended to by another process) is
//   read over the file's values, becomes this process's journal and is folded
//   in by the store's thread.
// - A file changed by another writer while this process's own journal holds
//   writes not yet folded in: the other writer's file counts, and those
//   writes go with the journal.
// - The file this process's own fold is renaming into place is no change: the
//   old file or the new one, whichever a look finds meanwhile.
void refresh(Store& s) {
    const QString path = SettingsStore::fileName();
    if (path != s.path) {
        // The journal of the file left behind stays beside it, to be taken in
        // when that file is opened again.
        closeJournal(s);
        s.path = path;
        s.nativePath = QFile::encodeName(path);
        s.journalPath = s.nativePath + ".journal";
        s.loaded = false;
        s.unjournaled = 0;
        s.failedFolds = 0; // another file, which may well be writable
        ++s.epoch;
    }
    const FileStamp file = FileStamp::of(s.nativePath);
    struct stat journal {};
    const bool journalThere = ::stat(s.journalPath.constData(), &journal) == 0;
    const bool journalOurs = s.journalKnown && journalThere && journal.st_dev == s.journalDevice &&
                             journal.st_ino == s.journalInode && journal.st_size == s.journalSize;
    const bool replay = journalThere && !journalOurs;
    if (s.loaded && (journalOurs || (!journalThere && !s.journalKnown))) {
        if (file == s.stamp) {
            return;
        }
        if (s.renaming && file.exists && file.inode == s.landing) {
            s.stamp = file; // this process's own fold landed
            return;
        }
        if (s.renaming && file.exists && s.stamp.exists && file.device == s.stamp.device &&
            file.inode == s.stamp.inode) {
            // The file the fold replaces, looked at while the rename takes its
            // name away (which changes its stamp): still this process's own.
            return;
        }
        if (journalOurs) {
            removeFile(s.journalPath);
            closeJournal(s);
        }
    } else if (!journalThere) {
        closeJournal(s);
    }
    if (!s.loaded) {
        // Files of folds killed before they were renamed go once this file is
        // read, after the journal left with them when there is one.
        s.sweepTemporaries = true;
        wantFold(s);
    }
    s.values = file.exists ? readFile(s.path) : QMap<QString, QVariant>();
    s.stamp = file;
    s.loaded = true;
    s.unjournaled = 0;
    ++s.epoch;
    if (replay) {
        takeInJournal(s);
    }
}

void fsyncPath(const QByteArray& path, int flags) {
    const int fd = ::open(path.constData(), flags | O_CLOEXEC);
    if (fd >= 0) {
        syncFile(fd, path);
        ::close(fd);
    }
}

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : QByteArrayLiteral(".");
}

// Called with the store locked: a fold could not write or replace the file.
// Said once; tried again after a wait that grows with each failure.
void foldFailed(Store& s, const char* what, const QByteArray& path, int error) {
    complainAboutFile(s, what, path, error);
    ++s.failedFolds;
    const int doublings = std::min(s.failedFolds - 1, 6);
    s.retryAt =
        Clock::now() + std::min<std::chrono::milliseconds>(kFirstRetry * (1 << doublings), kLongestRetry);
}

// Called with the store locked, and locked again on return: the values as
// they are now become the file, in a file of its own, synced, then renamed
// over the old one; once the folder holding the new name is synced too, the
// journal goes if the file holds all it holds. Nothing is held locked while
// the file is written, synced or renamed, so a write never waits for it.
void fold(Store& s, std::unique_lock<std::mutex>& guard) {
    s.foldWanted = false;
    if (!s.loaded || (!s.journalKnown && s.unjournaled == 0)) {
        s.failedFolds = 0; // nothing is waiting for the file
        if (s.loaded && s.sweepTemporaries) {
            s.sweepTemporaries = false;
            removeStaleTemporaries(s);
        }
        return;
    }
    s.folding = true;
    const QMap<QString, QVariant> values = s.values;
    const QByteArray target = s.nativePath;
    const quint64 epoch = s.epoch;
    const off_t covered = s.journalSize;
    const quint64 unjournaled = s.unjournaled;
    guard.unlock();

    const QByteArray temporary = temporaryName(target);
    const int fd = openForWriting(temporary, O_TRUNC);
    int writeError = errno;
    bool written = fd >= 0;
    if (written) {
        written = writeAll(fd, iniText(values));
        writeError = errno;
        noteOperation("write", temporary);
    }
    if (written) {
        written = syncFile(fd, temporary);
        writeError = errno;
    }
    struct stat info {};
    if (written) {
        written = ::fstat(fd, &info) == 0;
        writeError = errno;
    }
    if (fd >= 0) {
        ::close(fd);
    }

    guard.lock();
    if (!written) {
        ::unlink(temporary.constData());
        s.folding = false;
        foldFailed(s, "cannot write", temporary, writeError);
        return;
    }
    // A file changed by another writer, or values read in anew, meanwhile: what
    // was written is no longer the truth.
    if (s.epoch != epoch || FileStamp::of(target) != s.stamp) {
        ::unlink(temporary.constData());
        s.folding = false;
        return;
    }
    s.renaming = true;
    s.landing = info.st_ino;
    guard.unlock();
    const bool renamed = renameFile(temporary, target);
    const int renameError = errno;
    // The new name on the disk too before the journal may go.
    fsyncPath(folderOf(target), O_RDONLY | O_DIRECTORY);
    const FileStamp landed = FileStamp::of(target);
    guard.lock();
    s.renaming = false;
    s.folding = false;
    if (!renamed) {
        ::unlink(temporary.constData());
        foldFailed(s, "cannot replace", target, renameError);
        return;
    }
    s.failedFolds = 0;
    if (s.warnedFile) {
        s.warnedFile = false;
        qCInfo(lcSettings, "settings: %s written again", target.constData());
    }
    if (s.epoch != epoch || !landed.exists || landed.inode != info.st_ino) {
        return;
    }
    s.stamp = landed;
    s.unjournaled -= unjournaled;
    if (s.journalKnown && s.journalSize == covered) {
        // Everything the journal holds is in the file now.
        removeFile(s.journalPath);
        closeJournal(s);
    }
    if (s.sweepTemporaries) {
        s.sweepTemporaries = false;
        removeStaleTemporaries(s);
    }
}

// The store's thread: folds the journal into the file as soon as a write asks
// for it, or, while folds keep failing, when the next retry is due.
void storeLoop(Store& s) {
    // Its own name: a thread inherits its maker's, and the first fold is often wanted on a worker.
    pthread_setname_np(pthread_self(), "quendra-store");
    BackgroundThread::yieldOnWake();
    std::unique_lock<std::mutex> guard(s.lock);
    for (;;) {
        if (!s.foldWanted && s.failedFolds > 0 && Clock::now() >= s.retryAt) {
            s.foldWanted = true;
        }
        if (s.foldWanted) {
            fold(s, guard);
            continue;
        }
        s.idle.notify_all();
        if (s.failedFolds > 0) {
            s.wake.wait_until(guard, s.retryAt);
        } else {
            s.wake.wait(guard);
        }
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
    changes.emplaceBack(key, std::nullopt);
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

QByteArray SettingsStore::Batch::journalRecord() const {
    return ::journalRecord(changes);
}

void SettingsStore::Batch::commit() {
    QElapsedTimer took;
    took.start();
    const auto pending = std::exchange(changes, {});
    Store& s = store();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        refresh(s);
        QList<Change> made;
        for (const auto& change : pending) {
            const auto& [key, value] = change;
            if (!value) {
                if (s.values.remove(key) > 0) {
                    made.append(change);
                }
            } else if (!s.values.contains(key) || s.values.value(key) != *value) {
                s.values.insert(key, *value);
                made.append(change);
            }
        }
        if (made.isEmpty()) {
            return;
        }
        // Counted before the write is kept: whoever sees the count also reads the new values.
        writes.fetch_add(1);
        if (!appendToJournal(s, ::journalRecord(made))) {
            ++s.unjournaled; // kept in memory until a fold gets it into the file
        }
        wantFold(s);
    }
    const qint64 nsecs = took.nsecsElapsed();
    qint64 known = longestWrite.load();
    while (nsecs > known && !longestWrite.compare_exchange_weak(known, nsecs)) {
    }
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

quint64 SettingsStore::loadCount() {
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    refresh(s);
    return s.epoch;
}

qint64 SettingsStore::longestWriteNsecs(bool reset) {
    return reset ? longestWrite.exchange(0) : longestWrite.load();
}

void SettingsStore::setFileOperationLog(std::function<void(const QString& operation)> log) {
    std::lock_guard<std::mutex> guard(operationLogLock);
    operationLog = std::move(log);
}

void SettingsStore::flush() {
    Store& s = store();
    std::unique_lock<std::mutex> guard(s.lock);
    if (!s.threadStarted) {
        return;
    }
    // One fold at once, even while failed folds wait for their retry.
    s.foldWanted = true;
    s.wake.notify_all();
    s.idle.wait(guard, [&s] { return !s.foldWanted && !s.folding; });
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
