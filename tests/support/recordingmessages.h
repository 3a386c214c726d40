#pragma once

#include "base/messages.h"

#include <QStringList>

#include <functional>

// Keeps every box the program would have shown, in order, each prefixed with
// its kind: "error: ", "message: " or "information: ".
class RecordingMessages final : public Messages
{
public:
    void error(const QString &text) override { record(QStringLiteral("error: ") + text); }
    void message(const QString &text) override { record(QStringLiteral("message: ") + text); }
    void information(const QString &text) override
    {
        record(QStringLiteral("information: ") + text);
    }

    QStringList takeAll() { return std::exchange(shown, {}); }

    QStringList shown;
    // Called as each box would open, to look at the program at that moment.
    std::function<void()> onShown;

private:
    void record(const QString &line)
    {
        shown << line;
        if (onShown)
            onShown();
    }
};
