#include "saveas.h"

#include <QDir>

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
        const QString chosen =
            dialogs.askSaveFileName(request.title, proposed, request.filter, request.suffix);
        if (chosen.isEmpty())
            return std::nullopt;
        const QString path = withSuffix(chosen, request.suffix);
        const std::optional<QString> failure = request.write(path);
        if (!failure)
            return path;
        boxes.Show(
            request.failed +
                QStringLiteral(" dans\r\n%1\r\n%2").arg(QDir::toNativeSeparators(path), *failure),
            BoxStyle::OkOnly | BoxStyle::Stop, request.boxTitle);
        proposed = path;
    }
}

} // namespace tavelor
