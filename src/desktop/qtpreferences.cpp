#include "qtpreferences.h"

#include <QSettings>
#include <QStandardPaths>

namespace tavelor {

namespace {

const QString ReferenceKey = QStringLiteral("datation/formuleDeReference");

} // namespace

QtPreferences::QtPreferences(QString path)
    : m_path(path.isEmpty()
                 ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                       QStringLiteral("/tavelor/tavelor.conf")
                 : std::move(path)) {}

std::optional<DatingFormula::Id> QtPreferences::referenceFormula() const {
    const QSettings settings(m_path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return std::nullopt;
    return FormulaByKey(settings.value(ReferenceKey).toString());
}

void QtPreferences::setReferenceFormula(DatingFormula::Id id) {
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setValue(ReferenceKey, Formula(id).key);
}

} // namespace tavelor
