/*
 * Toolbar log file actions that fetch the target grid through GridSource callbacks at the moment
 * they run and wrap each step in runAction, so failures go to the messages. m_lastFileName is
 * shared: the save dialog is prefilled with it and sets it, and Save writes to it directly. Open
 * dispatches on the filter the user picked, sending journals to JournalReader and everything else
 * to the grid's own loader.
 */
#include "log/logfileactions.h"

#include "base/errordisplay.h"
#include "base/messages.h"
#include "log/journalreader.h"
#include "log/loggrid.h"

LogFileActions::LogFileActions(FileDialogs &dialogs, Messages &messages,
                               const TimeFormat &timeFormat, GridSource station1Grid,
                               GridSource activeGrid, QObject *parent)
    : QObject(parent)
    , m_dialogs(dialogs)
    , m_messages(messages)
    , m_timeFormat(timeFormat)
    , m_station1Grid(std::move(station1Grid))
    , m_activeGrid(std::move(activeGrid))
{
}

// Prefilled with the last chosen name; an existing folder is required and read-only files are
// refused, as for the export.
FileDialogRequest LogFileActions::saveDialogRequest(const QString &lastFileName)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Save As");
    request.filters = {QStringLiteral("Log files(*.log)")};
    request.defaultSuffix = QStringLiteral("log");
    request.confirmOverwrite = true;
    request.fileName = lastFileName;
    request.existingFolder = true;
    request.refuseReadOnly = true;
    return request;
}

FileDialogRequest LogFileActions::openDialogRequest()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Open");
    request.filters = {QStringLiteral("Log files (*.log)"), QStringLiteral("Excell files (*.xls)"),
                       JournalFilter};
    request.defaultSuffix = QStringLiteral("log");
    request.confirmOverwrite = false;
    request.refuseReadOnly = true;
    return request;
}

// Always station 1's grid, whatever tab is active.
void LogFileActions::newLog()
{
    saveWithDialog(m_station1Grid);
}

void LogFileActions::saveLogAs()
{
    saveWithDialog(m_activeGrid);
}

void LogFileActions::saveLog()
{
    runAction(m_messages, [this] {
        // Before any name was chosen the name is empty, and creating the file fails.
        if (LogGrid *grid = m_activeGrid())
            grid->SaveToFile(m_lastFileName);
    });
}

void LogFileActions::openLog()
{
    runAction(m_messages, [this] {
        const std::optional<OpenedFile> chosen = m_dialogs.openFileName(openDialogRequest());
        // The grid is fetched only after a file was chosen; a cancelled dialog or no active grid
        // ends here.
        LogGrid *grid = chosen ? m_activeGrid() : nullptr;
        if (!grid)
            return;
        // The choice follows the selected filter, not the extension: a .csv picked under the log
        // filter goes to LoadFromFile.
        if (chosen->filter == JournalFilter) {
            JournalReader reader(*grid, m_timeFormat);
            const QString summary
                = JournalReader::summary(reader.load(chosen->fileName), chosen->fileName);
            // The summary is empty when nothing was skipped or left out, and then no message is
            // shown.
            if (!summary.isEmpty())
                m_messages.message(summary);
            return;
        }
        // A spreadsheet file picked here goes through the log file reader.
        grid->LoadFromFile(chosen->fileName);
    });
}

void LogFileActions::saveWithDialog(const GridSource &grid)
{
    runAction(m_messages, [&] {
        const std::optional<QString> name
            = m_dialogs.saveFileName(saveDialogRequest(m_lastFileName));
        if (!name)
            return;
        // Remembered before saving, so a failed save still leaves the name for Save and the next
        // dialog.
        m_lastFileName = *name;
        if (LogGrid *target = grid())
            target->SaveToFile(*name);
    });
}
