// Appends a year of minute samples to a LogGrid shown in a table view, the
// way the minute sampling does (four cells into the next row, then addRow),
// and reports the time it took and the peak memory of the process.

#include "log/loggrid.h"
#include "log/logwindow.h"
#include "yearoflog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTableView>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    LogWindow window(LogWindowSettings::station1());
    LogGrid &grid = *window.grid();
    QTableView &view = *window.table();
    window.show();
    QCoreApplication::processEvents();

    // Texts as the sampling writes them, made beforehand so that the timing
    // is the table's alone.
    const YearOfSamples year(QStringLiteral("dd.MM.yy"));
    const long baselineKb = statusKilobytes("VmRSS");

    QElapsedTimer timer;
    timer.start();
    int nextRow = 1;
    for (int minute = 0; minute < MinutesInAYear; ++minute) {
        grid.setCells(0, nextRow, year.date(minute));
        grid.setCells(1, nextRow, year.time(minute));
        grid.setCells(2, nextRow, year.temperature(minute));
        grid.setCells(3, nextRow, year.humidity(minute));
        grid.addRow();
        ++nextRow;
    }
    const qint64 appendMs = timer.elapsed();

    // Let the view lay out the year and paint its last page.
    timer.restart();
    view.scrollToBottom();
    QCoreApplication::processEvents();
    view.viewport()->grab();
    const qint64 showMs = timer.elapsed();

    // Scroll through the table a page at a time, painting each page.
    timer.restart();
    QScrollBar *bar = view.verticalScrollBar();
    int pages = 0;
    for (int position = 0; position <= bar->maximum() && pages < 2000;
         position += bar->maximum() / 2000 + 1, ++pages) {
        bar->setValue(position);
        view.viewport()->grab();
    }
    const qint64 scrollMs = timer.elapsed();

    const bool textsKept = grid.gridRowCount() == MinutesInAYear + 2
        && grid.cell(1, MinutesInAYear) == QStringLiteral("23:59:00")
        && grid.cell(0, 1) == QStringLiteral("01.01.24");

    QTextStream out(stdout);
    out << "rows appended:        " << MinutesInAYear << " (RowCount " << grid.gridRowCount()
        << ")\n"
        << "append time:          " << appendMs << " ms (" << appendMs * 1000000 / MinutesInAYear
        << " ns a row, 4 setCells + addRow)\n"
        << "first layout + paint: " << showMs << " ms\n"
        << "scrolled and painted: " << pages << " pages in " << scrollMs << " ms\n"
        << "resident before:      " << baselineKb / 1024 << " MB\n"
        << "resident after:       " << statusKilobytes("VmRSS") / 1024 << " MB\n"
        << "peak (VmHWM):         " << statusKilobytes("VmHWM") / 1024 << " MB\n"
        << "texts kept:           " << (textsKept ? "yes" : "NO") << '\n';
    return textsKept ? 0 : 1;
}
