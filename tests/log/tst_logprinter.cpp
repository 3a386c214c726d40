/*
 * Tests the log printer by printing a LogGrid of made-up samples to an A4 PDF through QPrinter and
 * reading the PDF back as one text per page with PdfReader. The helpers fill the grid the way
 * minute sampling does, point the printer at a PDF file, pick the footer line of a page and match
 * whole words. With them, the tests check page counts, footers, header rows, document info and row
 * order. Further cases cover the placed title, date and page-number texts, cancelling through the
 * progress callback, and the error raised when the output file cannot be opened.
 */
#include "base/tellarinerror.h"
#include "log/loggrid.h"
#include "log/logprinter.h"
#include "pdfreader.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Header cells expected on the first page, and on every page when headerOnEveryPage is set; each
// is looked for as a plain substring of the page text.
const QStringList Headers {"Date", "Time", QStringLiteral("Temperature °C"), "Humidity %"};

// Samples the way the minute sampling writes them; row n holds "d<n>",
// "t<n>", "<n>,5", "h<n>".
void addSamples(LogGrid &grid, int samples)
{
    // setCells takes the column first and the row second; samples start at row 1 and addRow
    // follows each one, so the grid always keeps one empty row after the last sample.
    for (int row = 1; row <= samples; ++row) {
        grid.setCells(0, row, QStringLiteral("d%1").arg(row));
        grid.setCells(1, row, QStringLiteral("t%1").arg(row));
        grid.setCells(2, row, QStringLiteral("%1,5").arg(row));
        grid.setCells(3, row, QStringLiteral("h%1").arg(row));
        grid.addRow();
    }
}

// Only the output format, file and page size are set here; orientation comes from the
// PrintSettings given to LogPrinter.
void toPdf(QPrinter &printer, const QString &path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
}

// The page number printed at the foot of a page: its last non-blank line.
QString footer(const QString &page)
{
    // SkipEmptyParts keeps lines that hold only spaces, so the loop trims each line before testing
    // it; a page with no visible text gives an empty string.
    const QStringList lines = page.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (!line->trimmed().isEmpty())
            return line->trimmed();
    }
    return {};
}

// Whole words on a page, so that "t1" is not found inside "t14".
bool hasWord(const QString &page, const QString &word)
{
    return page.split(QRegularExpression(QStringLiteral("\\s+"))).contains(word);
}

} // namespace

// Prints the table to a PDF file and reads it back, one text a page.
QStringList printToPdf(const LogGrid &grid, const PrintSettings &settings, const QString &path)
{
    QPrinter printer(QPrinter::HighResolution);
    toPdf(printer, path);
    // A fixed print time keeps the date and time texts checked in placedTextsOnEveryPage the same
    // on every run.
    LogPrinter logPrinter(grid, settings, QDateTime(QDate(2026, 12, 3), QTime(14, 3)));
    // A false result gives an empty page list, so the caller's page-count comparisons fail instead
    // of reading a file that was never finished.
    if (!logPrinter.print(printer))
        return {};
    return PdfReader::pages(path);
}

class TestLogPrinter : public QObject
{
    Q_OBJECT

private slots:
    void printsEveryRowOnNumberedPages_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<bool>("headerOnEveryPage");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QStringList>("footers");
        QTest::addColumn<QString>("pageSize");
        // An A4 page holds the header row and 38 rows at the start values.
        QTest::newRow("one page") << 3 << false << false << QStringList {"1"}
                                  << "595 x 842 pts (A4)";
        // 37 samples plus the trailing empty row make 38 rows, which exactly fill one page; a
        // single page shows its bare number without a count.
        QTest::newRow("first page just full")
            << 37 << false << false << QStringList {"1"} << "595 x 842 pts (A4)";
        // 38 samples plus the empty row make 39 rows, one more than a page holds, so the empty row
        // alone goes to page 2 and the footers change to number/total.
        QTest::newRow("empty last row on a page of its own")
            << 38 << false << false << QStringList {"1/2", "2/2"} << "595 x 842 pts (A4)";
        QTest::newRow("a few dozen rows")
            << 50 << false << false << QStringList {"1/2", "2/2"} << "595 x 842 pts (A4)";
        QTest::newRow("header on every page")
            << 50 << true << false << QStringList {"1/2", "2/2"} << "595 x 842 pts (A4)";
        // Landscape holds fewer rows a page, so 60 samples take three pages, and the reported page
        // size has its width and height swapped.
        QTest::newRow("landscape")
            << 60 << false << true << QStringList {"1/3", "2/3", "3/3"} << "842 x 595 pts (A4)";
    }
    void printsEveryRowOnNumberedPages()
    {
        QFETCH(int, samples);
        QFETCH(bool, headerOnEveryPage);
        QFETCH(bool, landscape);
        QFETCH(QStringList, footers);
        QFETCH(QString, pageSize);
        QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("log.pdf"));
        LogGrid grid;
        addSamples(grid, samples);
        PrintSettings settings;
        settings.headerOnEveryPage = headerOnEveryPage;
        settings.orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;

        const QStringList pages = printToPdf(grid, settings, path);

        // Title and page size are checked with default settings, so the "Log file" title does not
        // come from anything set in this test.
        QCOMPARE(PdfReader::info(path, QStringLiteral("Pages")).toInt(), footers.size());
        QCOMPARE(PdfReader::info(path, QStringLiteral("Title")), QStringLiteral("Log file"));
        QCOMPARE(PdfReader::info(path, QStringLiteral("Page size")), pageSize);
        QStringList printedFooters;
        for (const QString &page : pages)
            printedFooters << footer(page);
        QCOMPARE(printedFooters, footers);

        for (int number = 0; number < pages.size(); ++number) {
            // The equality fails both when a header text is missing and when it appears on a page
            // that should not carry it.
            const bool header = number == 0 || headerOnEveryPage;
            for (const QString &text : Headers)
                QVERIFY2(pages.at(number).contains(text) == header,
                         qPrintable(QStringLiteral("page %1, %2").arg(number + 1).arg(text)));
        }
        // Every sample once, in order, with its row's four cells on one line.
        int page = 0;
        // page only moves forward, so a row printed before the row above it is never found and is
        // reported as not printed.
        for (int row = 1; row <= samples; ++row) {
            const QString date = QStringLiteral("d%1").arg(row);
            while (page < pages.size() && !hasWord(pages.at(page), date))
                ++page;
            QVERIFY2(page < pages.size(), qPrintable(date + QStringLiteral(" not printed")));
            // For row 3 the pattern needs "d3 t3 3,5 h3" bounded by whitespace or the ends of the
            // text; a count of exactly one also catches a row printed twice on the same page.
            QCOMPARE(pages.at(page).count(QRegularExpression(
                         QStringLiteral("(^|\\s)d%1\\s+t%1\\s+%1,5\\s+h%1(\\s|$)").arg(row))),
                     1);
        }
    }

    void placedTextsOnEveryPage()
    {
        QTemporaryDir directory;
        LogGrid grid;
        addSamples(grid, 50);
        PrintSettings settings;
        settings.title = QStringLiteral("Cellar");
        settings.titlePlace = PrintSettings::Place::TopCentre;
        settings.datePlace = PrintSettings::Place::TopRight;
        settings.pageNumberPlace = PrintSettings::Place::BottomRight;
        settings.pageNumberPrefix = QStringLiteral("Page ");
        settings.pageNumberSeparator = QStringLiteral(" of ");
        settings.pageNumberSuffix = QStringLiteral(".");

        const QStringList pages
            = printToPdf(grid, settings, directory.filePath(QStringLiteral("log.pdf")));

        // 50 samples take two pages at the default layout.
        QCOMPARE(pages.size(), 2);
        for (int number = 1; number <= 2; ++number) {
            const QString &page = pages.at(number - 1);
            // The centred title and the right-hand date share the first line; simplified collapses
            // the space between them to one blank.
            const QString first = page.split(QLatin1Char('\n')).value(0).simplified();
            QCOMPARE(first, QStringLiteral("Cellar 03.12.2026"));
            QCOMPARE(footer(page), QStringLiteral("Page %1 of 2.").arg(number));
        }

        // The second print adds the time to the date and drops the count from the page number,
        // while the prefix and suffix stay.
        settings.dateWithTime = true;
        settings.pageNumberWithCount = false;
        const QStringList again
            = printToPdf(grid, settings, directory.filePath(QStringLiteral("again.pdf")));
        QVERIFY(again.value(0).contains(QLatin1String("03.12.2026 14:03")));
        QCOMPARE(footer(again.value(1)), QStringLiteral("Page 2."));
    }

    void cancellingAbortsTheJobAndLeavesNoFile_data()
    {
        QTest::addColumn<int>("cancelAtCall");
        QTest::newRow("before the first page") << 1;
        QTest::newRow("after the first page") << 2;
    }
    void cancellingAbortsTheJobAndLeavesNoFile()
    {
        QFETCH(int, cancelAtCall);
        QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("log.pdf"));
        LogGrid grid;
        // 200 samples take six pages with default settings, which the callback checks against its
        // page total.
        addSamples(grid, 200);
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, path);
        LogPrinter logPrinter(grid, PrintSettings(), QDateTime::currentDateTime());

        QList<int> reports;
        const bool finished = logPrinter.print(printer, [&](int done, int pages) {
            reports << done;
            // QCOMPARE returns from the function it sits in when it fails, so it is wrapped in a
            // lambda that returns void, because the callback itself must return bool.
            [&] { QCOMPARE(pages, 6); }();
            return reports.size() < cancelAtCall;
        });

        QVERIFY(!finished);
        // The reports are 0 and then 1, cut to cancelAtCall entries, which proves printing stops
        // right after the call that cancels.
        QCOMPARE(reports, (QList<int> {0, 1}).mid(0, cancelAtCall));
        QVERIFY(!QFile::exists(path));
    }

    void aPrinterThatCannotStartIsReported()
    {
        LogGrid grid;
        QPrinter printer(QPrinter::HighResolution);
        // The folder does not exist, so the printer cannot open its output file.
        toPdf(printer, QStringLiteral("/nonexistent-folder/log.pdf"));
        LogPrinter logPrinter(grid, PrintSettings(), QDateTime::currentDateTime());
        try {
            logPrinter.print(printer);
            // Reached only if print returns without throwing, whatever value it returns.
            QFAIL("printing reported success");
        } catch (const TellarinError &error) {
            QCOMPARE(error.message(),
                     QStringLiteral("Cannot print on \"/nonexistent-folder/log.pdf\""));
        }
    }
};

QTEST_MAIN(TestLogPrinter)
#include "tst_logprinter.moc"
