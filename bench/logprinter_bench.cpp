// Prints a year of minute samples (525,600 rows, some 13,800 A4 pages) to a
// PDF file and reports the time a page takes and the resident memory as the
// job goes on: pages are painted and handed over one at a time, so memory
// must stay flat however long the table. The baseline in the same run is
// the memory the filled table holds before printing starts.
//
// An optional argument stops the job after that many pages.

#include "log/loggrid.h"
#include "log/logprinter.h"
#include "yearoflog.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pageLimit = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;

    LogGrid grid;
    YearOfSamples(QStringLiteral("ddMMyy")).fill(grid);
    const long tableKb = statusKilobytes("VmRSS");

    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("year.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    LogPrinter logPrinter(grid, PrintSettings(), QDateTime::currentDateTime());

    QTextStream out(stdout);
    QElapsedTimer timer;
    timer.start();
    int pagesDone = 0;
    const bool finished = logPrinter.print(printer, [&](int done, int pages) {
        pagesDone = done;
        if (done > 0 && (done & (done - 1)) == 0 && done >= 256)
            out << "  after " << done << " of " << pages << " pages: resident "
                << statusKilobytes("VmRSS") / 1024 << " MB, " << timer.elapsed() << " ms"
                << Qt::endl;
        return pageLimit == 0 || done < pageLimit;
    });
    const qint64 ms = timer.elapsed();

    out << "rows:              " << grid.gridRowCount() << '\n'
        << "pages:             " << pagesDone << " of " << logPrinter.pageCount()
        << (finished ? "" : " (stopped there)") << '\n'
        << "time:              " << ms << " ms, " << double(ms) / std::max(pagesDone, 1)
        << " ms a page\n"
        << "table resident:    " << tableKb / 1024 << " MB (baseline)\n"
        << "peak (VmHWM):      " << statusKilobytes("VmHWM") / 1024 << " MB\n"
        << "peak over table:   " << (statusKilobytes("VmHWM") - tableKb) / 1024 << " MB\n";
    if (finished)
        out << "PDF size:          " << QFileInfo(path).size() / 1024 / 1024 << " MB\n";
    return 0;
}
