#include "desktoplauncher.h"

#include <QProcess>

namespace tavelor {

DesktopLauncher::DesktopLauncher(QString opener)
    : m_opener(std::move(opener)) {}

bool DesktopLauncher::openTextFile(const QString &path) {
    return open(path);
}

bool DesktopLauncher::openManual(const QString &path) {
    return open(path);
}

bool DesktopLauncher::open(const QString &path) {
    // The desktop decides how the opened window is shown: normal and focused.
    return QProcess::startDetached(m_opener, {path});
}

} // namespace tavelor
