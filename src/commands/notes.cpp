#include "notes.h"

#include "core/conversions.h"
#include "services/services.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace tavelor {

namespace {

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

QString NotesStamp(const Clock &clock) {
    const QDate today = clock.Today();
    const QTime now = clock.CurrentTime();
    return u'\n' + ShortDateText(today) + u' ' + LongTimeText(now) + u'\n';
}

void NotesCommand(Services &services) {
    const QString baseName = services.program.ExecutableBaseName();
    const QString extension = QStringLiteral(".txt");
    const QString fileName = baseName + extension;
    const QByteArray stamp = NotesStamp(services.clock).toUtf8();

    QString directory = services.program.ProgramDirectory();
    std::optional<AppendFailure> failure = appendTo(directory, fileName, stamp);
    if (failure) {
        // An installed program's directory is not the user's to write in.
        directory = services.program.userDataDirectory();
        failure = appendTo(directory, fileName, stamp);
    }
    if (failure) {
        services.messageBoxes.show(
            QStringLiteral("La date et l'heure n'ont pas pu être ajoutées au fichier de notes\r\n"
                           "%1\r\n%2")
                .arg(QDir::toNativeSeparators(failure->path), failure->reason),
            BoxStyle::OkOnly | BoxStyle::Stop, QStringLiteral("Notes"));
        return;
    }
    // The editor is asked for the very path just written: a classic command line
    // parsed back would read a "\\" in a folder's name as a separator.
    const QString written = QDir(directory).filePath(fileName);
    if (!services.launcher.openTextFile(written)) {
        // The stamp is in the file: say where, so the entry can be written by hand.
        services.messageBoxes.show(
            QStringLiteral("Aucun éditeur de texte n'a pu être ouvert.\r\n"
                           "La date et l'heure ont été ajoutées au fichier de notes :\r\n%1")
                .arg(QDir::toNativeSeparators(written)),
            BoxStyle::OkOnly | BoxStyle::Information, QStringLiteral("Notes"));
    }
}

QString ManualPath(const ProgramInfo &program) {
    // Shipped as HTML beside the executable, under the executable's own name.
    return QDir(program.ProgramDirectory())
        .filePath(program.ExecutableBaseName() + QStringLiteral(".html"));
}

void ManualCommand(const ProgramInfo &program, ProgramLauncher &launcher) {
    launcher.openManual(ManualPath(program));
}

} // namespace tavelor
