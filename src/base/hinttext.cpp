#include "base/hinttext.h"

HintText HintText::split(const QString &hint)
{
    // Only the first bar splits the hint: "Save|Writes|now" gives the title "Save" and the text
    // "Writes|now".
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {hint, QString()};
    return {hint.left(bar), hint.mid(bar + 1)};
}

QString HintText::spoken() const
{
    const QString first = title.trimmed();
    const QString second = text.trimmed();
    // A blank part is dropped, so no stray space is left: " |Hint" is spoken as "Hint".
    if (first.isEmpty())
        return second;
    if (second.isEmpty())
        return first;
    return first + QLatin1Char(' ') + second;
}
