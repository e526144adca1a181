#include "notes.h"

#include "core/conversions.h"
#include "platform/services.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace tavelor {

namespace {

constexpr int NormalFocusedWindow = 1;

struct AppendFailure {
    QString path;
    QString reason;
};

// Appends in one write, never truncating what the file holds. Gives the failure
// when the file cannot be opened or the bytes were not all written.
std::optional<AppendFailure> appendTo(const QString &directory, const QString &fileName,
                                      const QByteArray &bytes) {
    const QString path = QDir(directory).filePath(fileName);
    if (!QDir().mkpath(directory))
        return AppendFailure{path, QStringLiteral("le dossier ne peut pas être créé")};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return AppendFailure{path, file.errorString()};
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    const QString reason = file.errorString();
    file.close();
    if (!written || file.error() != QFileDevice::NoError)
        return AppendFailure{path, reason};
    return std::nullopt;
}

} // namespace

QString ProgramCommandLine(const QString &program, const QString &directory,
                           const QString &baseName, const QString &extension) {
    return program + directory + u'\\' + baseName + extension;
}

QString NotesStamp(const Clock &clock) {
    const QDate today = clock.Today();
    const QTime now = clock.CurrentTime();
    return u'\n' + ShortDateText(today) + u' ' + LongTimeText(now) + u'\n';
}

void NotesCommand(Services &services) {
    const QString baseName = services.program.ExecutableBaseName();
    const QString fileName = baseName + QStringLiteral(".txt");
    const QByteArray stamp = NotesStamp(services.clock).toUtf8();

    QString directory = services.program.ProgramDirectory();
    std::optional<AppendFailure> failure = appendTo(directory, fileName, stamp);
    if (failure) {
        // An installed program's directory is not the user's to write in.
        directory = services.program.UserDataDirectory();
        failure = appendTo(directory, fileName, stamp);
    }
    if (failure) {
        services.messageBoxes.Show(
            QStringLiteral("La date et l'heure n'ont pas pu être ajoutées au fichier de notes\r\n"
                           "%1\r\n%2")
                .arg(QDir::toNativeSeparators(failure->path), failure->reason),
            BoxStyle::OkOnly | BoxStyle::Stop, QStringLiteral("Notes"));
        return;
    }
    services.launcher.LaunchProgram(ProgramCommandLine(QStringLiteral("NOTEPAD.EXE "), directory,
                                                       baseName, QStringLiteral(".txt")),
                                    NormalFocusedWindow);
}

void ManualCommand(const ProgramInfo &program, ProgramLauncher &launcher) {
    launcher.LaunchProgram(ProgramCommandLine(QStringLiteral("WINHELP.EXE "),
                                              program.ProgramDirectory(),
                                              program.ExecutableBaseName(), QStringLiteral(".HLP")),
                           NormalFocusedWindow);
}

} // namespace tavelor
