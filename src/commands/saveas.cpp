#include "saveas.h"

#include <QDir>
#include <QFileInfo>

namespace tavelor {

namespace {

QString withSuffix(const QString &path, const QString &suffix) {
    const QString ending = u'.' + suffix;
    return path.endsWith(ending, Qt::CaseInsensitive) ? path : path + ending;
}

} // namespace

std::optional<QString> SaveAs(FileDialogService &dialogs, MessageBoxService &boxes,
                              const SaveRequest &request) {
    QString proposed = QDir(dialogs.defaultSaveFolder()).filePath(request.name);
    for (;;) {
        const QString chosen = dialogs.askSaveFileName(request.title, proposed, request.filter);
        if (chosen.isEmpty())
            return std::nullopt;
        const QString path = withSuffix(chosen, request.suffix);
        // The dialog asked about the name as typed; a file that the added ending
        // names was never shown: it is replaced only once the user says so.
        if (path != chosen && QFileInfo::exists(path) &&
            boxes.show(
                QStringLiteral("Le fichier « %1 » existe déjà.\r\nVoulez-vous le remplacer ?")
                    .arg(QFileInfo(path).fileName()),
                BoxStyle::YesNo | BoxStyle::Question, request.boxTitle) != BoxAnswer::Yes) {
            proposed = path;
            continue;
        }
        const std::optional<QString> failure = request.write(path);
        if (!failure)
            return path;
        boxes.show(
            request.failed +
                QStringLiteral(" dans\r\n%1\r\n%2").arg(QDir::toNativeSeparators(path), *failure),
            BoxStyle::OkOnly | BoxStyle::Stop, request.boxTitle);
        proposed = path;
    }
}

} // namespace tavelor
