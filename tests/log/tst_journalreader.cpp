/*
 * Checks JournalReader, which loads a journal CSV into a LogGrid. Row 0 keeps the column titles,
 * each sample becomes a row of date, time, temperature and humidity in the given TimeFormat, and
 * one empty row follows last. load() returns an Outcome counting samples, skipped lines and
 * leftOut, and summary() turns that Outcome into message text. The tests read a fixed data file, a
 * journal written by JournalAppender, byte buffers with oversized lines, a header-only journal,
 * and paths that cannot be opened; for those paths load() throws TellarinError and leaves the grid
 * untouched.
 */
#include "base/sampletexts.h"
#include "base/tellarinerror.h"
#include "log/journalappender.h"
#include "log/journalline.h"
#include "log/journalreader.h"
#include "log/loggrid.h"
#include "recordingmessages.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

namespace {

// Fixed journal from the test data; loadsSamplesInTheTablesRowForm counts its lines.
const QString Journal = QStringLiteral(TELLARIN_TEST_DATA "/journal/clock1-2026-10.csv");

// Reads the four cells of one row: date, time, temperature and humidity.
QStringList row(const LogGrid &grid, int row)
{
    QStringList cells;
    for (int column = 0; column < 4; ++column)
        cells << grid.cell(column, row);
    return cells;
}

// Every row after the title row, the trailing empty row included.
QList<QStringList> dataRows(const LogGrid &grid)
{
    QList<QStringList> rows;
    for (int at = 1; at < grid.gridRowCount(); ++at)
        rows << row(grid, at);
    return rows;
}

// A table that held something before: the journal's rows replace it.
void fillWithOtherRows(LogGrid &grid)
{
    // Adds nine rows, so the grid ends with 11 rows and row 9 reads "old", as
    // aFileThatCannotBeOpenedLeavesTheTable expects.
    for (int at = 1; at <= 9; ++at) {
        for (int column = 0; column < 4; ++column)
            grid.setCells(column, at, QStringLiteral("old"));
        grid.addRow();
    }
}

} // namespace

class TestJournalReader : public QObject
{
    Q_OBJECT

private slots:
    void loadsSamplesInTheTablesRowForm_data()
    {
        QTest::addColumn<QString>("timePattern");
        QTest::addColumn<QString>("datePattern");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QStringList>("times");

        // Each row gives the TimeFormat patterns and the date and time cells expected for the five
        // samples; in 12-hour form midnight shows as 12:00:00 AM.
        QTest::newRow("day first, 24 hours")
            << "%H:%M:%S"
            << "%d/%m/%Y"
            << QStringList {"25.10.2026", "25.10.2026", "25.10.2026", "26.10.2026", "26.10.2026"}
            << QStringList {"01:59:00", "02:30:00", "02:30:00", "00:00:00", "00:02:00"};
        QTest::newRow("month first, 12 hours")
            << "%I:%M:%S %p"
            << "%m-%d-%y"
            << QStringList {"10-25-26", "10-25-26", "10-25-26", "10-26-26", "10-26-26"}
            << QStringList {"01:59:00 AM", "02:30:00 AM", "02:30:00 AM", "12:00:00 AM",
                            "12:02:00 AM"};
    }

    void loadsSamplesInTheTablesRowForm()
    {
        QFETCH(QString, timePattern);
        QFETCH(QString, datePattern);
        QFETCH(QStringList, dates);
        QFETCH(QStringList, times);

        LogGrid grid;
        fillWithOtherRows(grid);
        JournalReader reader(grid, TimeFormat(timePattern, datePattern));
        const JournalReader::Outcome outcome = reader.load(Journal);

        // The hour the clocks went back shows twice, as it did live; the
        // minute without a number has no row, as it had none live.
        const QStringList temperatures {"18,0", "17,5", "17,4", "-0,5", "21,50"};
        const QStringList humidities {"50", "51", "52", "100", "44"};
        QList<QStringList> expected;
        for (int at = 0; at < 5; ++at)
            expected << QStringList {dates[at], times[at], temperatures[at], humidities[at]};
        // The reader leaves one empty row after the last sample.
        expected << QStringList {"", "", "", ""};
        QCOMPARE(dataRows(grid), expected);
        QCOMPARE(row(grid, 0), (QStringList {"Date", "Time", "Temperature °C", "Humidity %"}));

        // Skipped: the closed torn line, the line of text and the torn last
        // line; neither the second header nor the blank line counts.
        QCOMPARE(outcome.samples, 6);
        QCOMPARE(outcome.skippedLines, 3);
        // Three lines skipped, and the summary names that count together with the file name.
        QCOMPARE(outcome.leftOut, 0);
        QCOMPARE(JournalReader::summary(outcome, QStringLiteral("clock1-2026-10.csv")),
                 QStringLiteral("3 lines of \"clock1-2026-10.csv\" are not samples and were "
                                "skipped."));
    }

    // What the tick writes into the live table, the journal gives back.
    void givesBackTheRowsTheSamplesMadeLive()
    {
        QTemporaryDir dir;
        RecordingMessages messages;
        const TimeFormat format(QStringLiteral("%I:%M:%S %p"), QStringLiteral("%d/%m/%Y"));
        const QTimeZone berlin("Europe/Berlin");
        // The samples cover both 02:30s of the clock change, signed temperature texts, and
        // humidities of 0 and 100.
        const QList<Sample> samples {
            {QDateTime(QDate(2026, 10, 25), QTime(1, 59), berlin), "23,0", 23.0, 0},
            {QDateTime::fromString("2026-10-25T00:30:00Z", Qt::ISODate).toTimeZone(berlin), "-5,3",
             -5.3, 45},
            {QDateTime::fromString("2026-10-25T01:30:00Z", Qt::ISODate).toTimeZone(berlin), "+2,5",
             2.5, 100},
            {QDateTime(QDate(2026, 10, 31), QTime(23, 59, 30), berlin), "9,5", 9.5, 7},
        };
        {
            // Scoped so that the appender is gone before the reader opens the file it wrote.
            JournalAppender journal(dir.path(), 1, messages);
            for (const Sample &sample : samples)
                journal.append(sample);
        }
        LogGrid grid;
        const auto outcome = JournalReader(grid, format).load(dir.filePath("clock1-2026-10.csv"));
        QCOMPARE(outcome.skippedLines, 0);
        // One row per sample, plus the title row and the empty last row.
        QCOMPARE(grid.gridRowCount(), samples.size() + 2);
        for (int at = 0; at < samples.size(); ++at) {
            const Sample &sample = samples[at];
            // Each row must match what logDateText and longTime give for the sample, with the
            // temperature text exactly as the module showed it.
            QCOMPARE(row(grid, at + 1),
                     (QStringList {logDateText(format, sample.time.date()),
                                   format.longTime(sample.time.time()), sample.temperatureText,
                                   QString::number(sample.humidity)}));
        }
        QVERIFY(messages.shown.isEmpty());
    }

    void skipsLinesLongerThanAnySampleOnce()
    {
        const QByteArray sample = "2026-12-13T10:00:00+01:00,21.5,44\n";
        // A spreadsheet's mark first; a line that spans several reads; one
        // just past the limit; and one too long that ends the file.
        QByteArray bytes = "\xEF\xBB\xBF" + JournalLine::Header.toByteArray() + sample;
        // A line of 3 MiB cannot be read in one go, yet it must still count as a single skipped
        // line.
        bytes += QByteArray(3 * 1024 * 1024, 'x') + '\n' + sample;
        // One byte past MaximumLineLength, so the limit itself is exercised.
        bytes += QByteArray(JournalReader::MaximumLineLength + 1, '1') + '\n' + sample;
        // Twice the limit with no newline, running to the end of the buffer.
        bytes += QByteArray(JournalReader::MaximumLineLength * 2, '2');
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        LogGrid grid;
        const auto outcome = JournalReader(grid, TimeFormat()).load(buffer, "long.csv");
        // The samples after each long line still load, and each of the three long lines is skipped
        // only once.
        QCOMPARE(outcome.samples, 3);
        QCOMPARE(outcome.skippedLines, 3);
        // Three samples, plus the title row and the empty row.
        QCOMPARE(grid.gridRowCount(), 5);
        // The default TimeFormat gives the date month first with dots and the time in 24-hour
        // form.
        QCOMPARE(row(grid, 3), (QStringList {"12.13.26", "10:00:00", "21,5", "44"}));
    }

    void anEmptyJournalLeavesAnEmptyTable()
    {
        QByteArray bytes = JournalLine::Header.toByteArray();
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        LogGrid grid;
        fillWithOtherRows(grid);
        const auto outcome = JournalReader(grid, TimeFormat()).load(buffer, "empty.csv");
        QCOMPARE(outcome.samples, 0);
        // With no skipped lines the summary is empty, so there is nothing to show.
        QCOMPARE(JournalReader::summary(outcome, "empty.csv"), QString());
        // The old rows are gone; only the title row and one empty row remain.
        QCOMPARE(grid.gridRowCount(), 2);
        QCOMPARE(row(grid, 1), (QStringList {"", "", "", ""}));
    }

    void aFileThatCannotBeOpenedLeavesTheTable()
    {
        QTemporaryDir dir;
        LogGrid grid;
        fillWithOtherRows(grid);
        // A missing file and a directory both fail to open.
        for (const QString &name : {dir.filePath("missing.csv"), dir.path()}) {
            try {
                JournalReader(grid, TimeFormat()).load(name);
                QFAIL("no error");
            } catch (const TellarinError &error) {
                // The message starts with the quoted path, and the reason follows.
                QVERIFY2(error.message().startsWith(
                             QStringLiteral("Cannot open file \"%1\". ").arg(name)),
                         qPrintable(error.message()));
            }
            // Throwing left the grid as fillWithOtherRows made it.
            QCOMPARE(grid.gridRowCount(), 11);
            QCOMPARE(grid.cell(0, 9), QStringLiteral("old"));
        }
    }
};

QTEST_GUILESS_MAIN(TestJournalReader)
#include "tst_journalreader.moc"
