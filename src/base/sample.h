#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <optional>

// One reading of a station as its consumers take it (charts, log table,
// journal, publisher): the minute sample a tick takes at second 00, or a
// reading frame as it arrives.
struct Sample
{
    // The PC's local date and time when it was taken.
    QDateTime time;
    // As the temperature field shows it, with a comma ("21,5").
    QString temperatureText;
    // None when the text is not a number.
    std::optional<double> temperature;
    // Percent.
    int humidity = 0;

    friend bool operator==(const Sample &, const Sample &) = default;
};

Q_DECLARE_METATYPE(Sample)
