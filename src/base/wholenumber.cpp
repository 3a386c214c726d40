/*
 * Parses whole numbers. After blanks and a sign, a prefix picks the base; the digits build up in
 * 64 bits and are checked against a limit after each one, and the value is then narrowed to int.
 * toWholeNumber throws TellarinError when parsing fails. leadingDigitsValue tries the full parse
 * first, then falls back to reading a decimal prefix with saturation.
 */
#include "base/wholenumber.h"

#include "base/tellarinerror.h"

#include <limits>

namespace {

qsizetype skipBlanks(const QString &text, qsizetype at)
{
    while (at < text.size() && text.at(at) == QLatin1Char(' '))
        ++at;
    return at;
}

// Moves `at` past leading blanks and one sign; true when the sign is a minus.
bool skipBlanksAndSign(const QString &text, qsizetype &at)
{
    at = skipBlanks(text, at);
    if (at >= text.size() || (text.at(at) != QLatin1Char('-') && text.at(at) != QLatin1Char('+')))
        return false;
    // The post-increment steps over the sign, whether it is '+' or '-'.
    return text.at(at++) == QLatin1Char('-');
}

} // namespace

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

std::optional<int> parseWholeNumber(const QString &text)
{
    qsizetype at = 0;
    const bool negative = skipBlanksAndSign(text, at);

    int base = 10;
    // The "0x" branch needs two characters, so a plain "0" stays decimal.
    if (at < text.size() && text.at(at) == QLatin1Char('$')) {
        base = 16;
        ++at;
    } else if (at < text.size()
               && (text.at(at) == QLatin1Char('x') || text.at(at) == QLatin1Char('X'))) {
        base = 16;
        ++at;
    } else if (at + 1 < text.size() && text.at(at) == QLatin1Char('0')
               && (text.at(at + 1) == QLatin1Char('x') || text.at(at + 1) == QLatin1Char('X'))) {
        base = 16;
        at += 2;
    }

    // A text that ends after blanks, a sign or a prefix ("", "-", "$") has no digits and gives
    // nullopt.
    if (at >= text.size())
        return std::nullopt;

    // Hexadecimal texts may use all 32 bits; decimal ones must fit the signed range.
    const quint64 limit = base == 16
        ? 0xFFFFFFFFull
        : quint64(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    // The decimal limit is one higher for a negative number, so "-2147483648" fits while
    // "2147483648" does not.
    quint64 value = 0;
    for (; at < text.size(); ++at) {
        const int digit = hexDigitValue(text.at(at));
        // Any character outside the base rejects the whole text: "12a" in decimal and "12 " with a
        // trailing blank both give nullopt.
        if (digit < 0 || digit >= base)
            return std::nullopt;
        value = value * base + quint64(digit);
        // Checked after each digit, so value stays at most limit * 16 + 15 and never overflows 64
        // bits.
        if (value > limit)
            return std::nullopt;
    }

    const auto bits
        = static_cast<qint64>(base == 16 ? qint64(qint32(quint32(value))) : qint64(value));
    return static_cast<int>(negative ? -bits : bits);
}

int toWholeNumber(const QString &text)
{
    if (const auto value = parseWholeNumber(text))
        return *value;
    throw TellarinError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

int leadingDigitsValue(const QString &text)
{
    // A full parse wins, so "$10" gives 16 here, not the 0 the fallback would read.
    if (const auto value = parseWholeNumber(text))
        return *value;

    qsizetype at = 0;
    const bool negative = skipBlanksAndSign(text, at);
    qint64 value = 0;
    // Only ASCII digits are read: "12ab" gives 12, "  -7x" gives -7 and "abc" gives 0.
    for (; at < text.size() && text.at(at).isDigit() && text.at(at).unicode() < 128; ++at)
        value = std::min<qint64>(value * 10 + (text.at(at).unicode() - '0'),
                                 std::numeric_limits<int>::max());
    return static_cast<int>(negative ? -value : value);
}
