#include "log/logexportaction.h"

#include "base/errordisplay.h"
#include "log/loggrid.h"
#include "log/workbookexport.h"

#include <QApplication>
#include <QProgressDialog>

namespace {

// The busy cursor for as long as the export runs, however it ends.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

LogExportAction::LogExportAction(FileDialogs &dialogs, Messages &messages, QWidget *window)
    : m_dialogs(dialogs)
    , m_messages(messages)
    , m_window(window)
{
}

FileDialogRequest LogExportAction::saveRequest()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Export log file");
    // Whatever the extension, the file is an Office Open XML workbook.
    request.filters
        = {QStringLiteral("Excel files(*.xls)"), QStringLiteral("Excel workbooks (*.xlsx)")};
    request.defaultSuffix = QStringLiteral("xls");
    request.confirmOverwrite = true;
    // The workbook is written beside the chosen file and renamed over it,
    // which would replace a read-only file: the dialog refuses one.
    request.existingFolder = true;
    request.refuseReadOnly = true;
    return request;
}

void LogExportAction::exportTable(const LogGrid &grid)
{
    const std::optional<QString> fileName = m_dialogs.saveFileName(saveRequest());
    if (!fileName)
        return;

    runAction(m_messages, [&] {
        BusyCursor busy;
        // Application-modal, so that nothing can clear or reload the table
        // while it is written; ticks still add their rows at its end.
        QProgressDialog progress(QStringLiteral("Exporting the log table..."),
                                 QStringLiteral("Cancel"), 0, grid.gridRowCount(), m_window);
        progress.setWindowTitle(QStringLiteral("Export log file"));
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setMinimumDuration(int(ProgressDelay.count()));
        progress.setAutoReset(false);
        progress.setAutoClose(false);
        WorkbookExport::SaveToXLS(grid, *fileName, [&](int written, int total) {
            progress.setMaximum(total);
            progress.setValue(written);
            return !progress.wasCanceled();
        });
    });
}
