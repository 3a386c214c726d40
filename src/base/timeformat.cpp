#include "timeformat.h"

#include <cwchar>
#include <langinfo.h>
#include <string>
#include <vector>

namespace {

// A pattern of the current LC_TIME. LC_TIME and LC_CTYPE may be set apart,
// to locales of different charsets (LC_TIME=de_DE.ISO-8859-1 under a UTF-8
// LANG), so LC_TIME's texts cannot be decoded through LC_CTYPE safely;
// glibc's wide copy of the pattern needs no decoding at all.
enum class Pattern { Time, Date };

QString localePattern(Pattern pattern)
{
#ifdef __GLIBC__
    const nl_item item = pattern == Pattern::Time ? _NL_WT_FMT : _NL_WD_FMT;
    return QString::fromWCharArray(reinterpret_cast<const wchar_t *>(nl_langinfo(item)));
#else
    const char *text = nl_langinfo(pattern == Pattern::Time ? T_FMT : D_FMT);
    std::mbstate_t state {};
    const char *source = text;
    const std::size_t length = std::mbsrtowcs(nullptr, &source, 0, &state);
    if (length == static_cast<std::size_t>(-1))
        return QString::fromLatin1(text);
    std::wstring wide(length, L'\0');
    source = text;
    state = {};
    std::mbsrtowcs(wide.data(), &source, length, &state);
    return QString::fromStdWString(wide);
#endif
}

std::tm toTm(const QDate &date, const QTime &time)
{
    std::tm fields {};
    fields.tm_year = date.year() - 1900;
    fields.tm_mon = date.month() - 1;
    fields.tm_mday = date.day();
    fields.tm_wday = date.dayOfWeek() % 7;
    fields.tm_yday = date.dayOfYear() - 1;
    fields.tm_hour = time.hour();
    fields.tm_min = time.minute();
    fields.tm_sec = time.second();
    fields.tm_isdst = -1;
    return fields;
}

// strftime's multibyte output would have to be decoded through LC_CTYPE,
// which need not match LC_TIME (see above); wcsftime gives the locale's
// texts (AM/PM, month names) as wide characters directly.
QString format(const QString &pattern, const QDate &date, const QTime &time)
{
    if (pattern.isEmpty())
        return {};
    const std::wstring widePattern = pattern.toStdWString();
    const std::tm fields = toTm(date, time);
    // A result of 0 is either an empty text or one that did not fit; a few
    // growing buffers settle which, without looping on a pattern that is
    // legitimately empty (such as "%p" where the locale has no AM/PM).
    for (std::size_t capacity = 64; capacity <= 16384; capacity *= 4) {
        std::vector<wchar_t> buffer(capacity);
        const std::size_t written
            = std::wcsftime(buffer.data(), buffer.size(), widePattern.c_str(), &fields);
        if (written > 0)
            return QString::fromWCharArray(buffer.data(), qsizetype(written));
    }
    return {};
}

} // namespace

TimeFormat::TimeFormat(const QString &timePattern, const QString &datePattern)
    : m_timePattern(timePattern)
    , m_datePattern(datePattern)
{
}

TimeFormat TimeFormat::fromLocale()
{
    const TimeFormat fallback;
    const QString timePattern = localePattern(Pattern::Time);
    const QString datePattern = localePattern(Pattern::Date);
    return TimeFormat(timePattern.isEmpty() ? fallback.timePattern() : timePattern,
                      datePattern.isEmpty() ? fallback.datePattern() : datePattern);
}

QString TimeFormat::longTime(const QTime &time) const
{
    // The time format has no use for a date; a fixed one keeps the text the
    // same whenever it is made.
    if (!time.isValid())
        return {};
    return format(m_timePattern, QDate(2000, 1, 1), time);
}

QString TimeFormat::shortDate(const QDate &date) const
{
    if (!date.isValid())
        return {};
    return format(m_datePattern, date, QTime(0, 0));
}

QString TimeFormat::timePattern() const
{
    return m_timePattern;
}

QString TimeFormat::datePattern() const
{
    return m_datePattern;
}
