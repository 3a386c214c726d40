#pragma once

#include "log/loggrid.h"
#include "processfigures.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

// The texts of a year of minute samples as the log benchmarks write them:
// a date (in the bench's own format), a time, a temperature with a decimal
// comma and a humidity, made once so that timing them is nobody's cost.
class YearOfSamples
{
public:
    explicit YearOfSamples(const QString &dateFormat)
    {
        for (QDate day(2024, 1, 1); day.year() == 2024; day = day.addDays(1))
            m_dates << day.toString(dateFormat);
        for (int minute = 0; minute < 1440; ++minute)
            m_times << QTime(0, 0).addSecs(minute * 60).toString(QStringLiteral("HH:mm:ss"));
        for (int tenth = 150; tenth < 300; ++tenth)
            m_temperatures << QStringLiteral("%1,%2").arg(tenth / 10).arg(tenth % 10);
        for (int percent = 30; percent < 70; ++percent)
            m_humidities << QString::number(percent);
    }

    const QString &date(int minute) const { return m_dates.at(minute / 1440 % m_dates.size()); }
    const QString &time(int minute) const { return m_times.at(minute % 1440); }
    const QString &temperature(int minute) const
    {
        return m_temperatures.at(minute * 7 % m_temperatures.size());
    }
    const QString &humidity(int minute) const
    {
        return m_humidities.at(minute * 3 % m_humidities.size());
    }

    // Fills the table from row 1 as the minute sampling does: four cells
    // into the next row, then addRow.
    void fill(LogGrid &grid) const
    {
        for (int minute = 0; minute < MinutesInAYear; ++minute) {
            const int row = minute + 1;
            grid.setCells(0, row, date(minute));
            grid.setCells(1, row, time(minute));
            grid.setCells(2, row, temperature(minute));
            grid.setCells(3, row, humidity(minute));
            grid.addRow();
        }
    }

private:
    QList<QString> m_dates;
    QList<QString> m_times;
    QList<QString> m_temperatures;
    QList<QString> m_humidities;
};
