/*
 * Declares the Pause that blocks its thread for the given duration.
 */
#pragma once

#include "base/pause.h"

class BlockingPause final : public Pause
{
public:
    void pause(std::chrono::milliseconds duration) override;
};
