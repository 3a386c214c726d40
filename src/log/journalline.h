#pragma once

#include "base/sample.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QTime>

#include <array>
#include <optional>

// One line of the sample journal: CSV as any spreadsheet, pandas or gnuplot
// reads it, UTF-8, ending in LF.
//
//     time,temperature,humidity
//     2026-12-13T10:00:00+01:00,21.5,44
//
// The time is the PC's local time with its UTC offset, so a line names one
// instant even across a clock change and still shows the wall clock the
// sample was taken at. The temperature is the module's text with a dot
// (empty when the text is not a number); the humidity is whole percent.
class JournalLine
{
public:
    static constexpr QByteArrayView Header = "time,temperature,humidity\n";
    // Longer temperature texts are no module's; such a line is not a sample.
    static constexpr qsizetype MaximumTemperatureLength = 31;

    // nullopt for a sample without a valid time.
    static std::optional<JournalLine> fromSample(const Sample &sample);

    // A line without its line end (a CR before it is allowed). Fields may be
    // quoted as RFC 4180 has it. The time may also be separated from the date
    // by a blank and end in "Z". nullopt for anything that is not a sample,
    // the header included.
    static std::optional<JournalLine> parse(QByteArrayView line);
    // The header, quoted or not, with or without a CR.
    static bool isHeader(QByteArrayView line);

    // The line as it is written, LF included.
    void appendTo(QByteArray &out) const;
    QByteArray toBytes() const;

    QDate date() const { return QDate(m_year, m_month, m_day); }
    QTime time() const { return QTime(m_hour, m_minute, m_second); }
    // Tells days apart without a calendar.
    int dayKey() const { return (m_year * 16 + m_month) * 32 + m_day; }
    int secondOfDay() const { return m_hour * 3600 + m_minute * 60 + m_second; }
    int offsetMinutes() const { return m_offsetMinutes; }
    // As written, with a dot; empty when the module's text was not a number.
    QByteArrayView temperature() const { return {m_temperature.data(), m_temperatureLength}; }
    // As the temperature field showed it: the same text with a comma.
    QString temperatureText() const;
    int humidity() const { return m_humidity; }

    friend bool operator==(const JournalLine &, const JournalLine &) = default;

private:
    JournalLine() = default;
    bool setTemperature(QByteArrayView text);

    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
    int m_hour = 0;
    int m_minute = 0;
    int m_second = 0;
    int m_offsetMinutes = 0;
    int m_humidity = 0;
    qsizetype m_temperatureLength = 0;
    std::array<char, MaximumTemperatureLength> m_temperature {};
};
