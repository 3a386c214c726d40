/*
 * Keeps the table's texts in a dense vector of rows from 0 up plus a map for rows written far past
 * its end, and presents them as a Qt table model. Reads go through findRow() and writes through
 * rowForWriting(), which grows the dense part and pulls far rows into it; every far row's index
 * stays at or past the dense size. Rows below m_fixedRows become the horizontal header, and model
 * row r is grid row r + m_fixedRows. Bulk loads use storeCells(), which stores consecutive writes
 * to one row together and sends one notification for the whole batch.
 */
#include "log/loggrid.h"

#include "base/tellarinerror.h"
#include "log/logfilereader.h"
#include "log/logfilewriter.h"

#include <algorithm>
#include <climits>

namespace {

// How far past the dense end a write may land and still extend it.
constexpr std::size_t DenseGap = 4096;

// Only the upper limit is checked here; setRowCount() raises counts below 1 to 1 before calling
// this.
void requireRowCount(int count)
{
    if (count > LogGrid::MaximumRowCount)
        throw TellarinError(QStringLiteral("A log table cannot hold more than %1 rows")
                                .arg(LogGrid::MaximumRowCount));
}

void requireColCount(int count)
{
    if (count > LogGrid::MaximumColCount)
        throw TellarinError(QStringLiteral("A log table cannot hold more than %1 columns")
                                .arg(LogGrid::MaximumColCount));
}

} // namespace

LogGrid::LogGrid(QObject *parent)
    : QAbstractTableModel(parent)
{
    // Written straight into storage without signals, since the model has no views yet.
    const QString headers[] = {QStringLiteral("Date"), QStringLiteral("Time"),
                               QStringLiteral("Temperature °C"), QStringLiteral("Humidity %")};
    for (int column = 0; column < 4; ++column)
        rowForWriting(0).setCell(column, headers[column]);
}

LogGrid::~LogGrid() = default;

void LogGrid::setRowCount(int count)
{
    // Raising the count to at least 1 means the table never loses its last row.
    count = std::max(count, 1);
    requireRowCount(count);
    if (count == m_rowCount)
        return;

    // E.g. one fixed row and count 1: m_fixedRows becomes 0, row 0 turns into model row 0 and
    // headerData() now returns empty texts. Since model rows shift by one, a reset is sent rather
    // than row removals.
    if (count <= m_fixedRows) {
        // The header row itself becomes a data row: every model row moves.
        beginResetModel();
        m_rowCount = count;
        m_fixedRows = count - 1;
        endResetModel();
        emit fixedRowsChanged(m_fixedRows);
        emit headerDataChanged(Qt::Horizontal, 0, m_colCount - 1);
        return;
    }

    // Model rows leave out the fixed rows: with one fixed row, going from 2 to 5 rows inserts
    // model rows 1 to 3.
    const int shownBefore = m_rowCount - m_fixedRows;
    const int shownAfter = count - m_fixedRows;
    if (shownAfter > shownBefore) {
        beginInsertRows({}, shownBefore, shownAfter - 1);
        m_rowCount = count;
        endInsertRows();
    } else {
        beginRemoveRows({}, shownAfter, shownBefore - 1);
        m_rowCount = count;
        endRemoveRows();
    }
}

void LogGrid::setColCount(int count)
{
    count = std::max(count, 1);
    requireColCount(count);
    if (count > m_colCount) {
        beginInsertColumns({}, m_colCount, count - 1);
        m_colCount = count;
        endInsertColumns();
    } else if (count < m_colCount) {
        beginRemoveColumns({}, count, m_colCount - 1);
        m_colCount = count;
        endRemoveColumns();
    }
}

void LogGrid::setSize(int columns, int rows)
{
    // Both limits are checked first, so a bad row count cannot leave the column count already
    // changed.
    requireColCount(columns);
    requireRowCount(rows);
    setColCount(columns);
    setRowCount(rows);
}

QString LogGrid::cell(int column, int row) const
{
    if (column < 0 || row < 0)
        return {};
    const LogRow *stored = findRow(row);
    return stored ? stored->cell(column) : QString();
}

void LogGrid::setCells(int column, int row, const QString &text)
{
    if (column < 0 || row < 0)
        return;
    // Clearing a row that holds nothing returns here, so an empty write never grows the dense
    // storage or adds a map entry.
    if (text.isEmpty()) {
        if (!findRow(row))
            return;
        rowForWriting(row).setCell(column, text);
        if (row >= int(m_rows.size())) {
            if (auto far = m_farRows.find(row); far != m_farRows.end() && far->second.isEmpty())
                m_farRows.erase(far);
        }
    } else {
        rowForWriting(row).setCell(column, text);
    }

    // Texts outside the shown counts are stored silently; rows below m_fixedRows notify as header
    // changes.
    if (column >= m_colCount || row >= m_rowCount)
        return;
    if (row < m_fixedRows) {
        emit headerDataChanged(Qt::Horizontal, column, column);
    } else {
        const QModelIndex changed = index(row - m_fixedRows, column);
        emit dataChanged(changed, changed, {Qt::DisplayRole});
    }
}

void LogGrid::storeCells(std::span<const CellWrite> writes)
{
    int firstRow = INT_MAX;
    int lastRow = -1;
    int firstColumn = INT_MAX;
    int lastColumn = -1;
    std::vector<LogRow::ColumnText> group;
    // Consecutive writes with the same row form one group; writes with a negative column are
    // skipped, and a group with a negative row is dropped.
    for (std::size_t at = 0; at < writes.size();) {
        const int row = writes[at].row;
        group.clear();
        for (; at < writes.size() && writes[at].row == row; ++at) {
            if (writes[at].column < 0)
                continue;
            group.push_back({writes[at].column, writes[at].text});
            // The notification covers the rectangle spanned by every stored row and column inside
            // the counts, not each cell. E.g. writes to rows 0 and 5 with one fixed row signal a
            // header change and dataChanged over model rows 0 to 4.
            if (writes[at].column < m_colCount) {
                firstColumn = std::min(firstColumn, writes[at].column);
                lastColumn = std::max(lastColumn, writes[at].column);
            }
        }
        if (row < 0 || group.empty())
            continue;
        storeRow(row, group);
        if (row < m_rowCount) {
            firstRow = std::min(firstRow, row);
            lastRow = std::max(lastRow, row);
        }
    }

    if (lastRow < 0 || lastColumn < 0)
        return;
    if (firstRow < m_fixedRows)
        emit headerDataChanged(Qt::Horizontal, firstColumn, lastColumn);
    if (lastRow >= m_fixedRows) {
        emit dataChanged(index(std::max(firstRow, m_fixedRows) - m_fixedRows, firstColumn),
                         index(lastRow - m_fixedRows, lastColumn), {Qt::DisplayRole});
    }
}

void LogGrid::storeRow(int row, std::span<const LogRow::ColumnText> cells)
{
    const bool anyText
        = std::any_of(cells.begin(), cells.end(),
                      [](const LogRow::ColumnText &cell) { return !cell.text.isEmpty(); });
    // As in setCells(), a group of only empty texts creates no row.
    if (!anyText && !findRow(row))
        return;
    rowForWriting(row).setCells(cells);
    if (row >= int(m_rows.size())) {
        if (auto far = m_farRows.find(row); far != m_farRows.end() && far->second.isEmpty())
            m_farRows.erase(far);
    }
}

void LogGrid::addRow()
{
    requireRowCount(m_rowCount + 1);
    // Whatever was stored at the new row's index is erased first, so it appears empty.
    eraseRow(m_rowCount);
    const int shown = m_rowCount - m_fixedRows;
    beginInsertRows({}, shown, shown);
    ++m_rowCount;
    endInsertRows();
}

void LogGrid::clearRows()
{
    if (m_rowCount <= 1)
        return;
    eraseRows(1, m_rowCount - 1);
    trimStorage();
    // The first row to clear is grid row 1; with one fixed row that is model row 0, with none it
    // is model row 1.
    const int firstShown = 1 - m_fixedRows;
    const int lastShown = m_rowCount - 1 - m_fixedRows;
    if (lastShown >= firstShown)
        emit dataChanged(index(firstShown, 0), index(lastShown, m_colCount - 1), {Qt::DisplayRole});
}

int LogGrid::columnWidth(int column) const
{
    if (column < 0 || column >= int(m_columnWidths.size()))
        return DefaultColumnWidth;
    return m_columnWidths[std::size_t(column)];
}

void LogGrid::setColumnWidth(int column, int width)
{
    // Widths may be set for columns beyond ColCount(); growing the vector fills the new slots with
    // DefaultColumnWidth.
    if (column < 0 || column >= MaximumColCount)
        return;
    width = std::clamp(width, 0, MaximumColumnWidth);
    if (column >= int(m_columnWidths.size()))
        m_columnWidths.resize(std::size_t(column) + 1, DefaultColumnWidth);
    if (m_columnWidths[std::size_t(column)] == width)
        return;
    m_columnWidths[std::size_t(column)] = width;
    emit columnWidthChanged(column, width);
}

void LogGrid::SaveToFile(const QString &fileName) const
{
    LogFileWriter::save(*this, fileName);
}

void LogGrid::LoadFromFile(const QString &fileName)
{
    LogFileReader(*this).load(fileName);
}

int LogGrid::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount - m_fixedRows;
}

int LogGrid::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_colCount;
}

QVariant LogGrid::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return cell(index.column(), index.row() + m_fixedRows);
}

QVariant LogGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Vertical headers number rows by their grid index, so the first model row shows 1 when there
    // is one fixed row.
    if (orientation == Qt::Vertical)
        return section + m_fixedRows;
    return m_fixedRows > 0 ? cell(section, 0) : QString();
}

Qt::ItemFlags LogGrid::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

const LogRow *LogGrid::findRow(int row) const
{
    // Every dense index yields a row, possibly empty; only far rows can be missing.
    if (row < int(m_rows.size()))
        return &m_rows[std::size_t(row)];
    const auto far = m_farRows.find(row);
    return far == m_farRows.end() ? nullptr : &far->second;
}

LogRow &LogGrid::rowForWriting(int row)
{
    // Callers pass row >= 0; a negative row would turn into a huge index here.
    const auto at = std::size_t(row);
    if (at < m_rows.size())
        return m_rows[at];
    // E.g. with 10 dense rows, row 5000 lies 4990 past the end and goes into the map, while row
    // 4000 (3990 past) resizes the dense part to 4001 rows.
    if (at - m_rows.size() > DenseGap)
        return m_farRows[row];

    m_rows.resize(at + 1);
    // Far rows the dense part now covers move over to it.
    while (!m_farRows.empty() && std::size_t(m_farRows.begin()->first) < m_rows.size()) {
        m_rows[std::size_t(m_farRows.begin()->first)] = std::move(m_farRows.begin()->second);
        m_farRows.erase(m_farRows.begin());
    }
    return m_rows[at];
}

void LogGrid::eraseRow(int row)
{
    // Dense rows are cleared, not removed, so later rows keep their indices.
    if (row < int(m_rows.size()))
        m_rows[std::size_t(row)].clear();
    else
        m_farRows.erase(row);
}

void LogGrid::eraseRows(int first, int last)
{
    const auto denseEnd = std::min(std::size_t(last) + 1, m_rows.size());
    for (auto row = std::size_t(first); row < denseEnd; ++row)
        m_rows[row].clear();
    // first and last are both included.
    m_farRows.erase(m_farRows.lower_bound(first), m_farRows.upper_bound(last));
}

void LogGrid::trimStorage()
{
    // Trailing empty dense rows go, but rows holding text beyond gridRowCount() stop the loop and
    // stay.
    while (!m_rows.empty() && m_rows.back().isEmpty())
        m_rows.pop_back();
    // Shrinks only when the spare room is large: 100 rows in a capacity of 5000 exceed 2 × 100 +
    // 4096 and are reallocated.
    if (m_rows.capacity() > 2 * m_rows.size() + DenseGap)
        m_rows.shrink_to_fit();
}
