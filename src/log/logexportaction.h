#pragma once

#include "base/filedialogs.h"

#include <chrono>

class FileDialogs;
class LogGrid;
class Messages;
class QWidget;

// The toolbar's export: asks for a file name and writes the table there as a
// spreadsheet workbook, with the busy cursor and, for a long table, a
// progress dialog whose Cancel leaves no file behind.
class LogExportAction
{
public:
    // A progress dialog shows only for an export that takes longer than this.
    static constexpr auto ProgressDelay = std::chrono::milliseconds(500);

    LogExportAction(FileDialogs &dialogs, Messages &messages, QWidget *window);

    // A failure is shown by the default error display.
    void exportTable(const LogGrid &grid);

    static FileDialogRequest saveRequest();

private:
    FileDialogs &m_dialogs;
    Messages &m_messages;
    QWidget *m_window = nullptr;
};
