/*
 * Checks four text helpers for station samples. The first gives the short date text. Two more
 * tests pick the full hour and the full minute out of a formatted time. The fourth makes the date
 * text for the log, and a number reader takes a comma as its decimal mark. Where a locale matters,
 * the process locale is set only around the formatting call and put back before any check, since a
 * failing check returns from the test at once. The number reader is tried in two forms:
 * parseCommaNumber returns an empty optional for bad text, and toCommaNumber throws a
 * TellarinError instead.
 */
#include "base/tellarinerror.h"
#include "base/sampletexts.h"

#include <QTest>

#include <clocale>

class TestSampleTexts : public QObject
{
    Q_OBJECT

private slots:
    void dateTexts_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        // Day and month take two digits each, then the year after 2000: 2024 gives "24", 2000
        // gives "00" and 2100 gives "100", making the text seven characters long.
        QTest::newRow("5 March 2024") << QDate(2024, 3, 5) << "050324";
        QTest::newRow("31 December 2099") << QDate(2099, 12, 31) << "311299";
        QTest::newRow("1 January 2100") << QDate(2100, 1, 1) << "0101100";
        QTest::newRow("first year") << QDate(2000, 10, 10) << "101000";
    }

    void dateTexts()
    {
        QFETCH(QDate, date);
        QTEST(dateText(date), "text");
    }

    // The tick's two tests read the time text by position, whatever the
    // user's time format makes of it.
    void tickTests_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("topOfHour");
        QTest::addColumn<bool>("minuteSample");

        // "14:00:00" passes both tests, while "14:37:00" has second 00 and passes only the minute
        // test.
        QTest::newRow("full hour") << "%H:%M:%S" << QTime(14, 0, 0) << true << true;
        QTest::newRow("full minute") << "%H:%M:%S" << QTime(14, 37, 0) << false << true;
        QTest::newRow("neither") << "%H:%M:%S" << QTime(14, 37, 1) << false << false;
        QTest::newRow("half past, second 00") << "%H:%M:%S" << QTime(14, 30, 0) << false << true;
        // The designator after the seconds changes nothing: "10:00:00 AM" passes both.
        QTest::newRow("AM designator") << "%I:%M:%S %p" << QTime(10, 0, 0) << true << true;
        QTest::newRow("PM designator, full minute")
            << "%I:%M:%S %p" << QTime(22, 37, 0) << false << true;
        // Without a leading zero, "9:00:00" is one character shorter, so its zeros sit in other
        // places and both tests fail.
        QTest::newRow("one-digit hour at the full hour")
            << "%-H:%M:%S" << QTime(9, 0, 0) << false << false;
        QTest::newRow("one-digit hour with AM")
            << "%-I:%M:%S %p" << QTime(9, 15, 0) << false << false;
        QTest::newRow("two-digit hour in the same format")
            << "%-H:%M:%S" << QTime(14, 0, 0) << true << true;
        // "14.00.00" still passes the minute test but fails the hour test, which the points alone
        // change.
        QTest::newRow("point separator, full hour")
            << "%H.%M.%S" << QTime(14, 0, 0) << false << true;
    }

    void tickTests()
    {
        QFETCH(QString, pattern);
        QFETCH(QTime, time);
        // The text setlocale returns may be overwritten by its next call, so it is copied before
        // the locale is switched to C.
        const QByteArray saved = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, "C");
        const QString text = TimeFormat(pattern).longTime(time);
        // Restored before the checks, so a failing QTEST cannot leave the process in the C locale.
        std::setlocale(LC_ALL, saved.constData());

        QTEST(isTopOfHour(text), "topOfHour");
        QTEST(isMinuteSample(text), "minuteSample");
    }

    void shortTimeTexts()
    {
        QVERIFY(!isTopOfHour(QString()));
        QVERIFY(!isMinuteSample(QString()));
        // Seven characters are too short for either test, even though the hour and minute are
        // right.
        QVERIFY(!isTopOfHour(QStringLiteral("14:00:0")));
        QVERIFY(!isMinuteSample(QStringLiteral("14:00:0")));
        // Only the places after the hour are read, so the hour digits themselves may be anything.
        QVERIFY(isTopOfHour(QStringLiteral("xx:00:00")));
    }

    void logDates_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        // Slashes in the pattern come out as points, while field order and year width follow the
        // pattern.
        QTest::newRow("day/month/year") << "%d/%m/%Y"
                                        << "05.03.2024";
        QTest::newRow("C locale") << "%m/%d/%y"
                                  << "03.05.24";
        // Separators other than a slash are kept as given.
        QTest::newRow("other separator as given") << "%Y-%m-%d"
                                                  << "2024-03-05";
    }

    void logDates()
    {
        QFETCH(QString, pattern);
        QTEST(logDateText(TimeFormat(QStringLiteral("%H:%M:%S"), pattern), QDate(2024, 3, 5)),
              "text");
    }

    void commaNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");

        // A comma is the decimal mark. Blanks before and after, a sign and an e or E exponent are
        // accepted, so "1,5E2" gives 150.
        QTest::newRow("reading") << "23,4" << true << 23.4;
        QTest::newRow("trailing blank") << "9,5 " << true << 9.5;
        QTest::newRow("negative") << "-5,3" << true << -5.3;
        QTest::newRow("plus sign and leading blanks") << "  +7,25" << true << 7.25;
        QTest::newRow("exponent") << "1,5E2" << true << 150.0;
        QTest::newRow("small exponent") << "25e-1" << true << 2.5;
        QTest::newRow("whole number") << "21" << true << 21.0;
        QTest::newRow("no integer digits") << ",5" << true << 0.5;
        QTest::newRow("no fraction digits") << "5," << true << 5.0;
        QTest::newRow("start value of the field") << "0,0" << true << 0.0;
        // A point is not a decimal mark here, so "23.4" is refused.
        QTest::newRow("point") << "23.4" << false << 0.0;
        QTest::newRow("letters") << "2a,4" << false << 0.0;
        QTest::newRow("hello frame text") << "*HEL" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("blanks only") << "   " << false << 0.0;
        QTest::newRow("comma alone") << "," << false << 0.0;
        QTest::newRow("sign alone") << "-" << false << 0.0;
        QTest::newRow("two commas") << "1,2,3" << false << 0.0;
        QTest::newRow("exponent without digits") << "1,5E" << false << 0.0;
        // A blank inside the number is refused, unlike blanks at either end.
        QTest::newRow("blank inside") << "23, 4" << false << 0.0;
        QTest::newRow("double sign") << "--5" << false << 0.0;
        // A value past the range of a double is refused.
        QTest::newRow("out of range") << "1E999" << false << 0.0;
        QTest::newRow("non-ASCII digits") << QStringLiteral("\u0662\u0663") << false << 0.0;
    }

    void commaNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);

        const auto parsed = parseCommaNumber(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid) {
            QCOMPARE(*parsed, value);
            // The throwing form must give the same value as the parser for every valid row.
            QCOMPARE(toCommaNumber(text), value);
            return;
        }
        try {
            toCommaNumber(text);
            QFAIL("no error raised");
        } catch (const TellarinError &error) {
            // The message quotes the text exactly as given, blanks included.
            QCOMPARE(error.message(),
                     QStringLiteral("'%1' is not a valid floating point value").arg(text));
        }
    }

    // A process whose locale writes numbers with a comma, or with a point,
    // reads the temperature field the same way.
    void commaNumbersIgnoreTheLocale()
    {
        const QByteArray saved = std::setlocale(LC_ALL, nullptr);
        for (const char *name : {"de_DE.UTF-8", "en_US.UTF-8", "C"}) {
            if (!std::setlocale(LC_ALL, name))
                continue;
            const auto comma = parseCommaNumber(QStringLiteral("23,4"));
            const auto point = parseCommaNumber(QStringLiteral("23.4"));
            // Put back before the checks, so a failing check leaves the saved locale in place. A
            // locale setlocale refuses is skipped and changes nothing.
            std::setlocale(LC_ALL, saved.constData());
            QVERIFY2(comma && *comma == 23.4, name);
            QVERIFY2(!point, name);
        }
        std::setlocale(LC_ALL, saved.constData());
    }
};

QTEST_GUILESS_MAIN(TestSampleTexts)
#include "tst_sampletexts.moc"
