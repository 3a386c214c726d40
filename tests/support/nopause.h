#pragma once

#include "base/pause.h"

#include <QList>

// Records the pauses asked for and returns at once.
class NoPause final : public Pause
{
public:
    void pause(std::chrono::milliseconds duration) override { pauses << duration; }

    QList<std::chrono::milliseconds> pauses;
};
