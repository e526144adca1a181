#include "typeddate.h"

#include <QStringList>

namespace tavelor {

namespace {

// The digits of one part, wherever the blanks stand, or -1 when it has fewer
// than `fewest` or more than `most` digits, or anything else.
int partValue(const QString &part, qsizetype fewest, qsizetype most) {
    int value = 0;
    qsizetype digits = 0;
    for (const QChar c : part) {
        if (c == u' ' || c == u'_')
            continue;
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
        ++digits;
    }
    return digits >= fewest && digits <= most ? value : -1;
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
    const int day = partValue(parts[0], 1, 2);
    const int month = partValue(parts[1], 1, 2);
    if (day < 0 || month < 0)
        return {TypedDate::State::Incomplete, {}};
    const int year = partValue(parts[2], 4, 4);
    if (year < 0)
        return {partValue(parts[2], 2, 2) < 0 ? TypedDate::State::Incomplete
                                              : TypedDate::State::ShortYear,
                {}};
    const QDate date(year, month, day);
    if (!date.isValid())
        return {TypedDate::State::NotADate, {}};
    return {TypedDate::State::Date, date};
}

} // namespace tavelor
