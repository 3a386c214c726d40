#pragma once

#include <QString>

#include <optional>

// Whole-number conversion: optional leading blanks and sign, then decimal
// digits, or hexadecimal digits after "$", "x" or "0x"; nothing may follow.
// The value must fit a 32-bit signed integer.
std::optional<int> parseWholeNumber(const QString &text);

// As parseWholeNumber(), raising "'%s' is not a valid integer value".
int toWholeNumber(const QString &text);

// 0 to 9 only: digits of other scripts are digits to Unicode, not to the
// module, the files or the fields.
inline bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// The value of a hexadecimal digit of either case, -1 for any other character.
int hexDigitValue(QChar c);

// The value of the leading decimal digits (after optional blanks and sign),
// 0 when there are none; saturates instead of overflowing.
int leadingDigitsValue(const QString &text);
