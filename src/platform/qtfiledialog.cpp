#include "qtfiledialog.h"

#include <QApplication>
#include <QFileDialog>

namespace tavelor {

QString QtFileDialog::askSaveFileName(const QString &title, const QString &suggestedPath,
                                      const QString &filter) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, suggestedPath, filter);
}

} // namespace tavelor
