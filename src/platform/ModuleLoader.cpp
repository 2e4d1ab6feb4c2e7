#include "platform/ModuleLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QLoggingCategory>
#include <QStringList>

#include <mutex>
#include <unordered_map>

namespace {
Q_LOGGING_CATEGORY(lcModules, "quendra.modules")

// Every module file asked for, opened once and kept for the rest of the run (never deleted, so the
// loaded library's record stays reachable at exit). One lock for all of them: two threads that ask for
// a module at the same moment open it once, and an exit during a lookup leaves nothing half-counted.
std::mutex& openingLock() {
    static std::mutex lock;
    return lock;
}
QLibrary& opened(const QString& file) {
    static auto* libraries = new std::unordered_map<QString, QLibrary*>;
    QLibrary*& library = (*libraries)[file];
    if (!library) {
        library = new QLibrary(file);
    }
    return *library;
}
} // namespace

QFunctionPointer ModuleLoader::entry(const char* moduleName, const char* environmentVariable,
                                     const char* builtPath, const char* symbol) {
    QStringList candidates;
    const QString configured = qEnvironmentVariable(environmentVariable);
    if (!configured.isEmpty()) {
        candidates << configured;
    }
    if (builtPath && *builtPath) {
        candidates << QString::fromLocal8Bit(builtPath);
    }
    if (QCoreApplication::instance()) {
        candidates << QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(moduleName));
    }
    const std::lock_guard<std::mutex> guard(openingLock());
    for (const QString& candidate : std::as_const(candidates)) {
        QLibrary& library = opened(candidate);
        if (QFunctionPointer found = library.resolve(symbol)) {
            return found;
        }
        qCWarning(lcModules) << moduleName << "not loaded:" << library.errorString();
    }
    return nullptr;
}
