#pragma once

#include <QString>

#include <functional>

class LogGrid;

// Writes a log table as a spreadsheet workbook (Office Open XML, whatever
// the name's extension): the first sheet holds the table's texts from A1 on,
// row 1 the header row, the empty last row included, every cell a text.
//
// Rows go out one at a time (the writer's constant-memory mode), so a year of
// rows costs no more memory than a few. The workbook is built in a temporary
// file beside the chosen name and takes that name only when complete: a
// failed or cancelled export leaves whatever was there before untouched.
class WorkbookExport
{
public:
    // The most rows a sheet can hold.
    static constexpr int MaximumRows = 1'048'576;
    static constexpr int MaximumColumns = 16'384;
    // Rows written between two progress reports.
    static constexpr int ProgressStep = 2048;

    // Told the rows written so far and the rows to write; returns false to
    // cancel the export.
    using Progress = std::function<bool(int written, int total)>;

    // Returns false when cancelled. Raises TellarinError "Cannot create file
    // "<name>". <reason>" when the workbook cannot be written.
    static bool SaveToXLS(const LogGrid &grid, const QString &fileName,
                          const Progress &progress = {});
};
