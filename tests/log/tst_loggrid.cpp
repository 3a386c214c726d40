/*
 * Checks LogGrid both as a table and as a Qt item model: the starting header row and empty row,
 * sequences of operations played by Station, which changes reach a view, read-only cells, column
 * widths, sparse storage of far rows, and the row and column limits. In each sequence
 * QAbstractItemModelTester watches the model's signals, and the final checks require rowCount,
 * data and headerData to match the grid's rows below its fixed rows.
 */
#include "base/tellarinerror.h"
#include "log/loggrid.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// Plays a sequence of table operations the way the program uses them:
//   "sample"            the minute sampling: four cells into the next log row, addRow, next row + 1
//   "clear log"         the Clear log button: clearRows, next row := 1, RowCount := 2
//   "addRow", "clearRows", "RowCount=N", "ColCount=N"
//   "cell C R text"     cell(C, R) := text (the rest of the line, may be empty)
struct Station
{
    // Each Station owns a fresh grid with the default header row.
    LogGrid grid;
    // The row the next sample fills; 1 is the first row below the header.
    int nextRow = 1;
    // Counts samples so their texts (d1, t1, ...) show which sample wrote a cell.
    int samples = 0;

    void play(const QString &step)
    {
        if (step == QLatin1String("sample")) {
            ++samples;
            const QString n = QString::number(samples);
            grid.setCells(0, nextRow, QLatin1Char('d') + n);
            grid.setCells(1, nextRow, QLatin1Char('t') + n);
            grid.setCells(2, nextRow, QLatin1Char('T') + n);
            grid.setCells(3, nextRow, QLatin1Char('h') + n);
            grid.addRow();
            ++nextRow;
        } else if (step == QLatin1String("clear log")) {
            grid.clearRows();
            nextRow = 1;
            // After clearRows, RowCount 2 leaves the header and one empty row, as in a new table.
            grid.setRowCount(2);
        } else if (step == QLatin1String("addRow")) {
            grid.addRow();
        } else if (step == QLatin1String("clearRows")) {
            grid.clearRows();
        } else if (step.startsWith(QLatin1String("RowCount="))) {
            grid.setRowCount(step.mid(9).toInt());
        } else if (step.startsWith(QLatin1String("ColCount="))) {
            grid.setColCount(step.mid(9).toInt());
        } else if (step.startsWith(QLatin1String("cell "))) {
            // Words after the row are joined back with spaces, so texts may hold blanks; "cell 1
            // 7" with nothing after stores an empty text.
            const QStringList parts = step.split(QLatin1Char(' '));
            grid.setCells(parts.at(1).toInt(), parts.at(2).toInt(),
                          parts.mid(3).join(QLatin1Char(' ')));
        } else {
            // QFAIL returns from play only; the test is marked failed and the rest of the steps
            // still run.
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
};

} // namespace

class TestLogGrid : public QObject
{
    Q_OBJECT

private slots:
    // A new table has 4 columns, RowCount 2 and one fixed row; the model's rowCount of 1 excludes
    // the header row, whose texts headerData returns.
    void startsWithTheHeaderRowAndOneEmptyRow()
    {
        LogGrid grid;
        QCOMPARE(grid.gridRowCount(), 2);
        QCOMPARE(grid.ColCount(), 4);
        QCOMPARE(grid.FixedRows(), 1);
        const QStringList headers {"Date", "Time", QStringLiteral("Temperature °C"), "Humidity %"};
        for (int column = 0; column < 4; ++column) {
            QCOMPARE(grid.cell(column, 0), headers.at(column));
            QCOMPARE(grid.headerData(column, Qt::Horizontal).toString(), headers.at(column));
            QCOMPARE(grid.cell(column, 1), QString());
        }
        QCOMPARE(grid.rowCount(), 1);
        QCOMPARE(grid.columnCount(), 4);
        QCOMPARE((QList<int> {grid.columnWidth(0), grid.columnWidth(1), grid.columnWidth(2),
                              grid.columnWidth(3)}),
                 (QList<int> {113, 97, 139, 104}));
    }

    void sequences_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("fixedRows");
        QTest::addColumn<int>("nextRow");
        // "C,R=text": cell(C, R) must read text (empty after "=" for an empty cell).
        QTest::addColumn<QStringList>("cells");

        // Trace: three samples fill rows 1 to 3 and each addRow adds one row, so RowCount goes
        // from 2 to 5, nextRow is 4 and row 4 is empty.
        QTest::newRow("three samples")
            << QStringList {"sample", "sample", "sample"} << 5 << 1 << 4
            << QStringList {"0,0=Date", "0,1=d1", "1,1=t1", "2,2=T2", "3,3=h3", "0,4=", "3,4="};
        QTest::newRow("clear log after samples")
            << QStringList {"sample", "sample", "sample", "clear log"} << 2 << 1 << 1
            << QStringList {"0,0=Date", "3,0=Humidity %", "0,1=", "3,1=", "0,2=", "0,3="};
        QTest::newRow("the sample after clear log lands in row 1")
            << QStringList {"sample", "sample", "clear log", "sample"} << 3 << 1 << 2
            << QStringList {"0,1=d3", "3,1=h3", "0,2="};
        QTest::newRow("clear log on an empty table")
            << QStringList {"clear log"} << 2 << 1 << 1 << QStringList {"0,0=Date", "0,1="};
        // The text at row 7 is stored while RowCount is 2; RowCount 8 makes it visible.
        QTest::newRow("texts beyond RowCount stay stored and reappear")
            << QStringList {"cell 1 7 far away", "RowCount=8"} << 8 << 1 << 1
            << QStringList {"1,7=far away", "0,7="};
        QTest::newRow("lowering RowCount hides rows without erasing them")
            << QStringList {"sample", "sample", "sample", "RowCount=2", "RowCount=5"} << 5 << 1 << 4
            << QStringList {"0,1=d1", "0,2=d2", "3,3=h3"};
        QTest::newRow("clearing leaves texts beyond RowCount alone")
            << QStringList {"cell 2 9 kept", "sample", "sample", "clear log", "RowCount=10"} << 10
            << 1 << 1 << QStringList {"2,9=kept", "0,1=", "0,2="};
        QTest::newRow("clearRows keeps RowCount")
            << QStringList {"sample", "sample", "clearRows"} << 4 << 1 << 3
            << QStringList {"0,0=Date", "0,1=", "0,2=", "0,3="};
        // addRow raises RowCount from 2 to 3; the new last row 2 is emptied, including column 5,
        // beyond ColCount.
        QTest::newRow("addRow empties the new last row even if text was stored there")
            << QStringList {"cell 2 2 stale", "cell 5 2 stale too", "addRow"} << 3 << 1 << 1
            << QStringList {"2,2=", "5,2="};
        QTest::newRow("a sample over a stale row beyond the end")
            << QStringList {"sample", "cell 0 3 stale", "sample"} << 4 << 1 << 3
            << QStringList {"0,2=d2", "0,3="};
        // With RowCount below 1 the header row becomes the only data row: FixedRows is 0 but (0,
        // 0) still reads "Date".
        QTest::newRow("RowCount below 1 counts as 1 and leaves no fixed row")
            << QStringList {"RowCount=-5"} << 1 << 0 << 1 << QStringList {"0,0=Date"};
        QTest::newRow("RowCount 0 counts as 1")
            << QStringList {"RowCount=0"} << 1 << 0 << 1 << QStringList {"0,0=Date"};
        QTest::newRow("fixed rows do not come back when RowCount grows again")
            << QStringList {"RowCount=1", "RowCount=3"} << 3 << 0 << 1 << QStringList {"0,0=Date"};
        QTest::newRow("negative rows and columns are ignored")
            << QStringList {"cell -1 1 x", "cell 0 -1 x", "sample"} << 3 << 1 << 2
            << QStringList {"0,1=d1", "0,0=Date"};
        // Shrinking ColCount to 2 and growing it back shows the texts in columns 2 and 3 again.
        QTest::newRow("texts beyond ColCount survive it shrinking")
            << QStringList {"sample", "ColCount=2", "ColCount=4"} << 3 << 1 << 2
            << QStringList {"2,1=T1", "3,1=h1", "3,0=Humidity %"};
        QTest::newRow("ColCount below 1 counts as 1")
            << QStringList {"ColCount=0"} << 2 << 1 << 1 << QStringList {"0,0=Date"};
    }

    void sequences()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, rowCount);
        QFETCH(int, fixedRows);
        QFETCH(int, nextRow);
        QFETCH(QStringList, cells);

        Station station;
        // Fails the test on any model signal that does not match the data.
        QAbstractItemModelTester tester(&station.grid,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (const QString &step : steps)
            station.play(step);

        QCOMPARE(station.grid.gridRowCount(), rowCount);
        QCOMPARE(station.grid.FixedRows(), fixedRows);
        QCOMPARE(station.nextRow, nextRow);
        for (const QString &cell : cells) {
            const qsizetype comma = cell.indexOf(QLatin1Char(','));
            const qsizetype equals = cell.indexOf(QLatin1Char('='));
            const int column = cell.left(comma).toInt();
            // The row is the text between the comma and the "=", e.g. "3,4=" gives column 3, row
            // 4, expected empty.
            const int row = cell.mid(comma + 1, equals - comma - 1).toInt();
            QCOMPARE(station.grid.cell(column, row), cell.mid(equals + 1));
        }

        // The view sees exactly the rows below the fixed rows.
        const LogGrid &grid = station.grid;
        // Model row r is grid row r + FixedRows.
        QCOMPARE(grid.rowCount(), grid.gridRowCount() - grid.FixedRows());
        QCOMPARE(grid.columnCount(), grid.ColCount());
        for (int row = 0; row < grid.rowCount(); ++row) {
            for (int column = 0; column < grid.columnCount(); ++column)
                QCOMPARE(grid.data(grid.index(row, column)).toString(),
                         grid.cell(column, row + grid.FixedRows()));
        }
        // With no fixed row the headers are empty rather than row 0's texts.
        for (int column = 0; column < grid.columnCount(); ++column)
            QCOMPARE(grid.headerData(column, Qt::Horizontal).toString(),
                     grid.FixedRows() > 0 ? grid.cell(column, 0) : QString());
    }

    // Only cells a view shows send signals: (2, 1) is model index (0, 2) and (1, 0) is header
    // section 1; row 5 beyond RowCount 2 and column 9 beyond ColCount 4 send nothing.
    void changesReachTheViewWhereTheyShow()
    {
        LogGrid grid;
        QSignalSpy data(&grid, &QAbstractItemModel::dataChanged);
        QSignalSpy header(&grid, &QAbstractItemModel::headerDataChanged);

        grid.setCells(2, 1, QStringLiteral("21,5"));
        QCOMPARE(data.size(), 1);
        QCOMPARE(data.at(0).at(0).toModelIndex(), grid.index(0, 2));

        grid.setCells(1, 0, QStringLiteral("Clock"));
        QCOMPARE(header.size(), 1);
        // Argument 1 of headerDataChanged is the first changed section.
        QCOMPARE(header.at(0).at(1).toInt(), 1);
        QCOMPARE(grid.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Clock"));

        data.clear();
        header.clear();
        grid.setCells(0, 5, QStringLiteral("hidden"));
        grid.setCells(9, 1, QStringLiteral("hidden column"));
        QCOMPARE(data.size(), 0);
        QCOMPARE(header.size(), 0);
    }

    // Cells can be selected but not edited: setData returns false and the cell stays empty.
    void cellsAreNotEditable()
    {
        LogGrid grid;
        const Qt::ItemFlags flags = grid.flags(grid.index(0, 0));
        QVERIFY(flags & Qt::ItemIsSelectable);
        QVERIFY(!(flags & Qt::ItemIsEditable));
        QVERIFY(!grid.setData(grid.index(0, 0), QStringLiteral("typed")));
        QCOMPARE(grid.cell(0, 1), QString());
    }

    // Setting the same width twice sends one signal, a negative column is ignored, columns without
    // a width report DefaultColumnWidth, and a negative width reads as 0.
    void columnWidths()
    {
        LogGrid grid;
        QSignalSpy changed(&grid, &LogGrid::columnWidthChanged);
        grid.setColumnWidth(2, 150);
        grid.setColumnWidth(2, 150);
        grid.setColumnWidth(-1, 10);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0), (QList<QVariant> {2, 150}));
        QCOMPARE(grid.columnWidth(2), 150);
        QCOMPARE(grid.columnWidth(7), LogGrid::DefaultColumnWidth);
        QCOMPARE(grid.columnWidth(-1), LogGrid::DefaultColumnWidth);
        grid.setColumnWidth(1, -20);
        QCOMPARE(grid.columnWidth(1), 0);
    }

    void hugeRowIndicesCostNoMemory()
    {
        LogGrid grid;
        // Would be 16 GB of row slots if stored densely.
        grid.setCells(0, 2'000'000'000, QStringLiteral("far"));
        grid.setCells(3, 2'000'000'000, QStringLiteral("farther right"));
        QCOMPARE(grid.cell(0, 2'000'000'000), QStringLiteral("far"));
        QCOMPARE(grid.cell(3, 2'000'000'000), QStringLiteral("farther right"));
        QCOMPARE(grid.cell(0, 1'999'999'999), QString());
        grid.setCells(0, 2'000'000'000, QString());
        grid.setCells(3, 2'000'000'000, QString());
        QCOMPARE(grid.cell(3, 2'000'000'000), QString());
        // Storing texts in far rows leaves RowCount at 2; emptying them again clears the cells.
        QCOMPARE(grid.gridRowCount(), 2);
    }

    void rowsWrittenAheadJoinTheTableWhenItGrowsToThem()
    {
        // A row written well ahead of the others is kept apart until the
        // rows written below it reach it; its texts must survive the move.
        LogGrid grid;
        grid.setCells(5, 10'000, QStringLiteral("ahead"));
        for (int row = 1; row <= 10'050; ++row)
            grid.setCells(0, row, QString::number(row));
        grid.setRowCount(10'051);
        QCOMPARE(grid.cell(5, 10'000), QStringLiteral("ahead"));
        QCOMPARE(grid.cell(0, 10'000), QStringLiteral("10000"));
        QCOMPARE(grid.cell(0, 10'050), QStringLiteral("10050"));
        // Column 5 is beyond ColCount 4, so the model returns an invalid QVariant until
        // setColCount(6).
        QCOMPARE(grid.data(grid.index(9'999, 5)), QVariant());
        grid.setColCount(6);
        QCOMPARE(grid.data(grid.index(9'999, 5)).toString(), QStringLiteral("ahead"));

        // clearRows empties the rows, including the one written ahead, but keeps the header row.
        grid.clearRows();
        QCOMPARE(grid.cell(5, 10'000), QString());
        QCOMPARE(grid.cell(0, 0), QStringLiteral("Date"));
    }

    void samplesReachingARowWrittenAheadEmptyIt()
    {
        // Each addRow empties the row it adds, so sampling never shows a
        // stale text that was stored ahead.
        Station station;
        station.grid.setCells(5, 100, QStringLiteral("stale"));
        for (int sample = 0; sample < 100; ++sample)
            station.play(QStringLiteral("sample"));
        QCOMPARE(station.grid.cell(5, 100), QString());
        QCOMPARE(station.grid.cell(0, 100), QStringLiteral("d100"));
    }

    // A count above the limit throws TellarinError and leaves both counts as they were; at
    // MaximumRowCount, addRow throws and RowCount stays put.
    void absurdCountsAreRefused()
    {
        LogGrid grid;
        QVERIFY_THROWS_EXCEPTION(TellarinError, grid.setRowCount(LogGrid::MaximumRowCount + 1));
        QVERIFY_THROWS_EXCEPTION(TellarinError, grid.setColCount(LogGrid::MaximumColCount + 1));
        QCOMPARE(grid.gridRowCount(), 2);
        QCOMPARE(grid.ColCount(), 4);

        grid.setRowCount(LogGrid::MaximumRowCount);
        QVERIFY_THROWS_EXCEPTION(TellarinError, grid.addRow());
        QCOMPARE(grid.gridRowCount(), LogGrid::MaximumRowCount);
    }
};

QTEST_GUILESS_MAIN(TestLogGrid)
#include "tst_loggrid.moc"
