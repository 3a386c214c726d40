// Exports a year of minute samples (525,600 rows) as a spreadsheet workbook
// and, as the baseline in the same run, saves the same table as a log file
// (LogGrid::SaveToFile); reports the time and the peak memory each takes
// above what the filled table already holds, and their ratio.

#include "base/tellarinerror.h"
#include "log/loggrid.h"
#include "log/workbookexport.h"
#include "yearoflog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// One measured write: wall-clock milliseconds, process CPU milliseconds, how far the resident
// high-water mark rose above the resident size at the start, and the size of the file left at the
// path.
struct Run
{
    qint64 milliseconds = 0;
    qint64 cpu = 0;
    long peakAboveKb = 0;
    qint64 bytes = 0;
};

// The peak is reset and the resident size read before the clock starts, so only the write itself
// is timed. peakAboveKb is the high-water mark afterwards minus that starting size: 300000 kB
// before and a mark of 312000 kB gives +12000.
template<typename Write> Run measure(const QString &path, Write write)
{
    resetPeak();
    const long before = statusKilobytes("VmRSS");
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = processCpuSeconds();
    write();
    Run run;
    run.milliseconds = timer.elapsed();
    // Process CPU seconds turned into whole milliseconds: 1.25 s gives 1250.
    run.cpu = qint64((processCpuSeconds() - cpuBefore) * 1000);
    run.peakAboveKb = statusKilobytes("VmHWM") - before;
    // Read after the write, so it is the finished file's size.
    run.bytes = QFileInfo(path).size();
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir directory;

    LogGrid grid;
    YearOfSamples(QStringLiteral("dd.MM.yy")).fill(grid);
    // Read after the table is filled and before either save, so "table resident" is what the
    // process holds with the full table.
    const long tableKb = statusKilobytes("VmRSS");

    const QString textPath = directory.filePath(QStringLiteral("year.log"));
    const QString bookPath = directory.filePath(QStringLiteral("year.xls"));
    bool written = true;
    // The baseline runs first. SaveToFile reports failure by throwing TellarinError; the throw is
    // caught inside the lambda so measure still returns its figures and the workbook run still
    // happens.
    const Run text = measure(textPath, [&] {
        try {
            grid.SaveToFile(textPath);
        } catch (const TellarinError &error) {
            written = false;
            QTextStream(stderr) << "log file save failed: " << error.message() << '\n';
        }
    });
    int reports = 0;
    // Each progress call bumps reports. SaveToXLS stands left of && so it runs even after a failed
    // baseline, and a failed baseline still marks the run unwritten.
    const Run book = measure(bookPath, [&] {
        written = WorkbookExport::SaveToXLS(grid, bookPath, [&](int, int) { return ++reports; })
            && written;
    });

    QTextStream out(stdout);
    out << "rows:                   " << grid.gridRowCount() << " (a year of samples)\n"
        << "table resident:         " << tableKb / 1024 << " MB\n"
        << "baseline log file save: " << text.milliseconds << " ms (" << text.cpu
        << " ms processor), peak +" << text.peakAboveKb << " kB, " << text.bytes / 1024
        << " kB file\n"
        << "workbook export:        " << book.milliseconds << " ms (" << book.cpu
        << " ms processor), peak +" << book.peakAboveKb << " kB, " << book.bytes / 1024
        << " kB file, " << reports << " progress reports\n"
        << "ratio export/baseline:  "
        << double(book.milliseconds) / double(std::max<qint64>(text.milliseconds, 1))
        << " in time, " << double(book.cpu) / double(std::max<qint64>(text.cpu, 1))
        << " in processor time\n"
        << "written:                " << (written ? "yes" : "NO") << '\n';
    // Exits 1 when either file failed to be written.
    return written ? 0 : 1;
}
