#include "app/qtfiledialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// Why the dialog does not take this name, or nothing when it does.
QString refusal(const FileDialogRequest &request, const QString &name)
{
    const QFileInfo info(name);
    if (request.existingFolder && !info.dir().exists())
        return QStringLiteral("The folder of \"%1\" does not exist.").arg(info.fileName());
    if (request.refuseReadOnly && info.exists() && !info.isWritable())
        return QStringLiteral("\"%1\" is read-only. Choose another name.").arg(info.fileName());
    return {};
}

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
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString name = dialog.selectedFiles().constFirst();
        const QString reason = refusal(request, name);
        if (reason.isEmpty())
            return name;
        QMessageBox::warning(&dialog, request.title, reason);
    }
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
