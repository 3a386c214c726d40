/*
 * Checks the whole-number helpers and the error display. parseWholeNumber reads a 32-bit integer
 * in decimal or hex and returns an empty optional for bad text. toWholeNumber throws a
 * TellarinError with a fixed message instead, and leadingDigitsValue reads only the digits at the
 * start. runAction runs an action, turns a thrown TellarinError into one error box with a closing
 * full stop where needed, and reports whether the action completed.
 */
#include "base/errordisplay.h"
#include "base/tellarinerror.h"
#include "base/wholenumber.h"
#include "recordingmessages.h"

#include <QTest>

class TestWholeNumber : public QObject
{
    Q_OBJECT

private slots:
    void conversion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");

        QTest::newRow("decimal") << "75" << true << 75;
        QTest::newRow("leading blanks and sign") << "  -12" << true << -12;
        QTest::newRow("plus sign") << "+7" << true << 7;
        // Hex is marked with "$", "x" or "0x" in either case, and a sign may come before the mark,
        // so "-$10" gives -16.
        QTest::newRow("dollar hex") << "$1F" << true << 31;
        QTest::newRow("x hex") << "x10" << true << 16;
        QTest::newRow("0x hex") << "0X10" << true << 16;
        QTest::newRow("negative hex") << "-$10" << true << -16;
        // Hex may fill all 32 bits, so $FFFFFFFF, which is 4294967295, wraps to -1.
        QTest::newRow("hex uses all 32 bits") << "$FFFFFFFF" << true << -1;
        // The decimal range is exact: -2147483648 is accepted and 2147483648 is refused.
        QTest::newRow("int32 minimum") << "-2147483648" << true << std::numeric_limits<int>::min();
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("blanks only") << "   " << false << 0;
        QTest::newRow("letters") << "abc" << false << 0;
        // Unlike the comma numbers, a trailing blank makes a whole number invalid.
        QTest::newRow("trailing blank") << "12 " << false << 0;
        QTest::newRow("trailing text") << "10abc" << false << 0;
        QTest::newRow("prefix without digits") << "0x" << false << 0;
        QTest::newRow("overflow") << "2147483648" << false << 0;
        // Without a hex mark the digits must be decimal, so "1A" is refused.
        QTest::newRow("hex digits in decimal") << "1A" << false << 0;
        QTest::newRow("non-ascii digits") << QString::fromUtf8("\u0661\u0662") << false << 0;
    }

    void conversion()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);

        const auto parsed = parseWholeNumber(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid) {
            QCOMPARE(*parsed, value);
            QCOMPARE(toWholeNumber(text), value);
        } else {
            try {
                toWholeNumber(text);
                QFAIL("no error raised");
            } catch (const TellarinError &error) {
                QCOMPARE(error.message(),
                         QStringLiteral("'%1' is not a valid integer value").arg(text));
            }
        }
    }

    void leadingDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("integer") << "12" << 12;
        QTest::newRow("digits then letters") << "10abc" << 10;
        // Text with no leading digits gives 0, as does the empty text.
        QTest::newRow("no digits") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
        // Past the int range the value stops at 2147483647 instead of wrapping.
        QTest::newRow("huge saturates") << "99999999999999" << std::numeric_limits<int>::max();
    }

    void leadingDigits()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(leadingDigitsValue(text), value);
    }

    void errorDisplay_data()
    {
        QTest::addColumn<QString>("raised");
        QTest::addColumn<QString>("shown");
        // A full stop is added after a letter, a quote or a digit.
        QTest::newRow("letter gets a full stop") << "No address specified"
                                                 << "No address specified.";
        QTest::newRow("quote gets a full stop") << "'x' is not"
                                                << "'x' is not.";
        // Text ending in "!", ")" or "." is shown as raised.
        QTest::newRow("exclamation stays") << "Failed to join network !"
                                           << "Failed to join network !";
        QTest::newRow("closing bracket stays") << "failed (Error: 2)"
                                               << "failed (Error: 2)";
        QTest::newRow("full stop stays single") << "Done."
                                                << "Done.";
        QTest::newRow("digit gets a full stop") << "error 10054"
                                                << "error 10054.";
    }

    void errorDisplay()
    {
        QFETCH(QString, raised);
        QFETCH(QString, shown);
        RecordingMessages messages;
        // Shows that the action really ran up to its throw.
        bool before = false;
        const bool completed = runAction(messages, [&] {
            before = true;
            throw TellarinError(raised);
        });
        // runAction reports false when the action threw.
        QVERIFY(!completed);
        QVERIFY(before);
        // Exactly one box is shown, recorded as its kind "error: " followed by the shown text.
        QCOMPARE(messages.shown, QStringList {QStringLiteral("error: ") + shown});
    }
};

QTEST_GUILESS_MAIN(TestWholeNumber)
#include "tst_wholenumber.moc"
