#pragma once

#include "base/messages.h"

#include <QStringList>

// Message boxes that never open, so that nothing waits for an answer in the
// middle of a measurement; their texts are kept for the report.
class SilentMessages final : public Messages
{
public:
    void error(const QString &text) override { shown.append(text); }
    void message(const QString &text) override { shown.append(text); }
    void information(const QString &text) override { shown.append(text); }

    QStringList shown;
};
