/*
 * Adapts FileDialogs to Qt, parenting each dialog on m_parent at the moment it is run.
 */
#pragma once

#include "base/filedialogs.h"

class QWidget;

// Qt's own file dialogs, modal over the main window.
class QtFileDialogs final : public FileDialogs
{
public:
    explicit QtFileDialogs(QWidget *parent = nullptr) : m_parent(parent) {}

    // Affects only dialogs run after the call; null leaves them without a parent.
    void setParent(QWidget *parent) { m_parent = parent; }

    std::optional<QString> saveFileName(const FileDialogRequest &request) override;
    std::optional<OpenedFile> openFileName(const FileDialogRequest &request) override;

private:
    QWidget *m_parent = nullptr;
};
