// libFuzzer target: reading a number from any text, then rounding it to a 16-bit
// integer, checked against a small reference reader written separately here.
#include "core/conversions.h"

#include <QString>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Reference: drop the ignored blanks first, then read the compact text.
double referenceValue(const QString &text) {
    std::u16string s;
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n')
            s.push_back(c.unicode());

    size_t i = 0;
    const auto digit = [&](size_t at) {
        return at < s.size() && s[at] >= u'0' && s[at] <= u'9';
    };
    if (i < s.size() && s[i] == u'&') {
        const char16_t radix = i + 1 < s.size() ? s[i + 1] : u'\0';
        const int base = (radix == u'H' || radix == u'h')   ? 16
                         : (radix == u'O' || radix == u'o') ? 8
                                                            : 0;
        if (!base)
            return 0;
        double value = 0;
        for (i += 2; i < s.size(); ++i) {
            const char16_t c = s[i];
            int d = -1;
            if (c >= u'0' && c <= u'9')
                d = c - u'0';
            else if (c >= u'a' && c <= u'f')
                d = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                d = c - u'A' + 10;
            if (d < 0 || d >= base)
                break;
            value = value * base + d;
        }
        return value;
    }

    std::string number;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        number.push_back(char(s[i++]));
    bool anyDigit = false;
    while (digit(i)) {
        number.push_back(char(s[i++]));
        anyDigit = true;
    }
    if (i < s.size() && s[i] == u'.') {
        number.push_back('.');
        ++i;
        while (digit(i)) {
            number.push_back(char(s[i++]));
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            exponent.push_back(char(s[j++]));
        if (digit(j)) {
            while (digit(j))
                exponent.push_back(char(s[j++]));
            number += exponent;
        }
    }
    // strtod in the "C" locale: the decimal point is ".".
    return std::strtod(number.c_str(), nullptr);
}

// Reference rounding: to nearest, halves to the even neighbour.
double referenceRound(double v) {
    const double lower = std::floor(v);
    const double diff = v - lower;
    if (diff > 0.5)
        return lower + 1;
    if (diff < 0.5)
        return lower;
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

[[noreturn]] void fail(const char *what, const QString &text) {
    std::fprintf(stderr, "%s for input \"%s\"\n", what, text.toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool cLocale = std::setlocale(LC_NUMERIC, "C") != nullptr;
    (void)cLocale;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const double value = tavelor::ValueOfText(text);
    const double expected = referenceValue(text);
    if (std::isnan(value))
        fail("NaN", text);
    // Huge exponents may saturate differently; both sides must still agree on
    // infinity versus zero versus a finite value.
    if (!(value == expected || (std::isinf(value) && std::isinf(expected) &&
                                std::signbit(value) == std::signbit(expected))))
        fail("value differs from the reference", text);

    const double rounded = referenceRound(value);
    const bool fits = std::isfinite(value) && rounded >= -32768 && rounded <= 32767;
    try {
        const std::int16_t result = tavelor::RoundToInteger(value);
        if (!fits)
            fail("no overflow error for an out-of-range value", text);
        if (result != rounded)
            fail("rounding differs from the reference", text);
    } catch (const tavelor::OverflowError &) {
        if (fits)
            fail("overflow error for a value in range", text);
    }
    return 0;
}
