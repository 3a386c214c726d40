#pragma once

#include <QValidator>

// Lets a field take ASCII digits only, up to a number of them: what a
// regular expression of the form [0-9]{0,n} allows, without compiling one
// for every field at start-up.
class DigitsValidator : public QValidator
{
    Q_OBJECT

public:
    // No limit on the number of digits by default.
    explicit DigitsValidator(QObject *parent = nullptr);
    DigitsValidator(qsizetype maximumDigits, QObject *parent);

    State validate(QString &input, int &position) const override;

private:
    qsizetype m_maximumDigits = -1;
};
