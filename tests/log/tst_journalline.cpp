/*
 * Checks JournalLine, the one-line CSV form of a Sample: its time with the UTC offset, its
 * temperature and its humidity. The write test builds Samples through at() and sample() and
 * compares fromSample(...).toBytes() with an expected line. It then parses that line without its
 * newline and checks that the result compares equal and keeps the wall clock, offset and humidity.
 * Other tables give parse() lines in foreign shapes that must come back in the written form, lines
 * it must refuse, and lines isHeader must or must not take. initTestCase first checks the named
 * zones, since every expected line depends on their offsets.
 */
#include "log/journalline.h"

#include <QTest>
#include <QTimeZone>

#include <optional>

namespace {

// Parses a UTC instant in ISO form and moves it into the named zone, so the instant stays fixed
// while the date, time and offset become that zone's wall clock; 09:00Z in Berlin in winter reads
// 10:00 with an offset of 3600 s.
QDateTime at(const char *zone, const char *utc)
{
    QDateTime time = QDateTime::fromString(QString::fromLatin1(utc), Qt::ISODate);
    return time.toTimeZone(QTimeZone(zone));
}

// Fields in Sample order: the time, the temperature text as the module showed it with a comma
// decimal, the parsed temperature or none, and the humidity.
Sample sample(const QDateTime &time, const QString &text, std::optional<double> temperature,
              int humidity)
{
    return Sample {time, text, temperature, humidity};
}

} // namespace

class TestJournalLine : public QObject
{
    Q_OBJECT

private slots:
    // Without these zones in the zone database, every row built from them would fail for that
    // reason rather than because of JournalLine; failing here names the missing zone.
    void initTestCase()
    {
        for (const char *zone : {"Europe/Berlin", "America/St_Johns", "America/New_York"})
            QVERIFY2(QTimeZone(zone).isValid(), zone);
    }

    void writesASampleAsOneLine_data()
    {
        QTest::addColumn<Sample>("sample");
        QTest::addColumn<QByteArray>("line");

        // Shared by the rows that vary only the temperature text, so their expected lines share
        // one time prefix.
        const QDateTime winter = at("Europe/Berlin", "2026-12-13T09:00:00Z");
        // The written form: time to the second with a ±hh:mm offset, the temperature with a dot in
        // place of the module's comma, the humidity, then a newline.
        QTest::newRow("winter in Berlin") << sample(winter, "21,5", 21.5, 44)
                                          << QByteArray("2026-12-13T10:00:00+01:00,21.5,44\n");
        QTest::newRow("summer in Berlin")
            << sample(at("Europe/Berlin", "2026-07-01T21:59:07Z"), "-5,3", -5.3, 100)
            << QByteArray("2026-07-01T23:59:07+02:00,-5.3,100\n");
        // The hour the clocks go back runs twice; the offset tells them apart.
        QTest::newRow("first 02:30 of the change")
            << sample(at("Europe/Berlin", "2026-10-25T00:30:00Z"), "18,0", 18.0, 50)
            << QByteArray("2026-10-25T02:30:00+02:00,18.0,50\n");
        // The same wall clock as the row above but one hour later in UTC; only +01:00 against
        // +02:00 separates the two lines.
        QTest::newRow("second 02:30 of the change")
            << sample(at("Europe/Berlin", "2026-10-25T01:30:00Z"), "18,0", 18.0, 50)
            << QByteArray("2026-10-25T02:30:00+01:00,18.0,50\n");
        // The -05:00 offset carries the instant back across midnight into the previous year, so
        // the date follows the zone as well as the time.
        QTest::newRow("negative offset")
            << sample(at("America/New_York", "2027-01-01T04:59:00Z"), "3,5", 3.5, 61)
            << QByteArray("2026-12-31T23:59:00-05:00,3.5,61\n");
        // 13:30Z less 3 h 30 min gives 10:00, and the offset is written with its minutes as
        // -03:30.
        QTest::newRow("negative half-hour offset")
            << sample(at("America/St_Johns", "2026-12-13T13:30:00Z"), "1,0", 1.0, 9)
            << QByteArray("2026-12-13T10:00:00-03:30,1.0,9\n");
        // A UTC time is written as +00:00, never as Z.
        QTest::newRow("UTC") << sample(
            QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9), QTimeZone::utc()), "20,1", 20.1, 40)
                             << QByteArray("2026-03-05T07:08:09+00:00,20.1,40\n");

        // The module's own digits are kept, blanks around them are not.
        QTest::newRow("trailing zero kept") << sample(winter, "23,0", 23.0, 44)
                                            << QByteArray("2026-12-13T10:00:00+01:00,23.0,44\n");
        // The blank after the text is dropped while the digits stay as they were.
        QTest::newRow("blank after one digit")
            << sample(winter, "9,5 ", 9.5, 0) << QByteArray("2026-12-13T10:00:00+01:00,9.5,0\n");
        // The sign and exponent are kept from the text, with only the comma turned into a dot; the
        // value is not rewritten as 15.
        QTest::newRow("sign and exponent") << sample(winter, "+1,5E1", 15.0, 44)
                                           << QByteArray("2026-12-13T10:00:00+01:00,+1.5E1,44\n");
        // With no temperature the field stays empty, whatever the text held.
        QTest::newRow("not a number") << sample(winter, "*HE", std::nullopt, 44)
                                      << QByteArray("2026-12-13T10:00:00+01:00,,44\n");
        QTest::newRow("empty text")
            << sample(winter, "", std::nullopt, 0) << QByteArray("2026-12-13T10:00:00+01:00,,0\n");
        // A number whose text was lost is written as the shortest text of it.
        QTest::newRow("number without its text")
            << sample(winter, "", 21.25, 44) << QByteArray("2026-12-13T10:00:00+01:00,21.25,44\n");
        // The text 20,0 does not match the stored 21.0, so the number wins and is written in its
        // shortest form, 21.
        QTest::newRow("text of another number")
            << sample(winter, "20,0", 21.0, 44) << QByteArray("2026-12-13T10:00:00+01:00,21,44\n");
    }

    void writesASampleAsOneLine()
    {
        QFETCH(Sample, sample);
        QFETCH(QByteArray, line);
        // fromSample yields nothing when no line can be built, as aSampleWithoutATimeIsNoLine
        // shows.
        const std::optional<JournalLine> written = JournalLine::fromSample(sample);
        QVERIFY(written);
        QCOMPARE(written->toBytes(), line);

        // What is written reads back as the same wall clock and offset.
        const std::optional<JournalLine> read = JournalLine::parse(line.chopped(1));
        QVERIFY(read);
        QCOMPARE(*read, *written);
        QCOMPARE(read->date(), sample.time.date());
        QCOMPARE(read->time(), sample.time.time());
        // The offset is kept in minutes while QDateTime gives seconds: -03:30 is -210 minutes,
        // which is -12600 s.
        QCOMPARE(read->offsetMinutes() * 60, sample.time.offsetFromUtc());
        QCOMPARE(read->humidity(), sample.humidity);
    }

    void aSampleWithoutATimeIsNoLine()
    {
        // A default QDateTime is invalid, so there is no instant to write in the time field.
        QVERIFY(!JournalLine::fromSample(Sample {QDateTime(), "21,5", 21.5, 44}));
    }

    void readsLinesOtherToolsWrite_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("asWritten");

        // Each row pairs a line as read, without a newline, with the bytes toBytes() must write
        // for it.
        QTest::newRow("own") << QByteArray("2026-12-13T10:00:00+01:00,21.5,44")
                             << QByteArray("2026-12-13T10:00:00+01:00,21.5,44\n");
        // The CR left over from a CR LF line end is dropped.
        QTest::newRow("CR LF") << QByteArray("2026-12-13T10:00:00+01:00,21.5,44\r")
                               << QByteArray("2026-12-13T10:00:00+01:00,21.5,44\n");
        QTest::newRow("quoted fields")
            << QByteArray("\"2026-12-13T10:00:00+01:00\",\"21.5\",\"44\"")
            << QByteArray("2026-12-13T10:00:00+01:00,21.5,44\n");
        // A blank in place of T and a Z for UTC are accepted on reading, but the line is written
        // back with T and +00:00.
        QTest::newRow("blank for T, Z for UTC")
            << QByteArray("2026-12-13 09:00:00Z,21.5,44")
            << QByteArray("2026-12-13T09:00:00+00:00,21.5,44\n");
        QTest::newRow("no temperature") << QByteArray("2026-12-13T10:00:00-03:30,,44")
                                        << QByteArray("2026-12-13T10:00:00-03:30,,44\n");
        // A leap day and an offset as wide as +14:00 are both accepted, and a humidity of -1
        // passes through unchanged.
        QTest::newRow("29 February") << QByteArray("2028-02-29T23:59:59+14:00,-0.5,-1")
                                     << QByteArray("2028-02-29T23:59:59+14:00,-0.5,-1\n");
    }

    void readsLinesOtherToolsWrite()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, asWritten);
        const std::optional<JournalLine> read = JournalLine::parse(line);
        QVERIFY(read);
        QCOMPARE(read->toBytes(), asWritten);
    }

    void refusesWhatIsNoSample_data()
    {
        QTest::addColumn<QByteArray>("line");

        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header") << QByteArray("time,temperature,humidity");
        // A torn line closed by the appender: its humidity was cut from 44.
        QTest::newRow("torn and closed") << QByteArray("2026-12-13T10:00:00+01:00,21.5,4\"");
        // Cut inside the time field, so the time no longer parses.
        QTest::newRow("torn in the time") << QByteArray("2026-12-13T10:0\"");
        QTest::newRow("torn after a comma") << QByteArray("2026-12-13T10:00:00+01:00,21.5,\"");
        QTest::newRow("two fields") << QByteArray("2026-12-13T10:00:00+01:00,21.5");
        QTest::newRow("four fields") << QByteArray("2026-12-13T10:00:00+01:00,21.5,44,1");
        // An offset must be present, must have two-digit hours, and must stay below 24 hours.
        QTest::newRow("no offset") << QByteArray("2026-12-13T10:00:00,21.5,44");
        QTest::newRow("short offset") << QByteArray("2026-12-13T10:00:00+1:00,21.5,44");
        QTest::newRow("offset of 24 hours") << QByteArray("2026-12-13T10:00:00+24:00,21.5,44");
        // Impossible calendar or clock values are refused: a 30th day in February, hour 24, second
        // 60 and year zero.
        QTest::newRow("30 February") << QByteArray("2026-02-30T10:00:00+01:00,21.5,44");
        QTest::newRow("hour 24") << QByteArray("2026-12-13T24:00:00+01:00,21.5,44");
        QTest::newRow("leap second") << QByteArray("2026-12-31T23:59:60+00:00,21.5,44");
        QTest::newRow("year 0") << QByteArray("0000-01-01T00:00:00+00:00,21.5,44");
        // The comma decimal is the module's display form and not the journal's; quoting it does
        // not make it a number.
        QTest::newRow("comma decimal") << QByteArray("2026-12-13T10:00:00+01:00,\"21,5\",44");
        QTest::newRow("two dots") << QByteArray("2026-12-13T10:00:00+01:00,21.5.1,44");
        QTest::newRow("word") << QByteArray("2026-12-13T10:00:00+01:00,warm,44");
        QTest::newRow("blank in number") << QByteArray("2026-12-13T10:00:00+01:00,21.5 ,44");
        QTest::newRow("no humidity") << QByteArray("2026-12-13T10:00:00+01:00,21.5,");
        QTest::newRow("humidity with a dot") << QByteArray("2026-12-13T10:00:00+01:00,21.5,4.5");
        // One more than the largest 32-bit int, so the humidity cannot overflow into another
        // value.
        QTest::newRow("humidity past int")
            << QByteArray("2026-12-13T10:00:00+01:00,21.5,2147483648");
        QTest::newRow("quote left open") << QByteArray("\"2026-12-13T10:00:00+01:00,21.5,44");
        QTest::newRow("text after a quote") << QByteArray("\"2026-12-13T10:00:00+01:00\"x,21.5,44");
        // Thirty-two digits are refused even though each one is valid, so the temperature field
        // has a length limit below that.
        QTest::newRow("temperature too long")
            << QByteArray("2026-12-13T10:00:00+01:00,") + QByteArray(32, '1') + ",44";
    }

    void refusesWhatIsNoSample()
    {
        QFETCH(QByteArray, line);
        QVERIFY(!JournalLine::parse(line));
    }

    void knowsTheHeader_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("header");
        QTest::newRow("own") << QByteArray("time,temperature,humidity") << true;
        QTest::newRow("CR LF") << QByteArray("time,temperature,humidity\r") << true;
        QTest::newRow("quoted") << QByteArray("\"time\",\"temperature\",\"humidity\"") << true;
        // The header match is case sensitive.
        QTest::newRow("other words") << QByteArray("Time,temperature,humidity") << false;
        QTest::newRow("a sample") << QByteArray("2026-12-13T10:00:00+01:00,21.5,44") << false;
    }

    void knowsTheHeader()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, header);
        QCOMPARE(JournalLine::isHeader(line), header);
        // Header carries the newline it is written with, so isHeader is tried on it with that
        // newline cut off.
        QVERIFY(JournalLine::Header.endsWith('\n'));
        QVERIFY(JournalLine::isHeader(JournalLine::Header.chopped(1)));
    }

    void givesTheTemperatureAsTheFieldShowedIt()
    {
        const auto line = JournalLine::parse("2026-12-13T10:00:00+01:00,-5.30,44");
        QVERIFY(line);
        // temperatureText turns the field's dot back into the module's comma and keeps its digits,
        // the trailing zero included.
        QCOMPARE(line->temperatureText(), QStringLiteral("-5,30"));
    }
};

QTEST_GUILESS_MAIN(TestJournalLine)
#include "tst_journalline.moc"
