// Pins the environment of every test program before its application object exists:
// offscreen windows, French texts, and a data directory of its own, so no test
// touches the user's files.
#include <QLocale>
#include <QTemporaryDir>
#include <QtGlobal>

namespace {

void pinEnvironment() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QTemporaryDir dataHome;
    if (dataHome.isValid())
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(pinEnvironment)
