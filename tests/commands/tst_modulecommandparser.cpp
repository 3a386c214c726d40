/*
 * Checks ModuleCommandParser, which reads the bytes the program sends back into ModuleCommand
 * values. The builders' output and hand-made streams are fed to it. The helpers in the anonymous
 * namespace build expected commands field by field, and describe turns a list into one text line
 * per item so QCOMPARE shows a whole stream. feed takes one read and returns the commands that
 * read completes, keeping an unfinished tail in pending. Bytes that form no command come back as
 * Kind::Junk items holding those bytes.
 */
#include "commands/commands.h"
#include "commands/modulecommandparser.h"

#include <QTest>

namespace {

using Kind = ModuleCommand::Kind;

// Sets only kind and number, leaving every other field as a default-constructed ModuleCommand has
// it.
ModuleCommand step(int digit)
{
    ModuleCommand c;
    c.kind = Kind::BrightnessStep;
    c.number = digit;
    return c;
}

ModuleCommand level(int value)
{
    ModuleCommand c;
    c.kind = Kind::BrightnessLevel;
    c.number = value;
    return c;
}

ModuleCommand timeSet(const QByteArray &time)
{
    ModuleCommand c;
    c.kind = Kind::TimeSet;
    c.time = time;
    return c;
}

// Time, date and interval are raw bytes, so the expectation is the exact text the command carries,
// e.g. "010" for an interval built from 10.
ModuleCommand timeDate(const QByteArray &time, const QByteArray &date, const QByteArray &interval)
{
    ModuleCommand c;
    c.kind = Kind::TimeDate;
    c.time = time;
    c.date = date;
    c.interval = interval;
    return c;
}

ModuleCommand reset()
{
    ModuleCommand c;
    c.kind = Kind::Reset;
    return c;
}

ModuleCommand calibration(const QByteArray &temperature, const QByteArray &humidity,
                          const QByteArray &clock)
{
    ModuleCommand c;
    c.kind = Kind::Calibration;
    c.temperatureOffset = temperature;
    c.humidityOffset = humidity;
    c.clockCalibration = clock;
    return c;
}

// One line per item, so a failing comparison shows the whole stream.
QStringList describe(const QList<ModuleCommand> &commands)
{
    QStringList lines;
    for (const ModuleCommand &c : commands) {
        // The name is picked by int(c.kind), so the order of this list has to match the enumerator
        // order of ModuleCommand::Kind.
        static const char *const names[]
            = {"step", "level", "time", "time+date", "reset", "calibration", "junk"};
        // Every field goes into the line, with the source bytes last as spaced hex, so two
        // commands that differ anywhere, even only in their bytes, compare unequal.
        lines << QStringLiteral("%1 %2 [%3|%4|%5|%6|%7|%8] %9")
                     .arg(QLatin1String(names[int(c.kind)]))
                     .arg(c.number)
                     .arg(QString::fromLatin1(c.time), QString::fromLatin1(c.date),
                          QString::fromLatin1(c.interval), QString::fromLatin1(c.temperatureOffset),
                          QString::fromLatin1(c.humidityOffset),
                          QString::fromLatin1(c.clockCalibration))
                     .arg(QString::fromLatin1(c.bytes.toHex(' ')));
    }
    return lines;
}

// Collects, in order, everything each read completes; a tail still unfinished after the last read
// stays in the parser and is not returned.
QList<ModuleCommand> feedAll(ModuleCommandParser &parser, const QList<QByteArray> &reads)
{
    QList<ModuleCommand> out;
    for (const QByteArray &read : reads)
        out += parser.feed(read);
    return out;
}

} // namespace

class TestModuleCommandParser : public QObject
{
    Q_OBJECT

private slots:
    // Whatever the program composes, the module reads back field for field.
    void readsEveryCommandTheProgramSends_data()
    {
        QTest::addColumn<QString>("composed");
        QTest::addColumn<ModuleCommand>("expected");

        // Steps 1 to 5, and levels on both sides of the two-to-three-digit boundary including 101,
        // must parse back to the number they were built from.
        for (int digit = 1; digit <= 5; ++digit)
            QTest::addRow("step %d", digit) << BrightnessStepCommand(digit) << step(digit);
        for (int value : {51, 75, 99, 100, 101})
            QTest::addRow("level %d", value) << BrightnessLevelCommand(value) << level(value);
        QTest::newRow("time set") << TimeSetCommand(QStringLiteral("14:05:09"))
                                  << timeSet("14:05:09");
        QTest::newRow("time set, 12-hour format")
            << TimeSetCommand(QStringLiteral("2:05:09 PM")) << timeSet("2:05:09 PM");
        QTest::newRow("time set, empty time") << TimeSetCommand(QString()) << timeSet("");
        QTest::newRow("time and date")
            << TimeDateCommand(QStringLiteral("14:05:09"), QStringLiteral("070325"),
                               intervalText(QStringLiteral("10")))
            << timeDate("14:05:09", "070325", "010");
        QTest::newRow("time and date, one-digit interval") << TimeDateCommand(
            QStringLiteral("23:59:59"), QStringLiteral("311299"), intervalText(QStringLiteral("5")))
                                                           << timeDate("23:59:59", "311299", "005");
        QTest::newRow("time and date, mode off") << TimeDateCommand(
            QStringLiteral("00:00:00"), QStringLiteral("010100"), QStringLiteral("000"))
                                                 << timeDate("00:00:00", "010100", "000");
        QTest::newRow("time and date, 12-hour format")
            << TimeDateCommand(QStringLiteral("12:00:00 AM"), QStringLiteral("150626"),
                               intervalText(QStringLiteral("120")))
            << timeDate("12:00:00 AM", "150626", "120");
        // An interval field of no or more than three characters gives no interval digits.
        QTest::newRow("time and date, no interval") << TimeDateCommand(
            QStringLiteral("14:05:09"), QStringLiteral("070325"), intervalText(QString()))
                                                    << timeDate("14:05:09", "070325", "");
        QTest::newRow("time and date, 12-hour format, no interval")
            << TimeDateCommand(QStringLiteral("2:05:09 PM"), QStringLiteral("070325"),
                               intervalText(QStringLiteral("1000")))
            << timeDate("2:05:09 PM", "070325", "");
        QTest::newRow("reset") << ResetCommand() << reset();
        QTest::newRow("calibration")
            << CalibrationCommand(QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("120"))
            << calibration("5", "3", "120");
        QTest::newRow("calibration, empty fields")
            << CalibrationCommand(QString(), QString(), QString()) << calibration("", "", "");
        // A seven-character clock field is read back whole.
        QTest::newRow("calibration, long clock field") << CalibrationCommand(
            QStringLiteral("999"), QStringLiteral("0"), QStringLiteral("1234567"))
                                                       << calibration("999", "0", "1234567");
    }

    void readsEveryCommandTheProgramSends()
    {
        QFETCH(QString, composed);
        QFETCH(ModuleCommand, expected);
        const QByteArray wire = toWire(composed);
        // The parser records the exact bytes of each command, so the expectation takes them from
        // the wire form.
        expected.bytes = wire;

        // Sent twice in one read, both copies come out whole.
        ModuleCommandParser together;
        // Feeding two copies at once checks that the parser ends the first command at its bar and
        // starts the second right after it, leaving nothing pending.
        QCOMPARE(describe(together.feed(wire + wire)), describe({expected, expected}));
        QVERIFY(together.pending().isEmpty());

        // Byte by byte, the command completes with its last byte and not before.
        ModuleCommandParser trickle;
        // Every byte but the last is fed alone and must return nothing; the failure message gives
        // the offset at which a command came out too early.
        for (qsizetype at = 0; at + 1 < wire.size(); ++at)
            QVERIFY2(trickle.feed(wire.mid(at, 1)).isEmpty(), qPrintable(QString::number(at)));
        QCOMPARE(describe(trickle.feed(wire.last(1))), describe({expected}));
    }

    // Reads as the link delivers them: several commands in one, one over two, junk between.
    void readsAStream_data()
    {
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<QStringList>("expected");

        // with attaches the bytes the parser should record to an expected command. junk is a
        // default-constructed ModuleCommand carrying only bytes, which these expectations treat as
        // a junk item.
        auto with = [](ModuleCommand c, const QByteArray &bytes) {
            c.bytes = bytes;
            return c;
        };
        auto junk = [](const QByteArray &bytes) {
            ModuleCommand c;
            c.bytes = bytes;
            return c;
        };
        const QByteArray lvl = "675********|";
        const QByteArray time = "714:05:09|";

        QTest::newRow("two commands in one read")
            << QList<QByteArray> {lvl + "8|"}
            << describe({with(level(75), lvl), with(reset(), "8|")});
        QTest::newRow("a command split over two reads")
            << QList<QByteArray> {"714:0", "5:09|"} << describe({with(timeSet("14:05:09"), time)});
        // The level is split after its fifth byte, and the calibration's first byte arrives with
        // the level's tail, so a partial command has to be carried across reads.
        QTest::newRow("the end of one and the start of the next")
            << QList<QByteArray> {lvl.first(5), lvl.sliced(5) + "9", "5*3*120*|"}
            << describe({with(level(75), lvl), with(calibration("5", "3", "120"), "95*3*120*|")});
        // The explicit length of 6 keeps the NUL and 0xFF in the read. The four bytes between the
        // reset and the level come out as one junk item, not one item per byte.
        QTest::newRow("junk between commands")
            << QList<QByteArray> {QByteArray("8|xy\x00\xff", 6) + lvl}
            << describe(
                   {with(reset(), "8|"), junk(QByteArray("xy\x00\xff", 4)), with(level(75), lvl)});
        // A level with letters for digits is junk up to and including its bar, and reading resumes
        // with the next byte.
        QTest::newRow("a broken command is junk, the next one is read")
            << QList<QByteArray> {"6ab|" + time}
            << describe({junk("6ab|"), with(timeSet("14:05:09"), time)});
        // A step needs its full padding. With five padding bytes, the whole thing, bar included,
        // is junk, and the reset after it is still read.
        QTest::newRow("a step with too few stars")
            << QList<QByteArray> {"5*****|8|"} << describe({junk("5*****|"), with(reset(), "8|")});
        // Four digits are refused even though three-digit levels such as 100 and 101 are accepted.
        QTest::newRow("a level of four digits")
            << QList<QByteArray> {"61000********|"} << describe({junk("61000********|")});
        QTest::newRow("a control character inside a time")
            << QList<QByteArray> {"714:05\n09|8|"}
            << describe({junk("714:05\n09|"), with(reset(), "8|")});
        QTest::newRow("a calibration with two fields")
            << QList<QByteArray> {"95*3*|"} << describe({junk("95*3*|")});
        // The byte after a reset's digit must be its bar; otherwise both bytes are junk, and the
        // next read starts fresh.
        QTest::newRow("a reset not ended by its bar")
            << QList<QByteArray> {"8x", "8|"} << describe({junk("8x"), with(reset(), "8|")});
        // With no bar in reach, the 71 bytes before the real time command come out as a single
        // junk item, and the time command after them is still found.
        QTest::newRow("a time that never ends gives way after the longest command")
            << QList<QByteArray> {"7" + QByteArray(70, 'a') + time}
            << describe({junk("7" + QByteArray(70, 'a')), with(timeSet("14:05:09"), time)});
    }

    void readsAStream()
    {
        QFETCH(QList<QByteArray>, reads);
        QFETCH(QStringList, expected);
        ModuleCommandParser parser;
        QCOMPARE(describe(feedAll(parser, reads)), expected);
        QVERIFY(parser.pending().isEmpty());
    }

    // A peer that never sends a "|" costs the module a bounded buffer, and
    // every byte it sent is accounted for as junk.
    void holdsBackABoundedAmount()
    {
        ModuleCommandParser parser;
        qsizetype junkBytes = 0;
        const QByteArray chunk = QByteArray(4096, '7');
        // Each of 256 reads brings 4096 bytes of '7', 1 MiB in all. Every item returned must be
        // junk, and pending must stay below MaxCommandLength after each read.
        for (int read = 0; read < 256; ++read) {
            for (const ModuleCommand &c : parser.feed(chunk)) {
                QCOMPARE(c.kind, Kind::Junk);
                junkBytes += c.bytes.size();
            }
            QVERIFY(parser.pending().size() < ModuleCommandParser::MaxCommandLength);
        }
        // Junk plus the held-back tail accounts for every byte fed, so none is dropped unreported.
        QCOMPARE(junkBytes + parser.pending().size(), 256 * 4096);
        QCOMPARE(describe(parser.feed("|")).size(), 1); // the held-back start, ended at last
    }
};

QTEST_GUILESS_MAIN(TestModuleCommandParser)
#include "tst_modulecommandparser.moc"
