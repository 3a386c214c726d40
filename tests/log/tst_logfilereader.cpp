/*
 * Checks how LogGrid::LoadFromFile and LogFileReader turn a log file into a table size, column
 * widths and cells, and what they leave untouched when a file is refused. Most tests first fill a
 * LogGrid with fillBefore, so texts that survive a load stay visible. They then write bytes to a
 * temporary file, or hand a FailingDevice to the reader, load, and compare counts, widths and
 * cells. Data rows cover byte-order marks, line-break styles, "cw" width lines, cells out of range
 * and loose number parsing; a refused file must leave tableState unchanged. Other tests cut reads
 * part way, cross the reader's chunk boundaries, and run a timer tick or delete the grid during a
 * load with setEventInterval(0ms).
 */
#include "base/tellarinerror.h"
#include "log/logfilereader.h"
#include "log/loggrid.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>

using namespace std::chrono_literals;

// Cells a test expects: {column, row, text}.
using CellList = QList<QStringList>;

namespace {

// The mark comes only from `bom`, placed verbatim before the encoded text, so each data row
// decides exactly which mark the reader meets.
QByteArray encoded(QStringConverter::Encoding encoding, const char *bom, const QString &text)
{
    QStringEncoder encoder(encoding);
    return QByteArray(bom) + QByteArray(encoder(text));
}

// UTF-16 little-endian with its FF FE mark; most tests store their files this way.
QByteArray utf16le(const QString &text)
{
    return encoded(QStringConverter::Utf16LE, "\xFF\xFE", text);
}

// A table that has been sampling: rows 1 to 5 hold d1..d5, t1..t5, T1..T5,
// h1..h5; RowCount 7 (the empty last row and one more); a text stored past
// the last row.
void fillBefore(LogGrid &grid)
{
    for (int row = 1; row <= 5; ++row) {
        const QString n = QString::number(row);
        grid.setCells(0, row, QLatin1Char('d') + n);
        grid.setCells(1, row, QLatin1Char('t') + n);
        grid.setCells(2, row, QLatin1Char('T') + n);
        grid.setCells(3, row, QLatin1Char('h') + n);
    }
    grid.setRowCount(7);
    // Row 9 lies beyond RowCount 7, so later checks on (0, 9) show whether a load touches stored
    // texts outside the visible table.
    grid.setCells(0, 9, QStringLiteral("past"));
}

// Reduces the outcome to one string, either the TellarinError message or "<loaded>", so a data row
// can compare it directly; other exception types are not caught and end the test.
QString loadError(LogGrid &grid, const QString &path)
{
    try {
        grid.LoadFromFile(path);
    } catch (const TellarinError &error) {
        return error.message();
    }
    return QStringLiteral("<loaded>");
}

// Each call truncates and rewrites the same "read.log" in `dir`; a short write aborts the whole
// run through qFatal, so no test ever reads a partial file.
QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("read.log"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test file");
    return path;
}

// Snapshot of the table: first "ColCountxRowCount", then every non-empty cell of the 6 x 12 window
// as "column,row,text", then the widths of columns 0 to 5. The window covers all of fillBefore's
// cells, including (0, 9), so two equal snapshots mean no size, cell or width in it changed.
QStringList tableState(const LogGrid &grid)
{
    QStringList state {QStringLiteral("%1x%2").arg(grid.ColCount()).arg(grid.gridRowCount())};
    for (int row = 0; row < 12; ++row) {
        for (int column = 0; column < 6; ++column) {
            if (!grid.cell(column, row).isEmpty())
                state
                    << QStringLiteral("%1,%2,%3").arg(column).arg(row).arg(grid.cell(column, row));
        }
    }
    for (int column = 0; column < 6; ++column)
        state << QString::number(grid.columnWidth(column));
    return state;
}

// Gives its bytes up to `failAt`, then fails as a disk or a share that went
// away does. Sequential, so the reader cannot learn its size.
class FailingDevice : public QIODevice
{
public:
    // Opened unbuffered, so each read the reader issues reaches readData and the failure happens
    // exactly at `failAt` rather than inside a prefetched block.
    FailingDevice(QByteArray bytes, qint64 failAt)
        : m_bytes(std::move(bytes))
        , m_failAt(failAt)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Once m_at has reached m_failAt, every further read returns -1 with the error string the
        // reader is expected to quote.
        if (m_at >= m_failAt) {
            setErrorString(QStringLiteral("Input/output error"));
            return -1;
        }
        // The count is the smallest of the request, the bytes left before failAt and the bytes
        // left in m_bytes; e.g. failAt 3 and a 1 MiB request return 3 bytes, and the next call
        // fails.
        const qint64 count = std::min({maxSize, m_failAt - m_at, m_bytes.size() - m_at});
        std::memcpy(data, m_bytes.constData() + m_at, std::size_t(count));
        m_at += count;
        return count;
    }
    // The device only reads; any write is refused.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_failAt = 0;
    qint64 m_at = 0;
};

} // namespace

class TestLogFileReader : public QObject
{
    Q_OBJECT

private slots:
    // Each row loads on top of fillBefore's table, so expected cells also show which older texts
    // survive. "designed" holds the widths a fresh table reports for columns 0 to 4.
    void readsByTheRules_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("widths"); // columns 0 to 4
        QTest::addColumn<CellList>("cells"); // after the load

        const QList<int> designed {113, 97, 139, 104, 64};
        // The same text under the UTF-16 LE, UTF-16 BE and UTF-8 marks must give one identical
        // cell.
        const QString euro = QStringLiteral("4,3\r\n0,1,\u20ac caf\u00e9 \u03a9\r\n");
        const CellList euroCell {{"0", "1", QStringLiteral("\u20ac caf\u00e9 \u03a9")}};
        QTest::newRow("UTF-16 LE") << utf16le(euro) << 4 << 3 << designed << euroCell;
        QTest::newRow("UTF-16 BE") << encoded(QStringConverter::Utf16BE, "\xFE\xFF", euro) << 4 << 3
                                   << designed << euroCell;
        QTest::newRow("UTF-8") << encoded(QStringConverter::Utf8, "\xEF\xBB\xBF", euro) << 4 << 3
                               << designed << euroCell;
        // Without a mark the bytes are read in the ANSI code page; the expected cell holds the
        // euro sign and é.
        QTest::newRow("ANSI") << QByteArray("4,3\r\n0,1,\x80 caf\xe9\r\n") << 4 << 3 << designed
                              << CellList {{"0", "1", QStringLiteral("\u20ac caf\u00e9")}};

        const CellList abc {{"0", "1", "a"}, {"1", "1", "b"}, {"2", "1", "c"}};
        // LF, CR and a mix of breaks each end a line, and a last line without a break is still
        // read.
        QTest::newRow("LF") << QByteArray("4,3\n0,1,a\n1,1,b\n2,1,c\n") << 4 << 3 << designed
                            << abc;
        QTest::newRow("CR") << QByteArray("4,3\r0,1,a\r1,1,b\r2,1,c\r") << 4 << 3 << designed
                            << abc;
        QTest::newRow("mixed, no break at the end")
            << utf16le("4,3\r\n0,1,a\r1,1,b\n2,1,c") << 4 << 3 << designed << abc;
        // An empty line is a cell line for column 0, row 0, with an empty text.
        QTest::newRow("empty line inside")
            << QByteArray("4,3\r\n\r\n0,1,a") << 4 << 3 << designed
            << CellList {{"0", "0", ""}, {"1", "0", "Time"}, {"0", "1", "a"}};

        // Trace: "cw 1,80" gives column 1 width 80; "cw 4,99" names column 4 of a 4-column table,
        // so it keeps 64; "cw -1,5" is dropped; "cw 3, +120px" gives 120 despite the blank, sign
        // and trailing letters; column 2 keeps 139 after "cw2,7"; "cw 0,-40" gives column 0 a
        // width of 0; cell (0, 0) still reads "Date" after "cwx".
        QTest::newRow("cw in and out of range")
            << QByteArray("4,3\r\ncw 1,80\r\ncw 4,99\r\ncw -1,5\r\ncw 3, +120px\r\ncw2,7\r\n"
                          "cw 0,-40\r\ncwx\r\n")
            << 4 << 3 << QList<int> {0, 80, 139, 120, 64} << CellList {{"0", "0", "Date"}};
        // With five columns, "cw 4,99" and the cell in column 4 are both in range.
        QTest::newRow("cw for a fifth column")
            << QByteArray("5,3\r\ncw 4,99\r\n4,1,fifth") << 5 << 3
            << QList<int> {113, 97, 139, 104, 99} << CellList {{"4", "1", "fifth"}};

        // In a 4 x 3 table, (0, 7) and (4, 1) fall outside and stay empty; "-1,1" and "0,-1" are
        // dropped too, so (0, 1) keeps fillBefore's d1.
        QTest::newRow("cells outside the new size skipped")
            << QByteArray("4,3\r\n0,7,far\r\n4,1,right\r\n0,2,kept\r\n-1,1,left\r\n0,-1,up") << 4
            << 3 << designed
            << CellList {{"0", "7", ""}, {"4", "1", ""}, {"0", "2", "kept"}, {"0", "1", "d1"}};
        // Loading does not clear the table first: only the mentioned cell changes, and row 4, now
        // beyond RowCount 3, and (0, 9) keep their texts.
        QTest::newRow("fewer rows than the table: unmentioned cells kept")
            << QByteArray("4,3\r\n1,1,new") << 4 << 3 << designed
            << CellList {{"0", "1", "d1"}, {"1", "1", "new"}, {"0", "4", "d4"}, {"0", "9", "past"}};
        // An empty first line leaves the 4 x 7 size from fillBefore, so row 6 is in range for
        // "0,6,six".
        QTest::newRow("empty first line keeps the size")
            << QByteArray("\r\n0,6,six\r\n") << 4 << 7 << designed
            << CellList {{"0", "6", "six"}, {"0", "5", "d5"}};
        // A first line of just "0" yields a 1 x 1 table; the reported widths of columns 0 to 4 do
        // not change.
        QTest::newRow("size of zero or one number")
            << QByteArray("0\r\n0,0,only") << 1 << 1 << designed << CellList {{"0", "0", "only"}};

        // Trace: "  +4, 3 rows" gives 4 x 3; " 1 ,+2,a" puts a at (1, 2); "2x" reads as 2, "abc"
        // as 0; "3,1 ," stores an empty text; "- 1" reads as 0; " 0x2" reads as 0, so "hex" lands
        // at (0, 2).
        QTest::newRow("numbers with blanks, signs and junk")
            << QByteArray("  +4, 3 rows\r\n 1 ,+2,a\r\n2x,1,junk\r\nabc,1,letters\r\n"
                          "3,1 ,\r\n- 1,0,minus blank\r\n 0x2,2,hex")
            << 4 << 3 << designed
            << CellList {{"1", "2", "a"}, {"2", "1", "junk"},        {"0", "1", "letters"},
                         {"3", "1", ""},  {"0", "0", "minus blank"}, {"0", "2", "hex"}};

        // Such as a spreadsheet picked under the "Excell files" filter: no
        // byte-order mark, so the ANSI code page; a first line without
        // digits makes the table 1 x 1; a binary line is a cell line for
        // column 0, row 0, and "cw" then a comma sets column 0's width.
        static const char workbook[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0,\x03\0\xFE\xFF\r\n"
                                       "\0\0>\0,\0\0,\xFF\xFEsheet\0\x01\r"
                                       "cw\0\x01,\xFF\n"
                                       "2,0,beyond\r\n";
        // Only column 0's width and cell (0, 0) change; (2, 0) keeps its header because in a 1 x 1
        // table the "2,0,beyond" line falls outside.
        QTest::newRow("binary, such as a spreadsheet")
            << QByteArray(workbook, sizeof workbook - 1) << 1 << 1
            << QList<int> {0, 97, 139, 104, 64}
            << CellList {{"0", "0", QStringView(u"\u00FF\u00FEsheet\0\x01", 9).toString()},
                         {"2", "0", QStringLiteral("Temperature \u00B0C")}};
        // Everything after the second comma is the text, commas and quotes included.
        QTest::newRow("texts keep commas and quotes")
            << QByteArray("4,3\r\n2,1,21,5\r\n3,1,\"48\",\r\n") << 4 << 3 << designed
            << CellList {{"2", "1", "21,5"}, {"3", "1", "\"48\","}};
        // Expected results: a tab alone stays in the text; in "x\by\x01z" the backspace becomes a
        // line break and \x01 a NUL; the first line, which holds a tab and a backspace, keeps only
        // "a".
        QTest::newRow("line breaks restored only with a backspace")
            << QByteArray("4,3\r\n0,1,a\tb\bc\x01"
                          "d\r\n1,1,tab\there\r\n2,1,x\by\x01z\r\n")
            << 4 << 3 << designed
            << CellList {{"0", "1", "a"},
                         {"1", "1", "tab\there"},
                         {"2", "1", QStringView(u"x\ny\0z", 5).toString()}};
    }

    // Goes through LoadFromFile on fillBefore's table and checks only the listed widths and cells;
    // other cells are not compared.
    void readsByTheRules()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QList<int>, widths);
        QFETCH(CellList, cells);

        QTemporaryDir dir;
        LogGrid grid;
        fillBefore(grid);
        grid.LoadFromFile(writeFile(dir, bytes));

        QCOMPARE(grid.ColCount(), columns);
        QCOMPARE(grid.gridRowCount(), rows);
        for (int column = 0; column < widths.size(); ++column)
            QCOMPARE(grid.columnWidth(column), widths.at(column));
        for (const QStringList &cell : cells)
            QCOMPARE(grid.cell(cell.at(0).toInt(), cell.at(1).toInt()), cell.at(2));
    }

    // Each error text has %1 replaced by the path handed to the load.
    void refusedFilesLeaveTheTable_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // "<missing>" and "<folder>" name no file
        QTest::addColumn<QString>("error"); // %1 is the file name

        QTest::newRow("missing") << QByteArray("<missing>")
                                 << "Cannot open file \"%1\". No such file or directory";
        QTest::newRow("a folder") << QByteArray("<folder>")
                                  << "Cannot open file \"%1\". Is a directory";
        // Neither an empty file nor one holding only a mark has a first line, and both are refused
        // with the same index message.
        QTest::newRow("empty") << QByteArray() << "List index out of bounds (0)";
        QTest::newRow("only a byte-order mark")
            << QByteArray("\xFF\xFE") << "List index out of bounds (0)";
        QTest::newRow("absurd row count") << QByteArray("4,2000000000\r\n0,1,x")
                                          << "A log table cannot hold more than 10000000 rows";
        QTest::newRow("absurd column count")
            << QByteArray("100000,5\r\n0,1,x") << "A log table cannot hold more than 4096 columns";
        // When both counts are too large, the column limit is the one reported.
        QTest::newRow("absurd both")
            << QByteArray("9999999,2000000000") << "A log table cannot hold more than 4096 columns";
        // 3 MiB with no break passes the 65536-character line limit.
        QTest::newRow("no line breaks at all")
            << QByteArray(3 * 1024 * 1024, '7')
            << "\"%1\" is not a log file: a line is longer than 65536 characters";
    }

    // Column 1 gets width 77 first, so a load that reset widths would show in the snapshot; equal
    // snapshots before and after prove a refused file changed no size, cell or width.
    void refusedFilesLeaveTheTable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);

        QTemporaryDir dir;
        QString path;
        // The two marker byte strings choose a path that does not exist or the folder itself
        // instead of writing a file.
        if (bytes == "<missing>")
            path = dir.filePath(QStringLiteral("missing.log"));
        else if (bytes == "<folder>")
            path = dir.path();
        else
            path = writeFile(dir, bytes);

        LogGrid grid;
        fillBefore(grid);
        grid.setColumnWidth(1, 77);
        const QStringList before = tableState(grid);
        QCOMPARE(loadError(grid, path), error.arg(path));
        QCOMPARE(tableState(grid), before);
    }

    // The text is about 2.2 MB in UTF-16, so row 80000's line lies past both failure points. At
    // 1536 KiB the first mebibyte has been applied, so row 1 reads "file" and RowCount is already
    // 80001.
    void aFailedReadEndsTheLoad_data()
    {
        QTest::addColumn<qint64>("failAt");
        QTest::addColumn<QStringList>("cells"); // 0,1 and 0,80000 after the load
        QTest::addColumn<int>("rows");
        // Nothing has been taken yet when the first read fails.
        QTest::newRow("in the first mebibyte") << qint64(3) << QStringList {"d1", ""} << 7;
        QTest::newRow("past the first mebibyte")
            << qint64(1536 * 1024) << QStringList {"file", ""} << 80001;
    }

    // Whatever was applied before the failure stays; the message quotes the device's error string
    // after the name given to load.
    void aFailedReadEndsTheLoad()
    {
        QFETCH(qint64, failAt);
        QFETCH(QStringList, cells);
        QFETCH(int, rows);

        QString text = QStringLiteral("4,80001\r\n");
        for (int row = 1; row <= 80000; ++row)
            text += QStringLiteral("0,%1,file\r\n").arg(row);
        // The device is sequential, so the reader cannot know the file's size before it reads.
        FailingDevice device(utf16le(text), failAt);
        LogGrid grid;
        fillBefore(grid);
        QString error;
        try {
            // The name is used only in the error message; the bytes come from the device.
            LogFileReader(grid).load(device, QStringLiteral("shared.log"));
        } catch (const TellarinError &caught) {
            error = caught.message();
        }
        QCOMPARE(error, QStringLiteral("Cannot open file \"shared.log\". Input/output error"));
        QCOMPARE((QStringList {grid.cell(0, 1), grid.cell(0, 80000)}), cells);
        QCOMPARE(grid.gridRowCount(), rows);
    }

    // No fillBefore here: each encoding loads into a fresh table.
    void chunkBoundariesDoNotSplitLines()
    {
        // Over a mebibyte, so the reader meets CR LF, UTF-16 units and long
        // lines cut across its chunks; every line must come through whole.
        QString text = QStringLiteral("4,40001\r\n");
        for (int row = 1; row <= 40000; ++row)
            text += QStringLiteral("0,%1,%2\u00e9\r\n")
                        .arg(row)
                        .arg(QString(row % 97, QLatin1Char('x')));
        for (const QByteArray &bytes :
             {utf16le(text), encoded(QStringConverter::Utf8, "\xEF\xBB\xBF", text),
              encoded(QStringConverter::Utf16BE, "\xFE\xFF", text)}) {
            QTemporaryDir dir;
            LogGrid grid;
            grid.LoadFromFile(writeFile(dir, bytes));
            QCOMPARE(grid.gridRowCount(), 40001);
            for (int row = 1; row <= 40000; ++row) {
                // QFAIL on the first wrong row names it, instead of running 40000 QCOMPAREs.
                if (grid.cell(0, row) != QString(row % 97, QLatin1Char('x')) + QChar(0xe9))
                    QFAIL(qPrintable(
                        QStringLiteral("row %1 reads %2").arg(row).arg(grid.cell(0, row))));
            }
            // No line in the file names row 0, so the header text "Time" must survive.
            QCOMPARE(grid.cell(1, 0), QStringLiteral("Time"));
        }
    }

    // The zero-delay shot is queued before the load, and setEventInterval(0ms) lets the reader
    // process events while loading, so the tick runs part way through.
    void aTickCanLandInTheMiddleOfALoad()
    {
        QString text = QStringLiteral("4,3001\r\n");
        for (int row = 1; row <= 3000; ++row)
            text += QStringLiteral("0,%1,file\r\n").arg(row);
        QTemporaryDir dir;
        const QString path = writeFile(dir, utf16le(text));

        LogGrid grid;
        QStringList seenByTheTick;
        // The tick reads rows 1 and 3000, then writes columns 0 and 1 of row 2999, which a later
        // file line also writes in column 0.
        QTimer::singleShot(0, &grid, [&] {
            seenByTheTick << grid.cell(0, 1) << grid.cell(0, 3000);
            grid.setCells(0, 2999, QStringLiteral("tick"));
            grid.setCells(1, 2999, QStringLiteral("tick"));
        });
        LogFileReader reader(grid);
        reader.setEventInterval(0ms);
        reader.load(path);

        // The tick found the first rows loaded and the last not yet.
        QCOMPARE(seenByTheTick, (QStringList {"file", ""}));
        // Lines read after the tick write over it; what the file does not
        // mention keeps the tick's text.
        QCOMPARE(grid.cell(0, 2999), QStringLiteral("file"));
        // The file only holds column 0 lines, so column 1 keeps the tick's text.
        QCOMPARE(grid.cell(1, 2999), QStringLiteral("tick"));
    }

    // The tick deletes the grid during the load; load returning and the QPointer being null show
    // that the load ended once the table was gone.
    void aTableGoneDuringALoadEndsIt()
    {
        QString text = QStringLiteral("4,3001\r\n");
        for (int row = 1; row <= 3000; ++row)
            text += QStringLiteral("0,%1,file\r\n").arg(row);
        QTemporaryDir dir;
        const QString path = writeFile(dir, utf16le(text));

        auto *grid = new LogGrid;
        // QPointer turns null when the grid is destroyed, which the last check reads.
        QPointer<LogGrid> watch(grid);
        QTimer::singleShot(0, this, [grid] { delete grid; });
        LogFileReader reader(*grid);
        reader.setEventInterval(0ms);
        reader.load(path);
        QVERIFY(!watch);
    }
};

// A GUI-less QCoreApplication still runs the event loop the timer tests rely on.
QTEST_GUILESS_MAIN(TestLogFileReader)
#include "tst_logfilereader.moc"
