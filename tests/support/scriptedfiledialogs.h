#pragma once

#include "base/filedialogs.h"

#include <QList>

#include <optional>

// Answers file dialogs from a queue: each call takes the next answer
// (a name, or nullopt for Cancel) and records the request it was given.
// An empty queue answers Cancel.
class ScriptedFileDialogs final : public FileDialogs
{
public:
    std::optional<QString> saveFileName(const FileDialogRequest &request) override
    {
        return answer(request);
    }
    std::optional<QString> openFileName(const FileDialogRequest &request) override
    {
        return answer(request);
    }

    QList<std::optional<QString>> answers;
    QList<FileDialogRequest> requests;

private:
    std::optional<QString> answer(const FileDialogRequest &request)
    {
        requests.append(request);
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
};
