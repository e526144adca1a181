#include "runningprogram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tavelor {

QString RunningProgram::ProgramDirectory() const {
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

QString RunningProgram::ExecutableBaseName() const {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString RunningProgram::userDataDirectory() const {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void RunningProgram::endProgram() {
    // Leaves the event loop at once: no window receives a close event and nothing
    // else of the program runs before main() returns.
    QCoreApplication::exit(0);
}

} // namespace tavelor
