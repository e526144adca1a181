#include "ondemand.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace tavelor {

namespace {

QString &moduleDirectory() {
    static QString directory;
    return directory;
}

} // namespace

void SetModuleDirectory(const QString &directory) {
    moduleDirectory() = directory;
}

QString ModuleDirectory() {
    return moduleDirectory().isEmpty() ? QCoreApplication::applicationDirPath() : moduleDirectory();
}

QFunctionPointer ModuleFunction(const char *module, const char *function, QString *why) {
    // A full path: the system's library search (and LD_LIBRARY_PATH) plays no part.
    QLibrary library(
        QDir(ModuleDirectory()).filePath(QStringLiteral("lib%1.so").arg(QLatin1String(module))));
    const QFunctionPointer found = library.load() ? library.resolve(function) : nullptr;
    if (!found && why)
        *why = library.errorString();
    return found;
}

} // namespace tavelor
