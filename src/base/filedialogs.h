#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What a file dialog is asked for. Filters are in Qt's form
// ("Log files (*.log)"); the first one is selected.
struct FileDialogRequest
{
    QString title;
    QStringList filters;
    QString defaultSuffix;
    // Save dialogs: ask before replacing an existing file.
    bool confirmOverwrite = true;
    // The name the dialog starts with, such as the one chosen last time.
    QString fileName {};
    // Names in a folder that does not exist are not accepted.
    bool existingFolder = false;
    // Names of existing files the user may not write are not accepted.
    bool refuseReadOnly = false;

    // Why a dialog asked this way does not take the name, in words for the
    // user, or nothing when it takes it. The user then picks again.
    QString refusalOf(const QString &fileName) const;
};

// A file picked in an open dialog, with the filter that was selected when
// it was picked: a file may be read one way or another depending on it.
struct OpenedFile
{
    QString fileName;
    QString filter;
};

// The system's open and save dialogs. Each returns a full file name, or
// nothing when the user cancels; a test answers without showing anything.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    virtual std::optional<QString> saveFileName(const FileDialogRequest &request) = 0;
    virtual std::optional<OpenedFile> openFileName(const FileDialogRequest &request) = 0;
};
