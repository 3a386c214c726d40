/*
 * Checks TimeFormat, which holds a strftime-style time pattern and date pattern, formatting a
 * QTime with longTime and a QDate with shortDate. A default object uses the C locale's patterns,
 * and fromLocale takes both patterns from the process locale. The formatting tests set the process
 * locale to C inside a LocaleGuard, so names and AM/PM come out the same on any machine. The saved
 * locale returns when the test leaves, even early from a failing check or a skip.
 */
#include "base/timeformat.h"

#include <QTest>

#include <clocale>

namespace {

// Puts the process locale back when a test ends, however it ends.
class LocaleGuard
{
public:
    LocaleGuard()
        : m_saved(std::setlocale(LC_ALL, nullptr))
    {
    }
    ~LocaleGuard() { std::setlocale(LC_ALL, m_saved.constData()); }

private:
    // A copy of the locale name, since the text setlocale returns may be overwritten by its next
    // call.
    QByteArray m_saved;
};

} // namespace

class TestTimeFormat : public QObject
{
    Q_OBJECT

private slots:
    void times_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");

        QTest::newRow("24 hours") << "%H:%M:%S" << QTime(14, 5, 9) << "14:05:09";
        QTest::newRow("midnight") << "%H:%M:%S" << QTime(0, 0, 0) << "00:00:00";
        QTest::newRow("12 hours, morning") << "%I:%M:%S %p" << QTime(10, 0, 0) << "10:00:00 AM";
        QTest::newRow("12 hours, evening") << "%I:%M:%S %p" << QTime(21, 15, 0) << "09:15:00 PM";
        // "%-H" drops the leading zero of the hour.
        QTest::newRow("one-digit hour") << "%-H:%M:%S" << QTime(9, 0, 0) << "9:00:00";
        QTest::newRow("other separator") << "%H.%M.%S" << QTime(14, 0, 0) << "14.00.00";
        // Literal characters outside ASCII pass through unchanged between the fields.
        QTest::newRow("non-ASCII literal") << QStringLiteral("%H\u6642%M\u5206") << QTime(7, 30, 0)
                                           << QStringLiteral("07\u664230\u5206");
        // An empty pattern and an invalid QTime both give an empty text.
        QTest::newRow("empty pattern") << "" << QTime(7, 30, 0) << "";
        QTest::newRow("invalid time") << "%H:%M:%S" << QTime() << "";
    }

    void times()
    {
        QFETCH(QString, pattern);
        QFETCH(QTime, time);
        QFETCH(QString, text);
        LocaleGuard guard;
        std::setlocale(LC_ALL, "C");
        QCOMPARE(TimeFormat(pattern).longTime(time), text);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");

        QTest::newRow("C locale default") << "%m/%d/%y" << QDate(2024, 3, 5) << "03/05/24";
        QTest::newRow("day first, full year") << "%d/%m/%Y" << QDate(2024, 3, 5) << "05/03/2024";
        QTest::newRow("weekday and month name")
            << "%a %d %b %Y" << QDate(2024, 3, 5) << "Tue 05 Mar 2024";
        // 2024 is a leap year, so 31 December is day 366.
        QTest::newRow("day of year") << "%j" << QDate(2024, 12, 31) << "366";
        QTest::newRow("invalid date") << "%d/%m/%Y" << QDate() << "";
    }

    void dates()
    {
        QFETCH(QString, pattern);
        QFETCH(QDate, date);
        QFETCH(QString, text);
        LocaleGuard guard;
        std::setlocale(LC_ALL, "C");
        // The "%H" time pattern only fills the constructor; shortDate formats with the second
        // argument.
        QCOMPARE(TimeFormat(QStringLiteral("%H"), pattern).shortDate(date), text);
    }

    void defaultsAreTheCLocale()
    {
        const TimeFormat format;
        QCOMPARE(format.timePattern(), QStringLiteral("%H:%M:%S"));
        QCOMPARE(format.datePattern(), QStringLiteral("%m/%d/%y"));
    }

    void fromLocale_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QByteArray>("ctype");
        QTest::addColumn<QString>("timePattern");
        QTest::addColumn<QString>("datePattern");
        QTest::addColumn<QString>("timeText");
        QTest::addColumn<QString>("monthName");

        // ctype: an LC_CTYPE set apart from LC_TIME, of another charset.
        QTest::newRow("C.UTF-8") << QByteArray("C.UTF-8") << QByteArray() << "%H:%M:%S"
                                 << "%m/%d/%y"
                                 << "10:00:00"
                                 << "March";
        // Besides the two patterns, each row expects the text for 10:00 and the name of March.
        // en_US takes "%r", which writes the 12-hour time with AM.
        QTest::newRow("en_US") << QByteArray("en_US.UTF-8") << QByteArray() << "%r"
                               << "%m/%d/%Y"
                               << "10:00:00 AM"
                               << "March";
        QTest::newRow("de_DE") << QByteArray("de_DE.UTF-8") << QByteArray() << "%T"
                               << "%d.%m.%Y"
                               << "10:00:00" << QStringLiteral("M\u00E4rz");
        // Under the Latin-1 charset the month name must still read "März" once it is a QString.
        QTest::newRow("de_DE Latin-1") << QByteArray("de_DE.ISO-8859-1") << QByteArray() << "%T"
                                       << "%d.%m.%Y"
                                       << "10:00:00" << QStringLiteral("M\u00E4rz");
        // LC_CTYPE is set to UTF-8 while LC_TIME stays Latin-1, and the month name is still
        // expected intact.
        QTest::newRow("de_DE Latin-1 under a UTF-8 LC_CTYPE")
            << QByteArray("de_DE.ISO-8859-1") << QByteArray("C.UTF-8") << "%T"
            << "%d.%m.%Y"
            << "10:00:00" << QStringLiteral("M\u00E4rz");
    }

    void fromLocale()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QByteArray, ctype);
        QFETCH(QString, monthName);
        LocaleGuard guard;
        // Rows whose locale is not installed are skipped rather than failed.
        if (!std::setlocale(LC_ALL, locale.constData()))
            QSKIP("locale not installed on this machine");
        if (!ctype.isEmpty())
            QVERIFY(std::setlocale(LC_CTYPE, ctype.constData()));

        const TimeFormat format = TimeFormat::fromLocale();
        QTEST(format.timePattern(), "timePattern");
        QTEST(format.datePattern(), "datePattern");
        QTEST(format.longTime(QTime(10, 0, 0)), "timeText");
        // The locale's time pattern paired with "%B" makes shortDate give the month's full name in
        // that locale.
        QCOMPARE(
            TimeFormat(format.timePattern(), QStringLiteral("%B")).shortDate(QDate(2024, 3, 5)),
            monthName);
    }
};

QTEST_GUILESS_MAIN(TestTimeFormat)
#include "tst_timeformat.moc"
