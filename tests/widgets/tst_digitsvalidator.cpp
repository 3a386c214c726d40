/*
 * Runs DigitsValidator over a table of rows, each giving a digit limit, an input text and whether
 * that text must be accepted. validate() builds the validator for the row, validates with the
 * cursor at the end of the text, and checks both the verdict and that the text is left unchanged.
 */
#include "widgets/digitsvalidator.h"

#include <QTest>

class TestDigitsValidator : public QObject
{
    Q_OBJECT

private slots:
    void validate_data()
    {
        QTest::addColumn<int>("maximum"); // below zero: no limit
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("acceptable");

        // An empty text counts as acceptable even when a limit is set.
        QTest::newRow("empty") << 2 << QString() << true;
        QTest::newRow("one digit") << 2 << QStringLiteral("7") << true;
        QTest::newRow("two digits") << 2 << QStringLiteral("09") << true;
        QTest::newRow("three digits") << 2 << QStringLiteral("120") << false;
        QTest::newRow("letter") << 2 << QStringLiteral("4a") << false;
        QTest::newRow("sign") << 2 << QStringLiteral("-1") << false;
        QTest::newRow("space") << 2 << QStringLiteral(" 1") << false;
        // Digits of other scripts are digits to Unicode, not to the module.
        QTest::newRow("Arabic-Indic digit") << 2 << QStringLiteral("\u0663") << false;
        // With no limit in force, only the second, full-width character can make this row invalid.
        QTest::newRow("full-width digit") << -1 << QStringLiteral("1\uff12") << false;
        QTest::newRow("long, no limit") << -1 << QStringLiteral("12345678901234567890") << true;
        QTest::newRow("letter, no limit") << -1 << QStringLiteral("123x") << false;
    }

    void validate()
    {
        QFETCH(int, maximum);
        QFETCH(QString, input);
        QFETCH(bool, acceptable);
        // A negative maximum selects the default-constructed validator, which the rows use as the
        // "no limit" case.
        const DigitsValidator validator
            = maximum < 0 ? DigitsValidator() : DigitsValidator(maximum, nullptr);
        QString text = input;
        // The cursor sits after the last character, as it would after typing the whole input.
        int position = int(text.size());
        // Only Acceptable or Invalid is expected, so any Intermediate result fails the row.
        QCOMPARE(validator.validate(text, position),
                 acceptable ? QValidator::Acceptable : QValidator::Invalid);
        // Nothing is fixed up behind the user's back.
        QCOMPARE(text, input);
    }
};

QTEST_MAIN(TestDigitsValidator)
#include "tst_digitsvalidator.moc"
