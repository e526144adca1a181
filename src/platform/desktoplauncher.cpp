#include "desktoplauncher.h"

#include <QDir>
#include <QProcess>

namespace tavelor {

QString NativePath(const QString &windowsPath) {
    QString path = windowsPath;
    path.replace(u'\\', u'/');
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

DesktopLauncher::DesktopLauncher(QString opener)
    : m_opener(std::move(opener)) {}

DesktopLauncher::Launch DesktopLauncher::resolve(const QString &commandLine) const {
    // The program is the text before the first blank; everything after it, blanks
    // included, is the one argument.
    const qsizetype blank = commandLine.indexOf(u' ');
    const QString program = blank < 0 ? commandLine : commandLine.left(blank);
    const QString argument = blank < 0 ? QString() : commandLine.mid(blank + 1);

    if (program.compare(QLatin1String("NOTEPAD.EXE"), Qt::CaseInsensitive) == 0)
        return {m_opener, NativePath(argument)};
    if (program.compare(QLatin1String("WINHELP.EXE"), Qt::CaseInsensitive) == 0) {
        QString manual = NativePath(argument);
        if (manual.endsWith(QLatin1String(".HLP"), Qt::CaseInsensitive))
            manual = manual.chopped(4) + QStringLiteral(".html");
        return {m_opener, manual};
    }
    return {program, argument};
}

qint64 DesktopLauncher::LaunchProgram(const QString &commandLine, int) {
    // The desktop decides how the opened window is shown; it is normal and focused
    // by default, which is all the commands ask for.
    const Launch launch = resolve(commandLine);
    QStringList arguments;
    if (!launch.argument.isEmpty())
        arguments << launch.argument;
    qint64 pid = 0;
    if (!QProcess::startDetached(launch.program, arguments, QString(), &pid))
        return 0;
    return pid;
}

} // namespace tavelor
