#pragma once

#include "log/logrow.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <map>
#include <span>
#include <vector>

// A station's log table: text cells in columns and rows, row 0 a fixed header
// row. Storage does not follow gridRowCount(): texts written past the last row stay
// and reappear when the table grows, and hiding rows erases nothing.
//
// As a model it shows the rows below the fixed rows; the fixed row's texts
// are the horizontal header (headerData), so a view keeps them on top while
// it scrolls.
class LogGrid : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Past these the view's headers alone would need gigabytes.
    static constexpr int MaximumRowCount = 10'000'000;
    static constexpr int MaximumColCount = 4096;
    static constexpr int DefaultColumnWidth = 64;
    // Keeps the sum of all widths within int, which views add up.
    static constexpr int MaximumColumnWidth = 65535;

    explicit LogGrid(QObject *parent = nullptr);
    ~LogGrid() override;

    int gridRowCount() const { return m_rowCount; }
    // Below 1 counts as 1; a count not above the fixed rows leaves count - 1
    // fixed rows. No text is erased. Raises TellarinError above
    // MaximumRowCount.
    void setRowCount(int count);
    int ColCount() const { return m_colCount; }
    void setColCount(int count);
    int FixedRows() const { return m_fixedRows; }
    // Both counts, checked against the limits before either changes.
    void setSize(int columns, int rows);

    // Any row and column at or above 0, shown or not; negative ones read as
    // empty and are not written.
    QString cell(int column, int row) const;
    void setCells(int column, int row, const QString &text);

    // One more row; the new last row starts empty whatever was stored there.
    void addRow();
    // Empties rows 1 to gridRowCount() - 1; the header row and texts stored beyond
    // gridRowCount() stay.
    void clearRows();

    struct CellWrite
    {
        int column = 0;
        int row = 0;
        QStringView text;
    };
    // As setCells() for each in turn, with one notification for the lot:
    // a log file's half million rows would otherwise signal two million times.
    void storeCells(std::span<const CellWrite> writes);

    // Calls visit(row, const LogRow &) for every stored row below rowEnd
    // that holds a text, in ascending row order.
    template<typename Visit> void forEachStoredRow(int rowEnd, Visit &&visit) const
    {
        const auto dense = std::min(m_rows.size(), std::size_t(std::max(rowEnd, 0)));
        for (std::size_t row = 0; row < dense; ++row) {
            if (!m_rows[row].isEmpty())
                visit(int(row), m_rows[row]);
        }
        // Far rows all lie past the dense ones.
        for (auto far = m_farRows.begin(); far != m_farRows.end() && far->first < rowEnd; ++far)
            visit(far->first, far->second);
    }

    // Design pixels (96 per inch); columns never set are DefaultColumnWidth.
    // Widths are kept from 0 to MaximumColumnWidth.
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);

    // The log file (LogFileWriter, LogFileReader). Both raise TellarinError
    // with the texts the user sees.
    void SaveToFile(const QString &fileName) const;
    void LoadFromFile(const QString &fileName);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void columnWidthChanged(int column, int width);
    void fixedRowsChanged(int fixedRows);

private:
    const LogRow *findRow(int row) const;
    LogRow &rowForWriting(int row);
    void storeRow(int row, std::span<const LogRow::ColumnText> cells);
    void eraseRow(int row);
    void eraseRows(int first, int last);
    void trimStorage();

    int m_rowCount = 2;
    int m_colCount = 4;
    int m_fixedRows = 1;
    // Rows from 0 up are kept densely; a row written far past the dense end
    // goes into m_farRows until the dense part reaches it, so a stray huge
    // index costs one map entry, not gigabytes.
    std::vector<LogRow> m_rows;
    std::map<int, LogRow> m_farRows;
    std::vector<int> m_columnWidths {113, 97, 139, 104};
};
