/*
 * Drives ClockStation's once-per-second tick through a ProgramFixture with a fake clock and
 * message sink, and FakeClockModule servers standing in for the module. A tick fills the time and
 * date fields. At the full hour it sends the time-set and time-and-date commands, each twice. When
 * it samples, it adds a row to the station's log grid and a point to each chart at the minute
 * counter. Further tests cover the time-and-date box commands, the interval field's typing rules,
 * the wrap after 60 samples, a failed reading and clearing one station's log. `tickAt` must set
 * the clock before the tick so the tick reads the new time.
 */
#include "base/errordisplay.h"
#include "commands/commands.h"
#include "fakeclockmodule.h"
#include "log/loggrid.h"
#include "log/logwindow.h"
#include "programfixture.h"
#include "sampling/dialmeter.h"
#include "sampling/stationchart.h"
#include "sampling/zoombar.h"
#include "stationlink.h"
#include "testloopback.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

QHostAddress moduleAddress(int n)
{
    // Offsetting by 40 gives each number from 1 upward a module address of its own within this
    // block.
    return testLoopback(0, 40 + n);
}

// Takes the first four columns of a row, which `oneTick` shows to be date, time, temperature and
// humidity.
QStringList logRow(const LogGrid &grid, int row)
{
    QStringList cells;
    for (int column = 0; column < 4; ++column)
        cells << grid.Cells(column, row);
    return cells;
}

} // namespace

class TestClockStationTick : public QObject
{
    Q_OBJECT

    void connect(ProgramFixture &f, FakeClockModule &module, int number)
    {
        // Clearing after the connect means later comparisons see only the bytes that the test's
        // own actions cause.
        connectStation(f, module, number);
        module.clearReceived();
    }

    // As the tick timer runs it: an error ends the tick and is shown.
    void tickAt(ProgramFixture &f, ClockStation &s, const QTime &time)
    {
        f.clock.instant.setTime(time);
        // The tick runs inside runAction, so an error it raises ends the tick and lands in the
        // fixture's messages instead of escaping the test.
        runAction(f.messages, [&] { s.sampler().tick(); });
    }

private slots:
    void oneTick_data()
    {
        // Rows cover a full hour in 24-hour and 12-hour patterns, which both send and sample, and
        // a time one second past a minute, which does neither.
        QTest::addColumn<QString>("timePattern");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("timeText");
        QTest::addColumn<bool>("topOfHour");
        QTest::addColumn<bool>("sample");

        const QString h24 = QStringLiteral("%H:%M:%S");
        QTest::newRow("full hour") << h24 << QTime(14, 0, 0) << "14:00:00" << true << true;
        QTest::newRow("other second") << h24 << QTime(14, 37, 1) << "14:37:01" << false << false;
        // In the 12-hour pattern the AM suffix is part of the time text and so of the commands
        // built from it.
        QTest::newRow("12-hour locale")
            << QStringLiteral("%I:%M:%S %p") << QTime(10, 0, 0) << "10:00:00 AM" << true << true;
    }

    void oneTick()
    {
        QFETCH(QString, timePattern);
        QFETCH(QTime, time);
        QFETCH(QString, timeText);
        QFETCH(bool, topOfHour);
        QFETCH(bool, sample);

        ProgramFixture f(TimeFormat(timePattern, QStringLiteral("%d/%m/%Y")));
        // The date 5 March 2024 becomes the six-character date text 050324, day, month and year of
        // century.
        f.clock.instant = QDateTime(QDate(2024, 3, 5), time);
        f.start();
        // The counter persists across data rows, so each row's module listens on an address no
        // earlier row used.
        static int address = 0;
        FakeClockModule module(moduleAddress(++address));
        connect(f, module, 1);
        ClockStation &s = f.station(1);
        // The tick may only run once the frame has reached the meters, so it has a reading to
        // sample.
        module.send("23.4 56");
        QTRY_COMPARE(s.humidityMeter()->position(), 56);

        s.sampler().tick();
        QCOMPARE(s.timeField()->text(), timeText);
        QCOMPARE(s.sampler().dateText(), QStringLiteral("050324"));

        QByteArray expected;
        if (topOfHour)
            expected = twice(TimeSetCommand(timeText))
                + twice(TimeDateCommand(timeText, "050324", "000"));
        // For the row that expects nothing, QTRY_COMPARE on an empty array would pass at once, so
        // this pause first lets any stray command arrive.
        QTest::qWait(30);
        QTRY_COMPARE(module.received(), expected);
        QCOMPARE(s.lastTimeDateCommand(),
                 topOfHour ? TimeDateCommand(timeText, "050324", "000") : QString());

        const LogGrid &grid = *f.program->logWindow(1).grid();
        QCOMPARE(s.minuteCounter(), sample ? 1 : 0);
        // The grid holds a header row and one blank row after the last logged one: 2 rows when
        // empty, 3 after one sample.
        QCOMPARE(grid.RowCount(), sample ? 3 : 2);
        QCOMPARE(s.temperatureChart()->pointCount(), sample ? 1 : 0);
        if (sample) {
            // The log writes the date as day.month.year and the temperature with a decimal comma.
            QCOMPARE(logRow(grid, 1), (QStringList {"05.03.2024", timeText, "23,4", "56"}));
            // The x value is the minute counter, 1 after the first sample; temperature points are
            // red and humidity points green.
            QCOMPARE(s.temperatureChart()->point(0), QPointF(1, 23.4));
            QCOMPARE(s.temperatureChart()->pointColour(0), QColor(255, 0, 0));
            QCOMPARE(s.humidityChart()->point(0), QPointF(1, 56));
            QCOMPARE(s.humidityChart()->pointColour(0), QColor(0, 128, 0));
            QCOMPARE(s.nextLogRow(), 2);
        }
        QVERIFY(f.messages.shown.isEmpty());
    }

    void fullHourOrderAndDisconnectedStation()
    {
        ProgramFixture f;
        f.clock.instant = QDateTime(QDate(2099, 12, 31), QTime(23, 0, 0));
        f.start();
        ClockStation &s = f.station(2);
        s.connectButton()->click(); // host 0.0.0.0 with nothing listening: the tick runs anyway
        s.sampler().tick();
        // At the full hour a station that is not connected says so, even with the box clear.
        QCOMPARE(f.messages.takeAll(), QStringList {"message: Not connected"});
        QCOMPARE(s.sampler().dateText(), QStringLiteral("311299"));
        QCOMPARE(f.program->logWindow(2).grid()->Cells(0, 1), QStringLiteral("31.12.2099"));
        // At the full hour the command is composed, with the date 311299 for 31 December 2099,
        // even though it cannot be sent.
        QCOMPARE(s.lastTimeDateCommand(), TimeDateCommand("23:00:00", "311299", "000"));
    }

    void timeAndDateBox()
    {
        ProgramFixture f;
        f.clock.instant = QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9));
        f.start();
        FakeClockModule module(moduleAddress(20));
        connect(f, module, 1);
        ClockStation &s = f.station(1);
        s.sampler().tick(); // time and date fields follow the clock

        s.timeDateCheckBox()->click();
        QVERIFY(s.timeDateCheckBox()->isChecked());
        // "7", the 8-character time, the 6-character date, interval "010" for the default 10
        // seconds, and "|" make 19 bytes; sent twice that is 38.
        QTRY_COMPARE(module.received(), twice("714:05:09070325010|"));
        QCOMPARE(module.received().size(), 38);

        module.clearReceived();
        s.timeDateCheckBox()->click();
        // Unchecking sends the same command with interval "000".
        QTRY_COMPARE(module.received(), twice("714:05:09070325000|"));

        module.clearReceived();
        s.timeSetButton()->click();
        // The time-set command alone is "7", the time and "|".
        QTRY_COMPARE(module.received(), twice("714:05:09|"));
        QVERIFY(f.messages.shown.isEmpty());

        // The interval text follows the field's length.
        module.clearReceived();
        s.setIntervalText("7");
        QCOMPARE(s.intervalField()->text(), QStringLiteral("7"));
        s.timeDateCheckBox()->click();
        // An interval of 7 is padded to three digits, "007".
        QTRY_COMPARE(module.received(), twice("714:05:09070325007|"));
    }

    void firstCommandBeforeAnyTickCarriesTheDate()
    {
        ProgramFixture f;
        f.clock.instant = QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9));
        f.start();
        FakeClockModule module(moduleAddress(23));
        connect(f, module, 1);
        ClockStation &s = f.station(1);
        // With the timer stopped, the command must still take its time and date from the clock,
        // here 070325.
        s.tickTimer()->stop(); // no tick may fill the fields first

        s.timeDateCheckBox()->click();
        QTRY_COMPARE(module.received(), twice("714:05:09070325010|"));
    }

    void timeAndDateBoxNotConnected()
    {
        ProgramFixture f;
        f.start();
        // On each station the box refuses to stay checked without a link, shows one message, and
        // still composes an unchecked command with the start-up date 050324.
        for (int n : {1, 2}) {
            ClockStation &s = f.station(n);
            s.timeDateCheckBox()->click();
            QVERIFY(!s.timeDateCheckBox()->isChecked());
            QCOMPARE(f.messages.takeAll(), QStringList {"message: Not connected"});
            // Composed all the same, before any tick, with the date of start-up.
            QCOMPARE(s.lastTimeDateCommand(),
                     QStringLiteral("7") + s.timeField()->text() + "050324000|");
        }
    }

    void disconnectUnchecksOnlyStationOne()
    {
        ProgramFixture f;
        f.start();
        FakeClockModule module1(moduleAddress(21));
        FakeClockModule module2(moduleAddress(22));
        connect(f, module1, 1);
        connect(f, module2, 2);
        for (int n : {1, 2})
            f.station(n).timeDateCheckBox()->click();
        // 19 bytes per command, sent twice.
        QVERIFY(module1.waitForReceived(2 * 19)); // "7", time, date, "010|"
        module1.clearReceived();

        // Clicking connect on a connected station disconnects it; station 1 then clears its box
        // and composes a "000" command but sends nothing.
        f.station(1).connectButton()->click();
        QVERIFY(!f.station(1).timeDateCheckBox()->isChecked());
        QCOMPARE(f.messages.takeAll(), QStringList {"message: Not connected"});
        QVERIFY(f.station(1).lastTimeDateCommand().endsWith("000|"));
        QTest::qWait(30);
        QVERIFY(module1.received().isEmpty());

        // Station 2's disconnect leaves its box checked and shows no message.
        f.station(2).connectButton()->click();
        QVERIFY(f.station(2).timeDateCheckBox()->isChecked());
        QVERIFY(f.messages.shown.isEmpty());
    }

    void intervalRulesWhileTyping()
    {
        ProgramFixture f;
        f.start();
        ClockStation &one = f.station(1);
        ClockStation &two = f.station(2);

        // Deleting the text: station 1 makes it 5, station 2 reports it.
        one.intervalField()->selectAll();
        // Station 1 replaces an empty field with 5 and stores it as "Seconds 1".
        QTest::keyClick(one.intervalField(), Qt::Key_Backspace);
        QCOMPARE(one.intervalField()->text(), QStringLiteral("5"));
        QCOMPARE(f.read("Seconds 1"), QStringLiteral("5"));

        two.intervalField()->selectAll();
        QTest::keyClick(two.intervalField(), Qt::Key_Backspace);
        // Station 2 keeps the empty text, reports the error, and leaves the stored setting at its
        // earlier 10.
        QCOMPARE(two.intervalField()->text(), QString());
        QCOMPARE(f.messages.takeAll(), QStringList {"error: '' is not a valid integer value."});
        QCOMPARE(f.read("Seconds 2"), QStringLiteral("10"));

        // A first digit below 5 becomes 5 at once; the second digit is typed after it.
        QTest::keyClicks(two.intervalField(), "3");
        QCOMPARE(two.intervalField()->text(), QStringLiteral("5"));
        QTest::keyClicks(two.intervalField(), "0");
        QCOMPARE(two.intervalField()->text(), QStringLiteral("50"));
        QCOMPARE(f.read("Seconds 2"), QStringLiteral("50"));
        // Only digits, at most two, can be typed.
        QTest::keyClicks(two.intervalField(), "7a");
        QCOMPARE(two.intervalField()->text(), QStringLiteral("50"));
    }

    void sixtySamplesWrapTheCharts()
    {
        ProgramFixture f;
        f.clock.instant = QDateTime(QDate(2024, 3, 5), QTime(10, 0, 30));
        f.start();
        ClockStation &s = f.station(1);
        // One sample at the start of each of 59 minutes brings the counter and each chart to 59.
        for (int minute = 1; minute <= 59; ++minute)
            tickAt(f, s, QTime(10, minute, 0));
        QCOMPARE(s.minuteCounter(), 59);
        QCOMPARE(s.temperatureChart()->pointCount(), 59);

        // The 60th sample resets the counter to 0 and empties both charts, while the log keeps all
        // 60 rows plus header and blank row, 62 in all.
        tickAt(f, s, QTime(11, 0, 0)); // the 60th empties both charts in the same tick
        QCOMPARE(s.minuteCounter(), 0);
        QCOMPARE(s.temperatureChart()->pointCount(), 0);
        QCOMPARE(s.humidityChart()->pointCount(), 0);
        QCOMPARE(f.program->logWindow(1).grid()->RowCount(), 62);

        tickAt(f, s, QTime(11, 1, 0));
        // After the wrap the next sample lands at x = 1 again.
        QCOMPARE(s.temperatureChart()->point(0).x(), 1.0);

        // Clear buttons and a disconnect leave the counter alone.
        tickAt(f, s, QTime(11, 2, 0));
        s.clearTemperatureButton()->click();
        s.clearHumidityButton()->click();
        QCOMPARE(s.temperatureChart()->pointCount(), 0);
        tickAt(f, s, QTime(11, 3, 0));
        // Clearing the charts keeps the counter, so the sample after 11:02's second sample is
        // plotted at x = 3.
        QCOMPARE(s.temperatureChart()->point(0).x(), 3.0);

        // The zoom moved to the current counter wraps on the next tick, sample or not.
        s.temperatureZoomBar()->setValue(3);
        // Setting 3 reads back as 60, so the bar does not go below 60 here; 61 and 100 reach only
        // their own chart's bottom axis.
        QCOMPARE(s.temperatureZoomBar()->value(), 60);
        s.temperatureZoomBar()->setValue(61);
        QCOMPARE(s.temperatureChart()->bottomAxisMaximum(), 61.0);
        s.humidityZoomBar()->setValue(100);
        QCOMPARE(s.humidityChart()->bottomAxisMaximum(), 100.0);
        QCOMPARE(s.temperatureChart()->bottomAxisMaximum(), 61.0);
    }

    void failingSampleLeavesAGap()
    {
        ProgramFixture f;
        f.start();
        ClockStation &s = f.station(1);
        tickAt(f, s, QTime(8, 1, 0));
        s.link().takeFrame("20.0 61");
        // The last frame taken is the one sampled; "n/a" fails to parse as temperature, and the
        // humidity 61 from the frame before stays as the last humidity sample.
        s.link().takeFrame("n/a");
        tickAt(f, s, QTime(8, 2, 0));
        QCOMPARE(f.messages.takeAll(),
                 QStringList {"error: 'n/a' is not a valid floating point value."});
        // The failed minute still advances the counter to 2 but adds no chart point or log row,
        // leaving a gap in the plots.
        QCOMPARE(s.minuteCounter(), 2);
        QCOMPARE(s.lastHumiditySample(), 61);
        QCOMPARE(s.temperatureChart()->pointCount(), 1);
        QCOMPARE(s.nextLogRow(), 2);

        // Reported again each minute it fails.
        tickAt(f, s, QTime(8, 3, 0));
        QCOMPARE(f.messages.takeAll(),
                 QStringList {"error: 'n/a' is not a valid floating point value."});

        // A frame of temperature only is logged with the last humidity sample, 61, and plotted at
        // the counter, x = 4.
        s.link().takeFrame("21.5");
        tickAt(f, s, QTime(8, 4, 0));
        QVERIFY(f.messages.shown.isEmpty());
        QCOMPARE(s.temperatureChart()->point(1), QPointF(4, 21.5));
        const LogGrid &grid = *f.program->logWindow(1).grid();
        QCOMPARE(grid.Cells(2, 2), QStringLiteral("21,5"));
        QCOMPARE(grid.Cells(3, 2), QStringLiteral("61"));
        // Header, two logged samples and the blank row make 4.
        QCOMPARE(grid.RowCount(), 4);
    }

    void clearLogActsOnItsOwnStation()
    {
        ProgramFixture f;
        f.start();
        for (int n : {1, 2})
            for (int minute = 1; minute <= 3; ++minute)
                tickAt(f, f.station(n), QTime(7, minute, 0));
        LogGrid &grid1 = *f.program->logWindow(1).grid();
        LogGrid &grid2 = *f.program->logWindow(2).grid();
        // Three samples per station give each grid a header, 3 rows and a blank row.
        QCOMPARE(grid1.RowCount(), 5);

        // Clearing station 2's log leaves only the header and an empty row and resets its next row
        // to 1, while station 1 keeps its rows and its next row 4.
        f.program->logWindow(2).clearButton()->click();
        QCOMPARE(grid2.RowCount(), 2);
        QCOMPARE(grid2.Cells(0, 1), QString());
        QCOMPARE(f.station(2).nextLogRow(), 1);
        QCOMPARE(grid1.RowCount(), 5);
        QCOMPARE(f.station(1).nextLogRow(), 4);

        tickAt(f, f.station(2), QTime(7, 4, 0));
        QCOMPARE(grid2.RowCount(), 3);
        // The next sample on station 2 is written again into row 1, its time in column 1.
        QCOMPARE(grid2.Cells(1, 1), QStringLiteral("07:04:00"));
    }
};

QTEST_MAIN(TestClockStationTick)
#include "tst_clockstationtick.moc"
