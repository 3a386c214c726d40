#include "digitsvalidator.h"

#include <algorithm>

DigitsValidator::DigitsValidator(QObject *parent)
    : QValidator(parent)
{
}

DigitsValidator::DigitsValidator(qsizetype maximumDigits, QObject *parent)
    : QValidator(parent)
    , m_maximumDigits(maximumDigits)
{
}

QValidator::State DigitsValidator::validate(QString &input, int &) const
{
    // Nothing typed can turn a string that is too long or holds anything but
    // a digit into an acceptable one, so there is no in-between state.
    if (m_maximumDigits >= 0 && input.size() > m_maximumDigits)
        return Invalid;
    const bool digits = std::all_of(input.cbegin(), input.cend(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    return digits ? Acceptable : Invalid;
}
