#include "launch.h"

#include <QDir>

namespace tavelor {

QString ProgramCommandLine(const QString &program, const QString &directory,
                           const QString &baseName, const QString &extension) {
    return program + directory + u'\\' + baseName + extension;
}

namespace {

// Turns a path built with "\" separators into a native one.
QString NativePath(const QString &windowsPath) {
    QString path = windowsPath;
    path.replace(u'\\', u'/');
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

} // namespace

LaunchIntent IntentOf(const QString &commandLine) {
    // The program is the text before the first blank; everything after it, blanks
    // included, is the one argument.
    const qsizetype blank = commandLine.indexOf(u' ');
    const QString program = blank < 0 ? commandLine : commandLine.left(blank);
    const QString argument = blank < 0 ? QString() : commandLine.mid(blank + 1);
    if (argument.isEmpty())
        return {};

    if (program.compare(QLatin1String("NOTEPAD.EXE"), Qt::CaseInsensitive) == 0)
        return {LaunchIntent::Kind::TextFile, NativePath(argument)};
    if (program.compare(QLatin1String("WINHELP.EXE"), Qt::CaseInsensitive) == 0) {
        QString manual = NativePath(argument);
        if (manual.endsWith(QLatin1String(".HLP"), Qt::CaseInsensitive))
            manual = manual.chopped(4) + QStringLiteral(".html");
        return {LaunchIntent::Kind::Manual, manual};
    }
    return {};
}

} // namespace tavelor
