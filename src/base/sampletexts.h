#pragma once

#include "base/timeformat.h"

#include <QDate>
#include <QString>

#include <optional>

// The station's date text: day, month and year - 2000, each with a leading
// "0" below 10 (050324). From 2100 on the year part has three digits.
QString dateText(const QDate &date);

// The log row's date: the short date with every "/" replaced by ".".
QString logDateText(const TimeFormat &format, const QDate &date);

// The tick reads the time text by position, as if it were hh:mm:ss:
// characters 4 to 8 for the top of the hour, 7 and 8 for the minute sample.
// Other shapes compare whatever stands there.
bool isTopOfHour(const QString &timeText);
bool isMinuteSample(const QString &timeText);

// A number written with "," as decimal separator, whatever the process's
// locale: optional blanks and sign, digits with at most one ",", an optional
// exponent, optional trailing blanks. Anything else, the empty text
// included, gives nullopt.
std::optional<double> parseCommaNumber(const QString &text);

// As parseCommaNumber(), raising "'%s' is not a valid floating point value".
double toCommaNumber(const QString &text);
