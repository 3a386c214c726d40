/*
 * Checks two things about the simulated module's ModuleDisplay. frame() must turn a reading into
 * the bytes the module sends, and ReadingFrame must parse those bytes back as the reading meant.
 * apply() must take commands that toWire encodes and ModuleCommandParser decodes, and report
 * whether each one changed the display.
 */
#include "commands/commands.h"
#include "commands/modulecommandparser.h"
#include "link/readingframe.h"
#include "moduledisplay.h"

#include <QTest>

namespace {

// What the module makes of the program's bytes.
bool applyWire(ModuleDisplay &display, const QString &command)
{
    ModuleCommandParser parser;
    bool changed = false;
    // One feed may yield several commands, and each is applied in order.
    for (const ModuleCommand &c : parser.feed(toWire(command)))
        changed = display.apply(c) || changed;
    return changed;
}

} // namespace

class TestModuleDisplay : public QObject
{
    Q_OBJECT

private slots:
    // The frames the module sends are read by the program as the readings meant.
    void framesReadBackAsTheReading_data()
    {
        QTest::addColumn<double>("temperature");
        QTest::addColumn<double>("humidity");
        QTest::addColumn<QString>("calibration"); // temperature and humidity offsets, or empty
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("temperatureField");
        QTest::addColumn<int>("temperatureMeter");
        QTest::addColumn<int>("humidityMeter");

        // 23.44 rounds to "23.4" and 56.2 to "56". The program shows the temperature with a comma,
        // as "23,4".
        QTest::newRow("a room") << 23.44 << 56.2 << "" << QByteArray("23.4 56") << "23,4" << 23
                                << 56;
        // 20.96 rounds to 21.0 and 44.5 rounds up to 45.
        QTest::newRow("rounding up to the next degree")
            << 20.96 << 44.5 << "" << QByteArray("21.0 45") << "21,0" << 21 << 45;
        // The temperature field stays four characters wide, padded with a leading space.
        QTest::newRow("below 10 keeps four characters")
            << 9.5 << 40.0 << "" << QByteArray(" 9.5 40") << " 9,5" << 9 << 40;
        QTest::newRow("below zero")
            << -5.3 << 45.0 << "" << QByteArray("-5.3 45") << "-5,3" << -5 << 45;
        QTest::newRow("dry air keeps two digits")
            << 21.0 << 7.0 << "" << QByteArray("21.0 07") << "21,0" << 21 << 7;
        // With offsets 5 and 3, 21 + 5 gives 26.0 and 45 + 3 gives 48.
        QTest::newRow("offsets added")
            << 21.0 << 45.0 << "5,3" << QByteArray("26.0 48") << "26,0" << 26 << 48;
        // Large offsets push both values past the frame's two digits, and they are held at 99.9
        // and 99.
        QTest::newRow("held at the ends of the form")
            << 21.0 << 45.0 << "999,99" << QByteArray("99.9 99") << "99,9" << 99 << 99;
    }

    void framesReadBackAsTheReading()
    {
        QFETCH(double, temperature);
        QFETCH(double, humidity);
        QFETCH(QString, calibration);
        QFETCH(QByteArray, frame);
        QFETCH(QString, temperatureField);
        QFETCH(int, temperatureMeter);
        QFETCH(int, humidityMeter);

        ModuleDisplay display;
        if (!calibration.isEmpty()) {
            const QStringList offsets = calibration.split(',');
            // The offsets go through the wire encoding so the parser and apply() are tested along
            // with frame().
            QVERIFY(applyWire(display, CalibrationCommand(offsets[0], offsets[1], "0")));
        }
        QCOMPARE(display.frame({temperature, humidity}), frame);

        const ReadingFrame read = ReadingFrame::parse(ReadingFrame::decode(frame));
        QVERIFY(read.carriesReading);
        QCOMPARE(read.temperatureText, temperatureField);
        // The humidity text is bytes 5 and 6, after the four temperature characters and a space.
        QCOMPARE(read.humidityText, QString::fromLatin1(frame.sliced(5, 2)));
        // The whole-number reading drops the tenths: 23.4 gives 23 and -5.3 gives -5.
        QCOMPARE(read.temperature, temperatureMeter);
        QCOMPARE(read.humidity, humidityMeter);
    }

    // One line per change: what leaves the display as it was prints nothing.
    void changesFollowTheCommands()
    {
        ModuleDisplay display;
        QVERIFY(applyWire(display, BrightnessLevelCommand(101)));
        // Sending the same level again changes nothing, so apply() reports false.
        QVERIFY(!applyWire(display, BrightnessLevelCommand(101)));
        QCOMPARE(display.brightness(), QStringLiteral("level 101"));
        QVERIFY(applyWire(display, BrightnessStepCommand(5)));
        QCOMPARE(display.brightness(), QStringLiteral("OFF"));

        QVERIFY(applyWire(display, TimeDateCommand("14:05:09", "070325", intervalText("10"))));
        QCOMPARE(display.describe(),
                 QStringLiteral("time 14:05:09, date 07.03.25 every 10 s | brightness OFF | "
                                "calibration temperature +0, humidity +0, clock -"));
        // The mode switched off: the time alone.
        QVERIFY(applyWire(display, TimeDateCommand("14:06:00", "070325", "000")));
        QCOMPARE(display.intervalSeconds(), 0);
        QVERIFY(display.describe().startsWith(QStringLiteral("time 14:06:00 | ")));

        // The third calibration field appears as the clock value.
        QVERIFY(applyWire(display, CalibrationCommand("5", "3", "120")));
        QVERIFY(display.describe().endsWith(
            QStringLiteral("calibration temperature +5, humidity +3, clock 120")));
        // Empty fields: no offsets.
        QVERIFY(applyWire(display, CalibrationCommand("", "", "")));
        QCOMPARE(display.temperatureOffset(), 0);
        QCOMPARE(display.humidityOffset(), 0);

        // A reset on this state reports no change.
        QVERIFY(!applyWire(display, ResetCommand()));
    }
};

QTEST_GUILESS_MAIN(TestModuleDisplay)
#include "tst_moduledisplay.moc"
