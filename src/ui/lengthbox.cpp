#include "lengthbox.h"

#include "core/conversions.h"

namespace tavelor {

namespace {

// A point typed from a numeric keypad is read as the decimal comma.
QString withComma(QString text) {
    return text.replace(u'.', u',');
}

} // namespace

LengthBox::LengthBox(QWidget *parent)
    : QDoubleSpinBox(parent) {
    setLocale(ProgramLocale());
    setDecimals(1);
    setRange(0, 999.9);
    setSingleStep(1);
    setGroupSeparatorShown(false);
    setAccelerated(true);
}

std::optional<double> LengthBox::length() const {
    if (value() <= 0)
        return std::nullopt;
    return value();
}

void LengthBox::setLength(std::optional<double> mm) {
    setValue(mm.value_or(0));
}

QString LengthBox::textFromValue(double value) const {
    return value <= 0 ? QString() : ProgramLocale().toString(value, 'f', 1);
}

double LengthBox::valueFromText(const QString &text) const {
    const QString typed = withComma(text.trimmed());
    return typed.isEmpty() ? 0 : ProgramLocale().toDouble(typed);
}

QValidator::State LengthBox::validate(QString &text, int &pos) const {
    if (text.trimmed().isEmpty())
        return QValidator::Acceptable;
    text = withComma(text);
    return QDoubleSpinBox::validate(text, pos);
}

} // namespace tavelor
