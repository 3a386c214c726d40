#pragma once

#include "base/messages.h"

// The program's message boxes. Each is modal but runs its own event loop, so
// ticks and socket notifications go on while it is open.
class QtMessages final : public Messages
{
public:
    void error(const QString &text) override;
    void message(const QString &text) override;
    void information(const QString &text) override;
};
