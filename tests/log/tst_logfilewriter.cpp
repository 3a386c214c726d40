/*
 * Checks LogGrid::SaveToFile: byte-exact output against reference files under TELLARIN_TEST_DATA,
 * a save followed by a load that must give the table back, and failed saves that must leave the
 * target file and its folder as they were. Tables are filled through addSample, the same way
 * minute sampling fills them. Failures come from a missing name or folder, a directory as target,
 * a read-only file, and FileSizeLimit, which lowers RLIMIT_FSIZE so writes fail past 4 KiB.
 * saveError turns each outcome into a message string for comparison.
 */
#include "base/tellarinerror.h"
#include "log/loggrid.h"
#include "readonlyfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// "<unreadable>" makes a missing file compare unequal to any real contents, including an empty
// file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// QVERIFY and QCOMPARE here return from this helper only; the failure is still recorded for the
// running test.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A table filled the way the minute sampling fills it.
void addSample(LogGrid &grid, int &nextRow, const QStringList &texts)
{
    // Fills row nextRow, then addRow appends a new empty last row, so after n samples the table
    // has the header, n rows and one empty row.
    for (int column = 0; column < texts.size(); ++column)
        grid.setCells(column, nextRow, texts.at(column));
    grid.addRow();
    ++nextRow;
}

// Same shape as the reader test's loadError: the TellarinError message, or "<saved>" when nothing
// was thrown.
QString saveError(const LogGrid &grid, const QString &fileName)
{
    try {
        grid.SaveToFile(fileName);
    } catch (const TellarinError &error) {
        return error.message();
    }
    return QStringLiteral("<saved>");
}

// While alive, writes past `bytes` fail as on a full disk (EFBIG).
class FileSizeLimit
{
public:
    // SIGXFSZ is ignored first; otherwise passing the limit would end the test process instead of
    // making the write fail with EFBIG. Only the soft limit drops; the hard limit stays as it was,
    // so the destructor can restore the old value.
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        const rlimit limit {bytes, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the old limit before the old signal handler, the reverse order of the constructor.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

class TestLogFileWriter : public QObject
{
    Q_OBJECT

private slots:
    void matchesReferenceFiles_data()
    {
        QTest::addColumn<QList<QStringList>>("samples");
        QTest::addColumn<QString>("reference");
        // A fresh table and one after two samples must match the reference files byte for byte.
        QTest::newRow("new table: 9 lines") << QList<QStringList>() << "new-table.log";
        QTest::newRow("two samples: 17 lines")
            << QList<QStringList> {{"05/03/2024", "09:41:00", "21,5", "48"},
                                   {"05/03/2024", "09:42:00", "21,6", "47"}}
            << "two-samples.log";
    }

    void matchesReferenceFiles()
    {
        QFETCH(QList<QStringList>, samples);
        QFETCH(QString, reference);
        LogGrid grid;
        int nextRow = 1;
        for (const QStringList &sample : samples)
            addSample(grid, nextRow, sample);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("saved.log"));
        grid.SaveToFile(path);
        QCOMPARE(fileBytes(path),
                 fileBytes(QStringLiteral(TELLARIN_TEST_DATA "/log/") + reference));
    }

    // Five columns, widths on columns 1 and 4, and texts with commas, quotes, blanks, non-Latin
    // letters, line breaks, a tab and a NUL must all come back from a save and load.
    void roundTripKeepsTheTable()
    {
        LogGrid grid;
        grid.setColCount(5);
        grid.setColumnWidth(1, 150);
        grid.setColumnWidth(4, 33);
        int nextRow = 1;
        addSample(grid, nextRow, {"05/03/2024", "09:41:00", "21,5", "48", "a,b,,c"});
        addSample(grid, nextRow, {"\"quoted\"", "", QStringLiteral("温度 Ω"), "  lead", "tail  "});
        addSample(grid, nextRow,
                  {"x\ny", "cr\rhere", "crlf\r\nhere", "tab\there",
                   QStringView(u"nul\0here", 8).toString()});
        // Row 10 lies beyond RowCount 5 and column 7 beyond ColCount 5; neither text may reach the
        // file.
        grid.setCells(0, 10, QStringLiteral("stored past the last row"));
        grid.setCells(7, 1, QStringLiteral("stored past the last column"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("round.log"));
        grid.SaveToFile(path);
        LogGrid loaded;
        loaded.LoadFromFile(path);

        QCOMPARE(loaded.ColCount(), 5);
        // Five rows: the header, three samples and the empty last row.
        QCOMPARE(loaded.gridRowCount(), 5);
        for (int column = 0; column < 5; ++column)
            QCOMPARE(loaded.columnWidth(column), grid.columnWidth(column));
        // A text with only a CR comes back with a tab in its place, one with
        // CR LF is cut at it: cells hold one line.
        const QMap<QString, QString> changedByTheFormat {
            {"cr\rhere", "cr\there"},
            {"crlf\r\nhere", "crlf"},
        };
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 5; ++column) {
                const QString written = grid.cell(column, row);
                // Every other text, including "x\ny", the tab and the NUL, must come back
                // unchanged.
                QCOMPARE(loaded.cell(column, row), changedByTheFormat.value(written, written));
            }
        }
        QCOMPARE(loaded.cell(0, 10), QString());
        QCOMPARE(loaded.cell(7, 1), QString());
        // The file must not contain those texts at all, not just lose them on loading.
        QVERIFY(!fileBytes(path).contains(QStringLiteral("stored past").toUtf8()));
    }

    void failedSavesLeaveEverythingAsItWas_data()
    {
        QTest::addColumn<QString>("name"); // under the test folder; "" for no name
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("fillTheDisk"); // writes fail once the file passes 4 KiB
        QTest::newRow("no name chosen yet") << ""
                                            << "No such file or directory" << false;
        QTest::newRow("folder gone") << "gone/saved.log"
                                     << "No such file or directory" << false;
        QTest::newRow("a folder") << "folder"
                                  << "Is a directory" << false;
        // 500 samples make the file pass the 4 KiB limit part way through the save.
        QTest::newRow("disk full half way") << "old.log"
                                            << "File too large" << true;
    }

    void failedSavesLeaveEverythingAsItWas()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QFETCH(bool, fillTheDisk);

        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        // The length is given explicitly: 18 bytes, the mark plus "earlier contents".
        const QByteArray oldBytes("\xFF\xFE"
                                  "earlier contents",
                                  18);
        writeBytes(dir.filePath(QStringLiteral("old.log")), oldBytes);
        // Listing hidden entries too means any file left behind by the save would show up.
        const QStringList entriesBefore
            = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden);

        LogGrid grid;
        int nextRow = 1;
        for (int sample = 0; sample < 500; ++sample)
            addSample(grid, nextRow, {"05/03/2024", "09:41:00", "21,5", "48"});

        const QString path = name.isEmpty() ? QString() : dir.filePath(name);
        QString error;
        {
            // The limit lives only around the save, so the reads in the checks below are not
            // limited.
            std::optional<FileSizeLimit> limit;
            if (fillTheDisk)
                limit.emplace(4096);
            error = saveError(grid, path);
        }
        // Every failure takes the form "Cannot create file \"path\". reason", an empty path
        // included.
        QCOMPARE(error, QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
        QCOMPARE(fileBytes(dir.filePath(QStringLiteral("old.log"))), oldBytes);
        // The folder must hold exactly the entries it had before, with no new or leftover files.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden), entriesBefore);
    }

    void readOnlyFileIsNotReplaced()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.log"));
        writeBytes(path, "kept");
        const ReadOnlyFile readOnly(path);
        // Skips when ReadOnlyFile reports a failure.
        if (!readOnly.failure().isEmpty())
            QSKIP(qPrintable(readOnly.failure()));
        QCOMPARE(saveError(LogGrid(), path),
                 QStringLiteral("Cannot create file \"%1\". Permission denied").arg(path));
        QCOMPARE(fileBytes(path), QByteArray("kept"));
    }

    // The old 100000 bytes are longer than a new table's output, so matching the reference exactly
    // shows no old bytes remain past the new end.
    void saveReplacesAnExistingFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("replaced.log"));
        writeBytes(path, QByteArray(100'000, 'x'));
        LogGrid grid;
        grid.SaveToFile(path);
        QCOMPARE(fileBytes(path),
                 fileBytes(QStringLiteral(TELLARIN_TEST_DATA "/log/new-table.log")));
    }
};

QTEST_GUILESS_MAIN(TestLogFileWriter)
#include "tst_logfilewriter.moc"
