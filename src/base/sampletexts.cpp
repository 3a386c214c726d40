/*
 * Builds and reads the texts stations deal in: the date text, the log date and position tests on
 * time texts. It also parses numbers written with a decimal comma. parseCommaNumber checks the
 * syntax character by character and builds an ASCII dot-decimal string for std::from_chars;
 * toCommaNumber wraps it and throws TellarinError when that gives nullopt.
 */
#include "sampletexts.h"

#include "base/tellarinerror.h"
#include "base/wholenumber.h"

#include <charconv>
#include <string>
#include <system_error>

namespace {

QString withLeadingZero(int value)
{
    return value < 10 ? QStringLiteral("0") + QString::number(value) : QString::number(value);
}

} // namespace

QString dateText(const QDate &date)
{
    // Example: 5 March 2024 gives "05" + "03" + "24" = "050324"; in 2105 the year part is "105".
    return withLeadingZero(date.day()) + withLeadingZero(date.month())
        + withLeadingZero(date.year() - 2000);
}

QString logDateText(const TimeFormat &format, const QDate &date)
{
    // Example: a short date of "03/05/24" becomes "03.05.24".
    return format.shortDate(date).replace(QLatin1Char('/'), QLatin1Char('.'));
}

bool isTopOfHour(const QString &timeText)
{
    // Example: "12:00:00" gives mid(3, 5) == "00:00", so it is the top of the hour. A text too
    // short for the slice compares a shorter string and gives false.
    return timeText.mid(3, 5) == QLatin1String("00:00");
}

bool isMinuteSample(const QString &timeText)
{
    return timeText.mid(6, 2) == QLatin1String("00");
}

std::optional<double> parseCommaNumber(const QString &text)
{
    // Checked here character by character, then handed to from_chars in its
    // own fixed notation: neither the C nor the Qt locale gets a say.
    std::string number;
    qsizetype at = 0;
    const auto skipBlanks = [&text, &at] {
        // Only the ASCII space counts as a blank; a tab or any other character stops the skip and
        // then fails the final check.
        while (at < text.size() && text.at(at) == QLatin1Char(' '))
            ++at;
    };

    skipBlanks();
    if (at < text.size() && (text.at(at) == QLatin1Char('+') || text.at(at) == QLatin1Char('-'))) {
        // A '+' is dropped, because std::from_chars does not accept a leading plus.
        if (text.at(at) == QLatin1Char('-'))
            number += '-';
        ++at;
    }

    int digits = 0;
    bool separator = false;
    for (; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (isAsciiDigit(c)) {
            number += char(c.unicode());
            ++digits;
        } else if (c == QLatin1Char(',') && !separator) {
            number += '.';
            separator = true;
        } else {
            break;
        }
    }
    // Digits on both sides of the comma count, so ",5" becomes ".5" and is accepted, while "-,"
    // and "," are rejected.
    if (digits == 0)
        return std::nullopt;

    if (at < text.size() && (text.at(at) == QLatin1Char('E') || text.at(at) == QLatin1Char('e'))) {
        number += 'e';
        ++at;
        if (at < text.size()
            && (text.at(at) == QLatin1Char('+') || text.at(at) == QLatin1Char('-'))) {
            number += char(text.at(at).unicode());
            ++at;
        }
        int exponentDigits = 0;
        for (; at < text.size() && isAsciiDigit(text.at(at)); ++at) {
            number += char(text.at(at).unicode());
            ++exponentDigits;
        }
        // "2,5e" is rejected, and "2,5e3" becomes "2.5e3", which is 2500.
        if (exponentDigits == 0)
            return std::nullopt;
    }

    skipBlanks();
    if (at != text.size())
        return std::nullopt;

    double value = 0;
    const char *end = number.data() + number.size();
    // A value out of double's range, such as "1e999", sets an error code and gives nullopt.
    const auto [stop, error] = std::from_chars(number.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

double toCommaNumber(const QString &text)
{
    if (const auto value = parseCommaNumber(text))
        return *value;
    throw TellarinError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}
