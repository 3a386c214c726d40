/*
 * Runs one of Qt's file dialogs and returns the chosen name and filter. The caller's request
 * supplies the title, filters, default suffix, starting name and a refusal check. Save and open
 * share the same loop and differ only in accept mode.
 */
#include "app/qtfiledialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

std::optional<OpenedFile> run(QWidget *parent, const FileDialogRequest &request,
                              QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, request.title);
    dialog.setAcceptMode(mode);
    // The open dialog accepts a name that does not exist; the reader reports it.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(request.filters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // The flag is inverted: a request that wants overwrite confirmation clears
    // DontConfirmOverwrite.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // A refused name shows its reason over the dialog, and the same dialog object runs again. Only
    // cancelling, or a name with no refusal, ends the loop.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString name = dialog.selectedFiles().constFirst();
        const QString reason = request.refusalOf(name);
        if (reason.isEmpty())
            return OpenedFile {name, dialog.selectedNameFilter()};
        QMessageBox::warning(&dialog, request.title, reason);
    }
}

} // namespace

std::optional<QString> QtFileDialogs::saveFileName(const FileDialogRequest &request)
{
    if (const std::optional<OpenedFile> chosen = run(m_parent, request, QFileDialog::AcceptSave))
        return chosen->fileName;
    return std::nullopt;
}

std::optional<OpenedFile> QtFileDialogs::openFileName(const FileDialogRequest &request)
{
    return run(m_parent, request, QFileDialog::AcceptOpen);
}
