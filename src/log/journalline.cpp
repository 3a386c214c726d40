/*
 * Converts samples to and from journal CSV lines: an ISO time with its UTC offset, a dot-decimal
 * temperature and a whole humidity. fromSample keeps the module's own temperature digits when they
 * read back as the sample's value, else the shortest to_chars form, and appendTo writes the fixed
 * layout. parse reads a line back through a fast split or the CSV splitter, then checks every
 * field strictly, so a torn or foreign line gives nullopt.
 */
#include "log/journalline.h"

#include "base/sampletexts.h"

#include <charconv>
#include <cmath>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Exactly `count` digits at `at`; moves past them. -1 when they are not.
inline int digits(QByteArrayView text, qsizetype &at, int count)
{
    // The length is checked before any byte is read, and at moves only on success, so a failed
    // field leaves the position where it was.
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (!isDigit(c))
            return -1;
        value = value * 10 + (c - '0');
    }
    at += count;
    return value;
}

bool expect(QByteArrayView text, qsizetype &at, char c)
{
    if (at >= text.size() || text[at] != c)
        return false;
    ++at;
    return true;
}

// Zero-pads on the left and drops digits above count: 7 with count 2 gives "07", 12345 with count
// 4 gives "2345". count may be at most 8, the buffer's size.
void appendDigits(QByteArray &out, int value, int count)
{
    char buffer[8];
    for (int i = count - 1; i >= 0; --i) {
        buffer[i] = char('0' + value % 10);
        value /= 10;
    }
    out.append(buffer, count);
}

// A number as spreadsheets read it: optional sign, digits with at most one
// dot among them, an optional exponent.
bool isDotNumber(QByteArrayView text)
{
    // For example "-1.5e3" passes; "." fails with no digit, "1e" with an empty exponent, and
    // "1.2.3" because the second dot stops the scan short of the end.
    qsizetype at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    int mantissa = 0;
    bool dot = false;
    for (; at < text.size(); ++at) {
        if (isDigit(text[at]))
            ++mantissa;
        else if (text[at] == '.' && !dot)
            dot = true;
        else
            break;
    }
    if (mantissa == 0)
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        int exponent = 0;
        for (; at < text.size() && isDigit(text[at]); ++at)
            ++exponent;
        if (exponent == 0)
            return false;
    }
    return at == text.size();
}

// Whole percent, optionally negative, within int.
std::optional<int> wholeNumber(QByteArrayView text)
{
    qsizetype at = 0;
    const bool negative = !text.isEmpty() && text[0] == '-';
    if (negative)
        ++at;
    // Ten digits at most keep the qint64 sum from overflowing before the int check: "9999999999"
    // reaches that check and fails it, while "-2147483648" passes.
    if (at == text.size() || text.size() - at > 10)
        return std::nullopt;
    qint64 value = 0;
    for (; at < text.size(); ++at) {
        if (!isDigit(text[at]))
            return std::nullopt;
        value = value * 10 + (text[at] - '0');
    }
    value = negative ? -value : value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

// Splits a CSV record into up to `Count` fields; quotes around a field are
// taken off. A quoted field holding a quote of its own ("") is kept with its
// quotes, which no sample field accepts. False when the count differs.
template<std::size_t Count>
bool splitFields(QByteArrayView line, std::array<QByteArrayView, Count> &fields)
{
    // One field per round; more fields than Count fail at the top of the next round, fewer fail at
    // the end, so "a,b" with Count 3 gives false.
    std::size_t field = 0;
    qsizetype at = 0;
    for (;;) {
        if (field == Count)
            return false;
        qsizetype end = at;
        if (at < line.size() && line[at] == '"') {
            end = at + 1;
            while (end < line.size() && line[end] != '"')
                ++end;
            if (end == line.size())
                return false;
            ++end;
            // Past the closing quote only the separator or the end may follow.
            if (end < line.size() && line[end] != ',')
                return false;
            fields[field++] = line.sliced(at + 1, end - at - 2);
        } else {
            while (end < line.size() && line[end] != ',')
                ++end;
            fields[field++] = line.sliced(at, end - at);
        }
        if (end == line.size())
            return field == Count;
        at = end + 1;
    }
}

QByteArrayView withoutCarriageReturn(QByteArrayView line)
{
    return line.endsWith('\r') ? line.chopped(1) : line;
}

} // namespace

std::optional<JournalLine> JournalLine::fromSample(const Sample &sample)
{
    if (!sample.time.isValid())
        return std::nullopt;
    const QDate date = sample.time.date();
    const QTime time = sample.time.time();
    // Offsets of whole minutes are all today's zones have; older local mean
    // times lose their seconds.
    const int offsetMinutes = sample.time.offsetFromUtc() / 60;
    // Years outside 1 to 9999 would not fit the four digits written, and an offset of 24 hours or
    // more would not fit the offset's two-digit hour.
    if (date.year() < 1 || date.year() > 9999 || std::abs(offsetMinutes) >= 24 * 60)
        return std::nullopt;

    JournalLine line;
    line.m_year = date.year();
    line.m_month = date.month();
    line.m_day = date.day();
    line.m_hour = time.hour();
    line.m_minute = time.minute();
    line.m_second = time.second();
    line.m_offsetMinutes = offsetMinutes;
    line.m_humidity = sample.humidity;

    if (sample.temperature && std::isfinite(*sample.temperature)) {
        // The module's own digits, so that 23,0 comes back as 23,0 and not
        // as 23; blanks around them are no part of the number.
        const QString trimmed = sample.temperatureText.trimmed();
        // For example " 23,0 " is trimmed to "23,0" and, when it reads back as the sample's value,
        // stored as "23.0"; otherwise the fallback below is used.
        if (parseCommaNumber(trimmed) == sample.temperature
            && line.setTemperature(trimmed.toLatin1().replace(',', '.'))) {
            return line;
        }
        // The shortest text that reads back as the same double; when it is longer than the buffer,
        // to_chars fails and the temperature is not set.
        char buffer[MaximumTemperatureLength];
        const auto [end, error]
            = std::to_chars(buffer, buffer + sizeof buffer, *sample.temperature);
        if (error == std::errc())
            line.setTemperature(QByteArrayView(buffer, end - buffer));
    }
    return line;
}

bool JournalLine::setTemperature(QByteArrayView text)
{
    // A text that is too long or is not a dot number is refused and the stored temperature stays
    // as it was; an empty text is accepted.
    if (text.size() > MaximumTemperatureLength || !(text.isEmpty() || isDotNumber(text)))
        return false;
    std::copy(text.begin(), text.end(), m_temperature.begin());
    m_temperatureLength = text.size();
    return true;
}

std::optional<JournalLine> JournalLine::parse(QByteArrayView text)
{
    text = withoutCarriageReturn(text);
    std::array<QByteArrayView, 3> fields;
    // A year of lines opens while the user waits: lines as the journal
    // writes them, the most by far, are split without the quote handling.
    constexpr qsizetype TimeLength = 25; // 2026-12-13T10:00:00+01:00
    // Searched from just past the time's comma; with no second comma this gives -1 and the fast
    // path is not taken.
    const qsizetype temperatureEnd = text.indexOf(',', TimeLength + 1);
    // The fast path needs a comma right after 25 characters of time and no quote anywhere; every
    // other line goes through splitFields.
    if (text.size() > TimeLength && text[TimeLength] == ',' && temperatureEnd > 0
        && !text.contains('"')) {
        fields[0] = text.first(TimeLength);
        fields[1] = text.sliced(TimeLength + 1, temperatureEnd - TimeLength - 1);
        fields[2] = text.sliced(temperatureEnd + 1);
    } else if (!splitFields(text, fields)) {
        return std::nullopt;
    }

    JournalLine line;
    const QByteArrayView time = fields[0];
    qsizetype at = 0;
    const int year = digits(time, at, 4);
    if (year < 0 || !expect(time, at, '-'))
        return std::nullopt;
    const int month = digits(time, at, 2);
    if (month < 0 || !expect(time, at, '-'))
        return std::nullopt;
    const int day = digits(time, at, 2);
    // Either T or a space may separate date from time, so "2026-12-13 10:00:00Z" is read too.
    if (day < 0 || !(expect(time, at, 'T') || expect(time, at, ' ')))
        return std::nullopt;
    const int hour = digits(time, at, 2);
    if (hour < 0 || !expect(time, at, ':'))
        return std::nullopt;
    const int minute = digits(time, at, 2);
    if (minute < 0 || !expect(time, at, ':'))
        return std::nullopt;
    const int second = digits(time, at, 2);
    // QDate refuses days such as 2026-02-30; hour, minute and second are range-checked here.
    if (second < 0 || !QDate::isValid(year, month, day) || hour > 23 || minute > 59
        || second > 59) {
        return std::nullopt;
    }

    int offsetMinutes = 0;
    // Z stands for an offset of 0; otherwise +hh:mm or -hh:mm, so -05:30 gives -330 minutes.
    if (!expect(time, at, 'Z')) {
        if (at >= time.size() || (time[at] != '+' && time[at] != '-'))
            return std::nullopt;
        const int sign = time[at++] == '-' ? -1 : 1;
        const int offsetHours = digits(time, at, 2);
        if (offsetHours < 0 || !expect(time, at, ':'))
            return std::nullopt;
        const int offsetMinute = digits(time, at, 2);
        if (offsetMinute < 0 || offsetHours > 23 || offsetMinute > 59)
            return std::nullopt;
        offsetMinutes = sign * (offsetHours * 60 + offsetMinute);
    }
    if (at != time.size())
        return std::nullopt;

    const auto humidity = wholeNumber(fields[2]);
    // Humidity must be a whole number within int, and the temperature empty or a dot number;
    // either failing rejects the line.
    if (!humidity || !line.setTemperature(fields[1]))
        return std::nullopt;

    line.m_year = year;
    line.m_month = month;
    line.m_day = day;
    line.m_hour = hour;
    line.m_minute = minute;
    line.m_second = second;
    line.m_offsetMinutes = offsetMinutes;
    line.m_humidity = *humidity;
    return line;
}

bool JournalLine::isHeader(QByteArrayView line)
{
    std::array<QByteArrayView, 3> fields;
    return splitFields(withoutCarriageReturn(line), fields) && fields[0] == "time"
        && fields[1] == "temperature" && fields[2] == "humidity";
}

void JournalLine::appendTo(QByteArray &out) const
{
    appendDigits(out, m_year, 4);
    out.append('-');
    appendDigits(out, m_month, 2);
    out.append('-');
    appendDigits(out, m_day, 2);
    out.append('T');
    appendDigits(out, m_hour, 2);
    out.append(':');
    appendDigits(out, m_minute, 2);
    out.append(':');
    appendDigits(out, m_second, 2);
    // The sign is written first and the absolute value split, so -330 becomes -05:30 and 0 becomes
    // +00:00.
    out.append(m_offsetMinutes < 0 ? '-' : '+');
    const int offset = std::abs(m_offsetMinutes);
    appendDigits(out, offset / 60, 2);
    out.append(':');
    appendDigits(out, offset % 60, 2);
    out.append(',');
    out.append(temperature());
    out.append(',');
    char humidity[12];
    const auto [end, error] = std::to_chars(humidity, humidity + sizeof humidity, m_humidity);
    // Twelve characters hold any int, -2147483648 included.
    out.append(humidity, error == std::errc() ? end - humidity : 0);
    out.append('\n');
}

QByteArray JournalLine::toBytes() const
{
    QByteArray out;
    out.reserve(48);
    appendTo(out);
    return out;
}

QString JournalLine::temperatureText() const
{
    QString text = QString::fromLatin1(temperature());
    // The journal keeps a dot; the text shown uses a comma, so 23.5 becomes 23,5.
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}
