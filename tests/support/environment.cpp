// Pins the environment of every test program before its application object exists:
// offscreen windows, French texts, and a home and data directory of their own,
// so no test touches the user's files.
#include <QLocale>
#include <QTemporaryDir>
#include <QtGlobal>

namespace {

void pinEnvironment() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QTemporaryDir home;
    if (home.isValid()) {
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral(".local/share"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    }
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(pinEnvironment)
