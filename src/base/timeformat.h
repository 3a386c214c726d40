#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// The user's long time and short date formats: the current LC_TIME's strftime
// patterns, so texts come out as `date +%X` and `date +%x` print them.
class TimeFormat
{
public:
    explicit TimeFormat(const QString &timePattern = QStringLiteral("%H:%M:%S"),
                        const QString &datePattern = QStringLiteral("%m/%d/%y"));

    // nl_langinfo(T_FMT) and nl_langinfo(D_FMT) of the current LC_TIME; a
    // locale that gives an empty pattern gets the default for it.
    static TimeFormat fromLocale();

    // The pattern put through wcsftime, the wide form of strftime, under the
    // current LC_TIME; an invalid time or date gives an empty text.
    QString longTime(const QTime &time) const;
    QString shortDate(const QDate &date) const;

    QString timePattern() const;
    QString datePattern() const;

private:
    QString m_timePattern;
    QString m_datePattern;
};
