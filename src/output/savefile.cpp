#include "savefile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

namespace tavelor {

namespace {

// Below this, a failed write is taken for a full disk: a page or a calendar is a
// few tens of kilobytes.
constexpr qint64 NearlyFullBytes = qint64(1024) * 1024;

QString native(const QString &path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

QString SaveFailureSentence(const QString &path, const QString &systemReason) {
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    const QFileInfo folderInfo(folder);
    if (file.isDir())
        return QStringLiteral("%1 est un dossier, pas un fichier.").arg(native(path));
    if (!folderInfo.exists())
        return QStringLiteral("Le dossier %1 n'existe pas.").arg(native(folder));
    if (!folderInfo.isDir())
        return QStringLiteral("%1 n'est pas un dossier.").arg(native(folder));
    if (!folderInfo.isWritable() || (file.exists() && !file.isWritable()))
        return QStringLiteral("Vous n'avez pas le droit d'écrire dans %1.").arg(native(folder));
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.isReadOnly())
        return QStringLiteral("Vous n'avez pas le droit d'écrire dans %1.").arg(native(folder));
    if (storage.isValid() && storage.bytesAvailable() < NearlyFullBytes)
        return QStringLiteral("Le disque est plein.");
    return QStringLiteral("L'écriture a échoué (%1).").arg(systemReason);
}

std::optional<QString> SaveAtomically(const QString &path,
                                      const std::function<bool(QIODevice &)> &write) {
    if (QFileInfo(path).isDir())
        return SaveFailureSentence(path, {});
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return SaveFailureSentence(path, file.errorString());
    const bool produced = write(file);
    if (!produced || file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return SaveFailureSentence(path, reason);
    }
    if (!file.commit())
        return SaveFailureSentence(path, file.errorString());
    return std::nullopt;
}

} // namespace tavelor
