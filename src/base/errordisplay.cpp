#include "base/errordisplay.h"

#include "base/messages.h"
#include "base/tellarinerror.h"

QString errorDisplayText(const QString &text)
{
    // Compares UTF-16 code units. "Failed" becomes "Failed." and "42" becomes "42.", while "Done."
    // and "Stop!" stay as they are, because '.' and '!' do not sort after '.'.
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        return text + QLatin1Char('.');
    return text;
}

bool runAction(Messages &messages, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const TellarinError &error) {
        messages.error(errorDisplayText(error.message()));
    }
    return false;
}
