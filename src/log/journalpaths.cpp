/*
 * Builds the journal folder under the XDG data home and each station's monthly file name, padding
 * the year to four digits and the month to two.
 */
#include "log/journalpaths.h"

#include "base/ownfiles.h"

QString defaultJournalFolder()
{
    return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"))
        + QStringLiteral("/tellarin/journal");
}

QString journalFileName(int station, int year, int month)
{
    return QStringLiteral("clock%1-%2-%3.csv")
        .arg(station)
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'));
}
