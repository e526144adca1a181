#include "conversions.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tavelor {

namespace {

bool isIgnoredBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}

// Walks a text while skipping the characters the reading rule ignores.
class Reader {
public:
    explicit Reader(const QString &text)
        : m_text(text) {}

    // The next significant character, or a null QChar at the end.
    QChar peek() {
        while (m_pos < m_text.size() && isIgnoredBlank(m_text.at(m_pos)))
            ++m_pos;
        return m_pos < m_text.size() ? m_text.at(m_pos) : QChar();
    }
    void advance() { ++m_pos; }
    qsizetype position() const { return m_pos; }
    void rewind(qsizetype pos) { m_pos = pos; }

private:
    const QString &m_text;
    qsizetype m_pos = 0;
};

int digitValue(QChar c, int base) {
    int d = -1;
    if (c >= u'0' && c <= u'9')
        d = c.unicode() - u'0';
    else if (c >= u'a' && c <= u'f')
        d = c.unicode() - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        d = c.unicode() - u'A' + 10;
    return d < base ? d : -1;
}

double readRadixInteger(Reader &in, int base) {
    double value = 0;
    for (int d; (d = digitValue(in.peek(), base)) >= 0; in.advance())
        value = value * base + d;
    return value;
}

std::string readDecimalDigits(Reader &in) {
    std::string digits;
    for (QChar c = in.peek(); c >= u'0' && c <= u'9'; c = in.peek()) {
        digits.push_back(char(c.unicode()));
        in.advance();
    }
    return digits;
}

// Decimal exponent of the leading significant digit, used to tell an overflow
// from an underflow when the value is beyond a double's range.
long long orderOfMagnitude(const std::string &integer, const std::string &fraction, long long exp) {
    const auto firstInt = integer.find_first_not_of('0');
    if (firstInt != std::string::npos)
        return static_cast<long long>(integer.size() - firstInt) - 1 + exp;
    const auto firstFrac = fraction.find_first_not_of('0');
    return -static_cast<long long>(firstFrac + 1) + exp;
}

double readDecimal(Reader &in) {
    bool negative = false;
    if (in.peek() == u'+' || in.peek() == u'-') {
        negative = in.peek() == u'-';
        in.advance();
    }
    const std::string integer = readDecimalDigits(in);
    std::string fraction;
    if (in.peek() == u'.') {
        in.advance();
        fraction = readDecimalDigits(in);
    }
    if (integer.empty() && fraction.empty())
        return 0;

    long long exponent = 0;
    const QChar e = in.peek();
    if (e == u'e' || e == u'E' || e == u'd' || e == u'D') {
        const qsizetype mark = in.position();
        in.advance();
        bool negativeExp = false;
        if (in.peek() == u'+' || in.peek() == u'-') {
            negativeExp = in.peek() == u'-';
            in.advance();
        }
        const std::string expDigits = readDecimalDigits(in);
        if (expDigits.empty()) {
            in.rewind(mark); // "1E" alone: the letter ends the number
        } else {
            constexpr long long limit = 1'000'000'000; // far beyond any double
            for (char c : expDigits) {
                exponent = exponent * 10 + (c - '0');
                if (exponent > limit) {
                    exponent = limit;
                    break;
                }
            }
            if (negativeExp)
                exponent = -exponent;
        }
    }

    if (integer.find_first_not_of('0') == std::string::npos &&
        fraction.find_first_not_of('0') == std::string::npos)
        return negative ? -0.0 : 0.0;

    const std::string normalized = (integer.empty() ? std::string("0") : integer) + "." + fraction +
                                   "e" + std::to_string(exponent);
    double magnitude = 0;
    const auto result =
        std::from_chars(normalized.data(), normalized.data() + normalized.size(), magnitude);
    if (result.ec == std::errc::result_out_of_range) {
        magnitude = orderOfMagnitude(integer, fraction, exponent) > 0
                        ? std::numeric_limits<double>::infinity()
                        : 0.0;
    }
    return negative ? -magnitude : magnitude;
}

} // namespace

OverflowError::OverflowError()
    : std::runtime_error("Dépassement de capacité") {}

QString OverflowError::description() const {
    return QString::fromUtf8(what());
}

double ValueOfText(const QString &text) {
    Reader in(text);
    if (in.peek() == u'&') {
        in.advance();
        const QChar radix = in.peek().toUpper();
        if (radix == u'H') {
            in.advance();
            return readRadixInteger(in, 16);
        }
        if (radix == u'O') {
            in.advance();
            return readRadixInteger(in, 8);
        }
        return 0;
    }
    return readDecimal(in);
}

std::int16_t RoundToInteger(double value) {
    // nearbyint follows the default rounding mode: to nearest, ties to even.
    const double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<std::int16_t>::min() &&
          rounded <= std::numeric_limits<std::int16_t>::max()))
        throw OverflowError();
    return static_cast<std::int16_t>(rounded);
}

double IntegerPart(double value) {
    return std::floor(value);
}

QDate AddDays(QDate date, int count) {
    return date.addDays(count);
}

QDate AddWeeks(QDate date, int count) {
    return date.addDays(7LL * count);
}

QDate AddMonths(QDate date, int count) {
    // QDate::addMonths already clamps the day to the target month's last day.
    return date.addMonths(count);
}

const QLocale &ProgramLocale() {
    static const QLocale french(QLocale::French, QLocale::France);
    return french;
}

QString LongDateText(QDate date) {
    return ProgramLocale().toString(date, QStringLiteral("dddd dd MMMM yyyy"));
}

QString ShortDateText(QDate date) {
    return ProgramLocale().toString(date, QLocale::ShortFormat);
}

QString LongTimeText(QTime time) {
    const QLocale &locale = ProgramLocale();
    const QString format = locale.timeFormat(QLocale::LongFormat);
    // Drop the time-zone field ('t' outside quotes): a time of day has none here.
    QString withoutZone;
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        withoutZone.append(c);
    }
    return locale.toString(time, withoutZone.trimmed());
}

QString IntegerText(long long value) {
    return QString::number(value);
}

namespace {

// The French decimal comma; digits, signs and exponent stay the ones ValueOfText
// reads.
QString readableNumber(double value, int digits) {
    QString text = QLocale::c().toString(value, 'G', digits);
    text.replace(u'.', ProgramLocale().decimalPoint());
    return text;
}

} // namespace

QString RealText(float value) {
    return readableNumber(double(value), 7);
}

QString RealText(double value) {
    return readableNumber(value, 15);
}

} // namespace tavelor
