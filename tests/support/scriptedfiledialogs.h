#pragma once

#include "base/filedialogs.h"

#include <QList>

#include <optional>

// Answers file dialogs from a queue: each call takes the next answer
// (a name, or nullopt for Cancel) and records the request it was given.
// A name the request does not take is refused as the system dialog
// refuses it, its reason kept, and the next answer is taken. An empty
// queue answers Cancel. An open dialog picks its name under the next of
// openFilters, or under the request's first filter when none waits.
class ScriptedFileDialogs final : public FileDialogs
{
public:
    std::optional<QString> saveFileName(const FileDialogRequest &request) override
    {
        return answer(request);
    }
    std::optional<OpenedFile> openFileName(const FileDialogRequest &request) override
    {
        const std::optional<QString> name = answer(request);
        if (!name)
            return std::nullopt;
        return OpenedFile {
            *name, openFilters.isEmpty() ? request.filters.value(0) : openFilters.takeFirst()};
    }

    QList<std::optional<QString>> answers;
    QList<QString> openFilters;
    QList<FileDialogRequest> requests;
    QStringList refusals;

private:
    std::optional<QString> answer(const FileDialogRequest &request)
    {
        requests.append(request);
        while (!answers.isEmpty()) {
            const std::optional<QString> name = answers.takeFirst();
            const QString refusal = name ? request.refusalOf(*name) : QString();
            if (refusal.isEmpty())
                return name;
            refusals.append(refusal);
        }
        return std::nullopt;
    }
};
