#include "log/journalpaths.h"

#include <QDir>

QString defaultJournalFolder()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/tellarin/journal");
}

QString journalFileName(int station, int year, int month)
{
    return QStringLiteral("clock%1-%2-%3.csv")
        .arg(station)
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'));
}
