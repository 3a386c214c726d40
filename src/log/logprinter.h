#pragma once

#include "log/printsettings.h"

#include <QDateTime>
#include <QRectF>

#include <functional>
#include <vector>

class LogGrid;
class QPainter;
class QPrinter;

// Prints a whole log table, header row to empty last row, as one job on a
// chosen printer. Every row has the same height, so the page of any row is
// known by arithmetic: the page count is known before the first page, and
// pages are painted and handed to the printer one at a time.
class LogPrinter
{
public:
    // Told the pages finished so far and the page count; returns false to
    // cancel the job.
    using Progress = std::function<bool(int done, int pages)>;

    // printedAt is the date and time a placed date shows.
    LogPrinter(const LogGrid &grid, const PrintSettings &settings, const QDateTime &printedAt);

    // Sets the job name and the page set-up on the printer, then prints.
    // Returns false when cancelled; the job is then aborted (a file being
    // printed to is removed). Raises TellarinError when the printer cannot
    // be started.
    bool print(QPrinter &printer, const Progress &progress = {});

    // After print() (or prepare()): the layout it worked out.
    int pageCount() const { return m_pages; }
    int rowsOnFirstPage() const { return m_firstPageRows; }
    int rowsOnOtherPages() const { return m_otherPageRows; }

    // Sets up the printer and works out the layout without printing.
    void prepare(QPrinter &printer);

private:
    struct Band
    {
        double height = 0;
        bool used = false;
    };

    void paintPage(QPainter &painter, int page);
    void paintPageTexts(QPainter &painter, int page);
    void paintRow(QPainter &painter, int row, double top);
    // The grid's rows on a page: [first, last).
    std::pair<int, int> dataRowsOn(int page) const;

    const LogGrid &m_grid;
    PrintSettings m_settings;
    QDateTime m_printedAt;

    // Device units, worked out by prepare().
    double m_dotsPerMm = 1;
    double m_pixel = 1; // one design pixel (96 an inch)
    QRectF m_area; // the page inside the margins
    double m_topBand = 0;
    double m_bottomBand = 0;
    double m_rowHeight = 0;
    double m_headerHeight = 0;
    double m_tableLeft = 0;
    std::vector<double> m_columnLefts; // one more than columns: the right edge last
    int m_headerRows = 0;
    int m_firstPageRows = 1;
    int m_otherPageRows = 1;
    int m_pages = 1;
};
