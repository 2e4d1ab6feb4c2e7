#include "platform/ModuleLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QLoggingCategory>
#include <QStringList>

namespace {
Q_LOGGING_CATEGORY(lcModules, "quendra.modules")
}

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
    for (const QString& candidate : std::as_const(candidates)) {
        QLibrary library(candidate);
        if (QFunctionPointer found = library.resolve(symbol)) {
            return found;
        }
        qCWarning(lcModules) << moduleName << "not loaded:" << library.errorString();
    }
    return nullptr;
}
