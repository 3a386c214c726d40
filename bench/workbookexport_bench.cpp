// Exports a year of minute samples (525,600 rows) as a spreadsheet workbook
// and, as the baseline in the same run, writes the same table as plain
// UTF-16 text in the log file's line layout; reports the time and the peak
// memory each takes above what the filled table already holds.

#include "log/loggrid.h"
#include "processmemory.h"
#include "log/workbookexport.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

namespace {


void fillAYear(LogGrid &grid)
{
    QList<QString> dates;
    for (QDate day(2024, 1, 1); day.year() == 2024; day = day.addDays(1))
        dates << day.toString(QStringLiteral("dd.MM.yy"));
    QList<QString> times;
    for (int minute = 0; minute < 1440; ++minute)
        times << QTime(0, 0).addSecs(minute * 60).toString(QStringLiteral("HH:mm:ss"));
    int row = 1;
    for (int minute = 0; minute < MinutesInAYear; ++minute, ++row) {
        const int tenths = 150 + minute * 7 % 150;
        grid.setCells(0, row, dates.at(minute / 1440));
        grid.setCells(1, row, times.at(minute % 1440));
        grid.setCells(2, row, QStringLiteral("%1,%2").arg(tenths / 10).arg(tenths % 10));
        grid.setCells(3, row, QString::number(30 + minute * 3 % 40));
        grid.AddRow();
    }
}

// The baseline: every non-empty cell as "column,row,text" CR LF in UTF-16 LE
// after a byte-order mark, the way a log file lays the table out.
bool writeUtf16(const LogGrid &grid, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QString text;
    text += QChar(QChar::ByteOrderMark);
    text += QStringLiteral("%1,%2\r\n").arg(grid.ColCount()).arg(grid.RowCount());
    for (int column = 0; column < grid.ColCount(); ++column)
        text += QStringLiteral("cw %1,%2\r\n").arg(column).arg(grid.columnWidth(column));
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int column = 0; column < grid.ColCount(); ++column) {
            const QString cell = grid.Cells(column, row);
            if (cell.isEmpty())
                continue;
            text += QString::number(column) + QLatin1Char(',') + QString::number(row)
                + QLatin1Char(',') + cell + QLatin1String("\r\n");
        }
        if (text.size() > 1 << 16 || row == grid.RowCount() - 1) {
            const auto bytes = qsizetype(text.size() * sizeof(char16_t));
            if (file.write(reinterpret_cast<const char *>(text.utf16()), bytes) != bytes)
                return false;
            text.clear();
        }
    }
    return file.flush();
}

// Processor time the process has used, user and system, in milliseconds.
qint64 cpuMilliseconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Run
{
    qint64 milliseconds = 0;
    qint64 cpu = 0;
    long peakAboveKb = 0;
    qint64 bytes = 0;
};

template<typename Write> Run measure(const QString &path, Write write)
{
    resetPeak();
    const long before = statusKilobytes("VmRSS");
    QElapsedTimer timer;
    timer.start();
    const qint64 cpuBefore = cpuMilliseconds();
    write();
    Run run;
    run.milliseconds = timer.elapsed();
    run.cpu = cpuMilliseconds() - cpuBefore;
    run.peakAboveKb = statusKilobytes("VmHWM") - before;
    run.bytes = QFileInfo(path).size();
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir directory;

    LogGrid grid;
    fillAYear(grid);
    const long tableKb = statusKilobytes("VmRSS");

    const QString textPath = directory.filePath(QStringLiteral("year.log"));
    const QString bookPath = directory.filePath(QStringLiteral("year.xls"));
    bool written = true;
    const Run text = measure(textPath, [&] { written = writeUtf16(grid, textPath) && written; });
    int reports = 0;
    const Run book = measure(bookPath, [&] {
        written = WorkbookExport::SaveToXLS(grid, bookPath, [&](int, int) { return ++reports; })
            && written;
    });

    QTextStream out(stdout);
    out << "rows:                   " << grid.RowCount() << " (a year of samples)\n"
        << "table resident:         " << tableKb / 1024 << " MB\n"
        << "baseline UTF-16 text:   " << text.milliseconds << " ms (" << text.cpu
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
    return written ? 0 : 1;
}
