#pragma once

#include "base/messages.h"

#include <QStringList>

// Keeps every box the program would have shown, in order, each prefixed with
// its kind: "error: ", "message: " or "information: ".
class RecordingMessages final : public Messages
{
public:
    void error(const QString &text) override { shown << QStringLiteral("error: ") + text; }
    void message(const QString &text) override { shown << QStringLiteral("message: ") + text; }
    void information(const QString &text) override
    {
        shown << QStringLiteral("information: ") + text;
    }

    QStringList takeAll() { return std::exchange(shown, {}); }

    QStringList shown;
};
