#include "typeddate.h"

#include <QStringList>

namespace tavelor {

namespace {

// The digits of one part, or -1 when any is missing.
int partValue(const QString &part, qsizetype digits) {
    const QString trimmed = part.trimmed();
    if (trimmed.size() != digits)
        return -1;
    int value = 0;
    for (const QChar c : trimmed) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

TypedDate ReadTypedDate(const QString &text) {
    bool anyDigit = false;
    for (const QChar c : text)
        anyDigit = anyDigit || (c >= u'0' && c <= u'9');
    if (!anyDigit)
        return {};
    const QStringList parts = text.split(u'/');
    if (parts.size() != 3)
        return {TypedDate::State::Incomplete, {}};
    const int day = partValue(parts[0], 2);
    const int month = partValue(parts[1], 2);
    const int year = partValue(parts[2], 4);
    if (day < 0 || month < 0 || year < 0)
        return {TypedDate::State::Incomplete, {}};
    const QDate date(year, month, day);
    if (!date.isValid())
        return {TypedDate::State::NotADate, {}};
    return {TypedDate::State::Date, date};
}

} // namespace tavelor
