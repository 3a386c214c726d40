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

    // From now on nobody may be there to answer a box (the program is being
    // ended by a signal): texts go to standard error and nothing waits.
    void writeToStandardError() { m_unattended = true; }

private:
    void show(int icon, const QString &caption, const QString &text) const;

    bool m_unattended = false;
};
