/*
 * Formats a printout's page-number and date texts from a table's print settings, and builds the
 * Tahoma fonts it sizes in points.
 */
#include "log/printsettings.h"

#include <QDateTime>

QString PrintSettings::pageNumberText(int page, int pages) const
{
    QString text = pageNumberPrefix + QString::number(page);
    // The count needs both the flag and more than one page; prefix "p. " and separator " of " turn
    // page 2 of 5 into "p. 2 of 5".
    if (pageNumberWithCount && pages > 1)
        text += pageNumberSeparator + QString::number(pages);
    return text + pageNumberSuffix;
}

QString PrintSettings::dateText(const QDateTime &when) const
{
    return when.toString(dateWithTime ? QStringLiteral("dd.MM.yyyy HH:mm")
                                      : QStringLiteral("dd.MM.yyyy"));
}

QFont PrintSettings::pointFont(double points, bool bold)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}
