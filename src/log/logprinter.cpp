/*
 * Lays out a log grid and paints it onto a QPrinter as one print job. print() first calls
 * prepare(), which sets the page set-up on the printer and works out every size in device units:
 * the bands above and below the table for placed texts, the fixed row and header heights, the
 * column edges, and how many data rows fit on the first and on later pages, which gives the page
 * count. It then opens a painter and goes page by page: report progress, paint the page texts,
 * paint the header rows where wanted, then paint that page's slice of data rows found by
 * dataRowsOn(). The paint methods read only the members prepare() overwrites, so they are valid
 * only after it has run.
 */
#include "log/logprinter.h"

#include "base/tellarinerror.h"
#include "log/loggrid.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <cmath>

namespace {

using Place = PrintSettings::Place;

// Design pixels (96 an inch) of a row, and of the space before a text.
constexpr double RowPixels = 25;
constexpr double TextIndentPixels = 2;
// Between the page texts and the table, in millimetres.
constexpr double BandGapMm = 3;
// Thickness of the border lines; paintRow() converts it to device units through m_dotsPerMm.
constexpr double BorderMm = 0.2;

bool isTop(Place place)
{
    return place == Place::TopLeft || place == Place::TopCentre || place == Place::TopRight;
}

bool isBottom(Place place)
{
    return place == Place::BottomLeft || place == Place::BottomCentre
        || place == Place::BottomRight;
}

Qt::Alignment horizontal(Place place)
{
    switch (place) {
    case Place::TopCentre:
    case Place::BottomCentre:
        return Qt::AlignHCenter;
    case Place::TopRight:
    case Place::BottomRight:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

// How many rows of the given height fit into the given height; never fewer
// than one, so a table always gets to its end.
int rowsThatFit(double height, double rowHeight)
{
    // The tiny addition keeps a height that is an exact multiple, say 100 for rows of 25, from
    // flooring to 3 through rounding error. A floor of one keeps the page-count division in
    // prepare() from dividing by zero when not even one row fits.
    return std::max(1, int(std::floor((height + 1e-6) / rowHeight)));
}

} // namespace

LogPrinter::LogPrinter(const LogGrid &grid, const PrintSettings &settings,
                       const QDateTime &printedAt)
    : m_grid(grid)
    , m_settings(settings)
    , m_printedAt(printedAt)
{
}

void LogPrinter::prepare(QPrinter &printer)
{
    const PrintSettings &s = m_settings;
    printer.setDocName(s.jobName);
    printer.setFullPage(false);
    printer.setPageOrientation(s.orientation);
    printer.setPageMargins(QMarginsF(s.leftMargin, s.topMargin, s.rightMargin, s.bottomMargin),
                           QPageLayout::Millimeter);

    const double resolution = printer.resolution();
    // 25.4 millimetres an inch; at 1200 dpi this gives about 47.24 dots a millimetre and a design
    // pixel of 12.5 dots.
    m_dotsPerMm = resolution / 25.4;
    m_pixel = resolution / 96.0;
    // With full-page off, the painter's origin is the top-left of the area inside the margins, so
    // the area starts at 0,0 and has the page rect's size.
    m_area = QRectF(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());

    // The page texts' bands: only where something is placed.
    const double pageTextHeight = QFontMetricsF(s.pageTextFont, &printer).height();
    const double titleHeight = QFontMetricsF(s.titleFont, &printer).height();
    // Reset first because the bands only widen with max, and prepare() runs again at every
    // print().
    m_topBand = 0;
    m_bottomBand = 0;
    const auto widen = [](double &band, double height) { band = std::max(band, height); };
    if (isTop(s.datePlace) || isTop(s.pageNumberPlace))
        widen(m_topBand, pageTextHeight);
    if (isTop(s.titlePlace))
        widen(m_topBand, titleHeight);
    if (isBottom(s.datePlace) || isBottom(s.pageNumberPlace))
        widen(m_bottomBand, pageTextHeight);
    if (isBottom(s.titlePlace))
        widen(m_bottomBand, titleHeight);
    // The gap between texts and table is added only to a band in use, so an empty band takes no
    // height at all.
    if (m_topBand > 0)
        m_topBand += BandGapMm * m_dotsPerMm;
    if (m_bottomBand > 0)
        m_bottomBand += BandGapMm * m_dotsPerMm;

    const double spacing = s.rowSpacing * m_dotsPerMm;
    // Each row is as tall as the larger of 25 design pixels and the font's line height, plus the
    // row spacing: at 600 dpi, 25 pixels is 156.25 dots, so with a 120-dot font and 1 mm spacing a
    // row is about 179.9 dots.
    m_rowHeight
        = std::max(RowPixels * m_pixel, QFontMetricsF(s.cellFont, &printer).height()) + spacing;
    m_headerHeight
        = std::max(RowPixels * m_pixel, QFontMetricsF(s.headerFont, &printer).height()) + spacing;

    m_columnLefts.clear();
    double x = 0;
    // Edges are relative to the table's left; each column moves on by its grid width in design
    // pixels plus the column spacing, and the final push gives the table's full width.
    for (int column = 0; column < m_grid.ColCount(); ++column) {
        m_columnLefts.push_back(x);
        x += m_grid.columnWidth(column) * m_pixel + s.columnSpacing * m_dotsPerMm;
    }
    m_columnLefts.push_back(x);
    // A table wider than the area is not centred but starts at the left, and the clip in
    // paintPage() cuts off what overflows on the right.
    m_tableLeft = s.centred ? std::max(0.0, (m_area.width() - x) / 2) : 0;

    // The clamp keeps the header count within the rows there are, so dataRows is never negative.
    m_headerRows = std::clamp(m_grid.FixedRows(), 0, m_grid.gridRowCount());
    const int dataRows = m_grid.gridRowCount() - m_headerRows;
    const double tableHeight = m_area.height() - m_topBand - m_bottomBand;
    const double headerRowsHeight = m_headerRows * m_headerHeight;
    // The first page always carries the header rows; later pages lose their height only when the
    // header repeats.
    m_firstPageRows = rowsThatFit(tableHeight - headerRowsHeight, m_rowHeight);
    m_otherPageRows
        = rowsThatFit(tableHeight - (s.headerOnEveryPage ? headerRowsHeight : 0), m_rowHeight);
    m_pages = 1;
    // Ceiling division of the rows left after page one. Example: 100 data rows, 40 on the first
    // page, 45 on others: (60 + 44) / 45 = 2, so 3 pages. The 64-bit sum cannot overflow.
    if (dataRows > m_firstPageRows)
        m_pages
            += int((qint64(dataRows) - m_firstPageRows + m_otherPageRows - 1) / m_otherPageRows);
}

bool LogPrinter::print(QPrinter &printer, const Progress &progress)
{
    prepare(printer);
    QPainter painter;
    // The error names the output file when printing to a file, otherwise the printer.
    if (!painter.begin(&printer)) {
        const QString where
            = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        throw TellarinError(QStringLiteral("Cannot print on \"%1\"").arg(where));
    }
    for (int page = 1; page <= m_pages; ++page) {
        // Progress is told the pages finished before each page; returning false aborts the job at
        // once.
        if (progress && !progress(page - 1, m_pages)) {
            printer.abort();
            painter.end();
            // A half-printed file is no printout.
            if (printer.outputFormat() == QPrinter::PdfFormat
                && !printer.outputFileName().isEmpty())
                QFile::remove(printer.outputFileName());
            return false;
        }
        if (page > 1)
            printer.newPage();
        paintPage(painter, page);
    }
    if (!painter.end())
        throw TellarinError(
            QStringLiteral("The print job \"%1\" could not be finished").arg(m_settings.jobName));
    // The final report says every page is done; its return value is ignored, as nothing is left to
    // cancel.
    if (progress)
        progress(m_pages, m_pages);
    return true;
}

std::pair<int, int> LogPrinter::dataRowsOn(int page) const
{
    // Grid row numbers count the header rows first. Example: 1 header row, 40 rows on page one, 45
    // on others: page 3 starts at 1 + 40 + 45 = 86 and ends before 131. Both ends are clamped to
    // the row count, so the last page is shorter.
    const qint64 first
        = m_headerRows + (page == 1 ? 0 : m_firstPageRows + qint64(page - 2) * m_otherPageRows);
    const qint64 last = first + (page == 1 ? m_firstPageRows : m_otherPageRows);
    return {int(std::min<qint64>(first, m_grid.gridRowCount())),
            int(std::min<qint64>(last, m_grid.gridRowCount()))};
}

void LogPrinter::paintPage(QPainter &painter, int page)
{
    // The clip keeps columns and rows that overflow the area out of the margins.
    painter.setClipRect(m_area);
    paintPageTexts(painter, page);
    double top = m_topBand;
    if (page == 1 || m_settings.headerOnEveryPage) {
        for (int row = 0; row < m_headerRows; ++row, top += m_headerHeight)
            paintRow(painter, row, top);
    }
    const auto [first, last] = dataRowsOn(page);
    for (int row = first; row < last; ++row, top += m_rowHeight)
        paintRow(painter, row, top);
}

void LogPrinter::paintPageTexts(QPainter &painter, int page)
{
    const PrintSettings &s = m_settings;
    const auto place = [&](Place where, const QFont &font, const QString &text) {
        if (where == Place::None || text.isEmpty())
            return;
        const double gap = BandGapMm * m_dotsPerMm;
        // A top text sits in the top band minus the gap, so the gap lies between it and the table;
        // a bottom text sits below the gap in the bottom band.
        const QRectF band = isTop(where)
            ? QRectF(0, 0, m_area.width(), m_topBand - gap)
            : QRectF(0, m_area.height() - m_bottomBand + gap, m_area.width(), m_bottomBand - gap);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(band, int(horizontal(where) | Qt::AlignVCenter) | Qt::TextSingleLine,
                         text);
    };
    place(s.datePlace, s.pageTextFont, s.dateText(m_printedAt));
    place(s.titlePlace, s.titleFont, s.title);
    place(s.pageNumberPlace, s.pageTextFont, s.pageNumberText(page, m_pages));
}

void LogPrinter::paintRow(QPainter &painter, int row, double top)
{
    const PrintSettings &s = m_settings;
    // Header-ness follows the grid row number, so header rows repeated on later pages keep the
    // header font and colour.
    const bool header = row < m_headerRows;
    const double height = header ? m_headerHeight : m_rowHeight;
    const double spacing = s.rowSpacing * m_dotsPerMm;
    const double columnSpacing = s.columnSpacing * m_dotsPerMm;
    const double indent = TextIndentPixels * m_pixel;
    painter.setFont(header ? s.headerFont : s.cellFont);
    painter.setPen(header ? s.headerColour : QColor(Qt::black));

    const int columns = int(m_columnLefts.size()) - 1;
    for (int column = 0; column < columns; ++column) {
        const double left = m_tableLeft + m_columnLefts[std::size_t(column)];
        // Columns lie left to right, so once one starts past the area's right edge all later ones
        // do too; one that straddles the edge is cut by the clip.
        if (left >= m_area.width())
            break;
        const QString text = m_grid.cell(column, row);
        // An empty cell draws no text, but its borders below are still drawn.
        if (text.isEmpty())
            continue;
        const double width = m_columnLefts[std::size_t(column) + 1]
            - m_columnLefts[std::size_t(column)] - columnSpacing;
        // The text box leaves out the indent on the left, the column spacing on the right and the
        // row spacing at the bottom, and the text is centred vertically in what remains.
        const QRectF cell(left + indent, top, std::max(0.0, width - indent), height - spacing);
        painter.drawText(cell, int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine, text);
    }

    if (s.borders == PrintSettings::Borders::None)
        return;
    // Saving and restoring keeps the border pen from reaching later painting.
    painter.save();
    painter.setPen(QPen(Qt::black, BorderMm * m_dotsPerMm));
    const double left = m_tableLeft;
    const double right = m_tableLeft + m_columnLefts.back();
    const double bottom = top + height;
    // Every mode but Vertical draws the row's top and bottom lines, so adjoining rows draw the
    // same line twice; every mode but Horizontal draws the column lines.
    if (s.borders != PrintSettings::Borders::Vertical) {
        painter.drawLine(QPointF(left, top), QPointF(right, top));
        painter.drawLine(QPointF(left, bottom), QPointF(right, bottom));
    }
    if (s.borders != PrintSettings::Borders::Horizontal) {
        // The last edge in the list is the table's right edge, so the table is closed on both
        // sides.
        for (double x : m_columnLefts)
            painter.drawLine(QPointF(m_tableLeft + x, top), QPointF(m_tableLeft + x, bottom));
    }
    painter.restore();
}
