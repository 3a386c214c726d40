#include "app/qtfiledialogs.h"

#include <QFileDialog>

namespace {

std::optional<QString> run(QWidget *parent, const FileDialogRequest &request,
                           QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, request.title);
    dialog.setAcceptMode(mode);
    // The open dialog accepts a name that does not exist; the reader reports it.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(request.filters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

std::optional<QString> QtFileDialogs::saveFileName(const FileDialogRequest &request)
{
    return run(m_parent, request, QFileDialog::AcceptSave);
}

std::optional<QString> QtFileDialogs::openFileName(const FileDialogRequest &request)
{
    return run(m_parent, request, QFileDialog::AcceptOpen);
}
