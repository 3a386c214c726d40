#include "digitsvalidator.h"

#include "base/wholenumber.h"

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
    return std::all_of(input.cbegin(), input.cend(), isAsciiDigit) ? Acceptable : Invalid;
}
