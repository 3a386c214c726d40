/*
 * Checks WorkbookExport::SaveToXLS on LogGrid tables and reads the result back as JSON through
 * readWorkbook and workbookRow. The tests cover four things: the header row and text cells, the
 * sheet range including columns past Z, and rows beyond the row count left out. Failures must
 * throw TellarinError and leave the folder as it was. A cancel from the progress callback must
 * leave either no file or the old one untouched. A replaced file must keep its permissions.
 */
#include "base/tellarinerror.h"
#include "log/loggrid.h"
#include "log/workbookexport.h"
#include "workbookreader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns an empty array when the file cannot be opened.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A table the way the minute sampling leaves it after two samples, with the
// kinds of text a loaded log file can bring.
void fillFourRows(LogGrid &grid)
{
    // Rows 1 and 2 take the samples. Setting the row count to 4 afterwards leaves row 3 without
    // text.
    const QStringList one {"12.12.26", "14:03:00", "21,5", "45"};
    // Leading zeros, a formula-like text, carriage returns, and a mix of non-ASCII, markup
    // characters, a control character and a tab. Each must reach the sheet as plain text.
    const QStringList two {"0012", "=1+1", "line\r\nbreak\r",
                           QStringLiteral("wärme °C <&>\"\x01\t")};
    for (int column = 0; column < 4; ++column) {
        grid.setCells(column, 1, one.at(column));
        grid.setCells(column, 2, two.at(column));
    }
    grid.setRowCount(4);
}

} // namespace

class TestWorkbookExport : public QObject
{
    Q_OBJECT

private slots:
    void aSpreadsheetReaderFindsTheTableAsTexts()
    {
        QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("log.xls"));
        LogGrid grid;
        fillFourRows(grid);
        // Stored beyond RowCount: not part of the table.
        grid.setCells(0, 7, QStringLiteral("hidden"));

        // SaveToXLS returns true when the export runs to the end.
        QVERIFY(WorkbookExport::SaveToXLS(grid, path));

        const QJsonObject book = readWorkbook(path);
        QVERIFY2(!book.isEmpty(), "the reader could not open the workbook");
        QCOMPARE(book.value(QLatin1String("sheets")).toArray().size(), 1);
        // The range covers the empty row 3 but stops before the text stored in row 7.
        QCOMPARE(book.value(QLatin1String("dimensions")).toString(), QStringLiteral("A1:D4"));
        QCOMPARE(book.value(QLatin1String("rows")).toArray().size(), 4);
        QCOMPARE(workbookRow(book, 0),
                 (QStringList {"Date", "Time", QStringLiteral("Temperature °C"), "Humidity %"}));
        QCOMPARE(workbookRow(book, 1), (QStringList {"12.12.26", "14:03:00", "21,5", "45"}));
        // The carriage returns do not come back: the reader sees only a line feed between the two
        // words.
        QCOMPARE(workbookRow(book, 2),
                 (QStringList {"0012", "=1+1", "line\nbreak",
                               // A control character goes out in the format's own
                               // escape, which this reader leaves as it is.
                               QStringLiteral("wärme °C <&>\"_x0001_\t")}));
        // Row 3 holds no text in the grid, and workbookRow marks each of its cells "<empty>".
        QCOMPARE(workbookRow(book, 3), (QStringList {"<empty>", "<empty>", "<empty>", "<empty>"}));
        // Numbers, dates and formulas stay the texts they were.
        for (int row = 0; row < 3; ++row) {
            const QJsonArray rows = book.value(QLatin1String("rows")).toArray();
            for (const QJsonValue &cell : rows.at(row).toArray())
                QCOMPARE(cell.toObject().value(QLatin1String("type")).toString(),
                         QStringLiteral("s"));
        }
        // Hidden files are listed too, so a temporary file left beside the workbook would fail the
        // test.
        const QStringList left = QDir(directory.path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(left, QStringList {"log.xls"});
    }

    void aWideLoadedTableKeepsEveryColumn()
    {
        QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("wide.xlsx"));
        LogGrid grid;
        // With 28 columns the last index is 27. After A to Z come AA and AB, so the range must end
        // at AB.
        grid.setColCount(28);
        grid.setRowCount(1);
        grid.setCells(27, 0, QStringLiteral("last"));

        QVERIFY(WorkbookExport::SaveToXLS(grid, path));

        const QJsonObject book = readWorkbook(path);
        QCOMPARE(book.value(QLatin1String("dimensions")).toString(), QStringLiteral("A1:AB1"));
        QCOMPARE(workbookRow(book, 0).value(27), QStringLiteral("last"));
    }

    void aWorkbookThatCannotBeWrittenIsReportedAndLeavesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder") << "gone/log.xls" << 4 << "No such file or directory";
        QTest::newRow("folder is a file") << "plain/log.xls" << 4 << "Not a directory";
        // The target name is an existing directory, so the file cannot be created.
        QTest::newRow("name is a folder") << "folder" << 4 << "Is a directory";
        // One row more than MaximumRows is refused with the same "Cannot create file" message,
        // ending in the row counts.
        QTest::newRow("more rows than a sheet holds")
            << "old.xls" << WorkbookExport::MaximumRows + 1
            << "A sheet holds at most 1048576 rows; the table has 1048577";
    }
    void aWorkbookThatCannotBeWrittenIsReportedAndLeavesNothing()
    {
        QFETCH(QString, name);
        QFETCH(int, rows);
        QFETCH(QString, reason);
        QTemporaryDir directory;
        // These entries give the error rows something to run into. The listing taken next lets the
        // test check that nothing was added or removed.
        QVERIFY(QDir(directory.path()).mkdir(QStringLiteral("folder")));
        QFile plain(directory.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QFile old(directory.filePath(QStringLiteral("old.xls")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous workbook");
        old.close();
        const QStringList before
            = QDir(directory.path()).entryList(QDir::AllEntries | QDir::Hidden);

        LogGrid grid;
        grid.setRowCount(rows);
        const QString path = directory.filePath(name);
        try {
            WorkbookExport::SaveToXLS(grid, path);
            QFAIL("the export reported success");
        } catch (const TellarinError &error) {
            QCOMPARE(error.message(),
                     QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
        }
        QCOMPARE(QDir(directory.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
        // Even when the table is refused, an existing workbook of that name keeps its bytes.
        QCOMPARE(fileBytes(old.fileName()), QByteArray("previous workbook"));
    }

    void aCancelledExportLeavesNoFile_data()
    {
        // The number of the callback call that returns false and so cancels the export.
        QTest::addColumn<int>("cancelAtCall");
        QTest::addColumn<bool>("replacing");
        QTest::newRow("at the start") << 1 << false;
        QTest::newRow("midway") << 2 << false;
        QTest::newRow("after the last row") << 4 << false;
        QTest::newRow("midway, over an old file") << 2 << true;
    }
    void aCancelledExportLeavesNoFile()
    {
        QFETCH(int, cancelAtCall);
        QFETCH(bool, replacing);
        QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("log.xls"));
        if (replacing) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("previous workbook");
        }
        LogGrid grid;
        // Three progress steps and the final report.
        grid.setRowCount(3 * WorkbookExport::ProgressStep - 5);

        int calls = 0;
        QList<int> written;
        const bool finished = WorkbookExport::SaveToXLS(grid, path, [&](int done, int total) {
            written << done;
            // QCOMPARE returns from the function it sits in, so it is wrapped in a void lambda
            // inside the callback, which must return bool.
            [&] { QCOMPARE(total, grid.gridRowCount()); }();
            // Returns false on call number cancelAtCall. A value of 4 therefore cancels at the
            // final report, after every row is written.
            return ++calls < cancelAtCall;
        });

        QVERIFY(!finished);
        // The reports stop at the cancelling call, so only the first cancelAtCall entries of the
        // full sequence are expected.
        QCOMPARE(written,
                 (QList<int> {0, WorkbookExport::ProgressStep, 2 * WorkbookExport::ProgressStep,
                              grid.gridRowCount()})
                     .mid(0, cancelAtCall));
        const QStringList left = QDir(directory.path()).entryList(QDir::Files | QDir::Hidden);
        // A cancelled export leaves no new file, and an old file survives as it was.
        QCOMPARE(left, replacing ? QStringList {"log.xls"} : QStringList {});
        if (replacing)
            QCOMPARE(fileBytes(path), QByteArray("previous workbook"));
    }

    void replacesAnExistingFileKeepingItsPermissions()
    {
        QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("log.xls"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous workbook");
        old.close();
        const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
            | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(old.setPermissions(permissions));

        LogGrid grid;
        QVERIFY(WorkbookExport::SaveToXLS(grid, path));

        // A finished workbook begins with the ZIP signature "PK".
        QVERIFY(fileBytes(path).startsWith("PK"));
        // The replacement keeps the old file's permission bits.
        QCOMPARE(QFile(path).permissions(), permissions);
        QCOMPARE(workbookRow(readWorkbook(path), 0).value(0), QStringLiteral("Date"));
    }
};

QTEST_GUILESS_MAIN(TestWorkbookExport)
#include "tst_workbookexport.moc"
