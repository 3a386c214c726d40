// Any file the log-file reader takes in full must be written back as a file
// that loads to the same table: the same size, column widths and cells. All
// of it happens in memory, so the fuzzer spends its time in the reader and
// the writer rather than in the file system.

#include "base/tellarinerror.h"
#include "log/logfilereader.h"
#include "log/logfilewriter.h"
#include "log/loggrid.h"

#include <QBuffer>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Loads the bytes into a new table without texts; nullptr when the reader
// refuses it. A file says nothing of empty cells, so a table that starts
// with texts (the header row) need not come back the same.
std::unique_ptr<LogGrid> loaded(const QByteArray &bytes)
{
    auto grid = std::make_unique<LogGrid>();
    for (int column = 0; column < grid->ColCount(); ++column)
        grid->setCells(column, 0, QString());
    LogFileReader reader(*grid);
    // Nothing else runs here, so there are no events worth handling.
    reader.setEventInterval(std::chrono::hours(1));
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        std::abort();
    try {
        reader.load(buffer, QStringLiteral("fuzz.log"));
    } catch (const TellarinError &) {
        return nullptr;
    }
    return grid;
}

// What a saved file holds of a table, kept as numbers where it can be: the
// widths of a few thousand columns are compared for every input.
struct Contents
{
    struct Cell
    {
        int column = 0;
        int row = 0;
        QString text;
        bool operator==(const Cell &) const = default;
    };
    int columns = 0;
    int rows = 0;
    QList<int> widths;
    QList<Cell> cells;
    bool operator==(const Contents &) const = default;

    QString text() const
    {
        QStringList parts {QStringLiteral("%1x%2").arg(columns).arg(rows)};
        for (const int width : widths)
            parts << QString::number(width);
        for (const Cell &cell : cells)
            parts << QStringLiteral("%1,%2,%3").arg(cell.column).arg(cell.row).arg(cell.text);
        return parts.join(u'|');
    }
};

Contents contents(const LogGrid &grid)
{
    Contents state {grid.ColCount(), grid.gridRowCount(), {}, {}};
    state.widths.reserve(grid.ColCount());
    for (int column = 0; column < grid.ColCount(); ++column)
        state.widths << grid.columnWidth(column);
    grid.forEachStoredRow(grid.gridRowCount(), [&](int row, const LogRow &stored) {
        stored.forEachCell([&](const LogRow::RawCell &cell) {
            if (cell.column < grid.ColCount())
                state.cells << Contents::Cell {cell.column, row, stored.cell(cell.column)};
        });
    });
    return state;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto grid
        = loaded(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!grid)
        return 0;
    QByteArray saved;
    QBuffer again(&saved);
    if (!again.open(QIODevice::WriteOnly))
        std::abort();
    LogFileWriter::write(*grid, again, QStringLiteral("again.log"));
    const auto reread = loaded(saved);
    if (!reread || contents(*reread) != contents(*grid)) {
        qWarning("Saved and loaded again: %s\nLoaded first: %s",
                 qPrintable(reread ? contents(*reread).text() : QStringLiteral("refused")),
                 qPrintable(contents(*grid).text()));
        std::abort();
    }
    return 0;
}
