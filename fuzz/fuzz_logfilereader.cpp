// Any file the log-file reader takes in full must be written back as a file
// that loads to the same table: the same size, column widths and cells.

#include "base/tellarinerror.h"
#include "log/logfilereader.h"
#include "log/loggrid.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Loads the file into a new table without texts; nullptr when the reader
// refuses it. A file says nothing of empty cells, so a table that starts
// with texts (the header row) need not come back the same.
std::unique_ptr<LogGrid> loaded(const QString &path)
{
    auto grid = std::make_unique<LogGrid>();
    for (int column = 0; column < grid->ColCount(); ++column)
        grid->setCells(column, 0, QString());
    LogFileReader reader(*grid);
    // Nothing else runs here, so there are no events worth handling.
    reader.setEventInterval(std::chrono::hours(1));
    try {
        reader.load(path);
    } catch (const TellarinError &) {
        return nullptr;
    }
    return grid;
}

// What a saved file holds of a table.
QStringList contents(const LogGrid &grid)
{
    QStringList state {QStringLiteral("%1x%2").arg(grid.ColCount()).arg(grid.RowCount())};
    for (int column = 0; column < grid.ColCount(); ++column)
        state << QString::number(grid.columnWidth(column));
    grid.forEachStoredRow(grid.RowCount(), [&](int row, const LogRow &stored) {
        stored.forEachCell([&](const LogRow::RawCell &cell) {
            if (cell.column < grid.ColCount())
                state << QStringLiteral("%1,%2,%3").arg(cell.column).arg(row).arg(
                    stored.cell(cell.column));
        });
    });
    return state;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.log"));
    const QString again = dir.filePath(QStringLiteral("again.log"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
    file.close();

    const auto grid = loaded(path);
    if (!grid)
        return 0;
    grid->SaveToFile(again);
    const auto reread = loaded(again);
    if (!reread || contents(*reread) != contents(*grid)) {
        qWarning("Saved and loaded again: %s\nLoaded first: %s",
                 qPrintable(reread ? contents(*reread).join(u'|') : QStringLiteral("refused")),
                 qPrintable(contents(*grid).join(u'|')));
        std::abort();
    }
    return 0;
}
