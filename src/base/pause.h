#pragma once

#include <chrono>

// The pause after a failed link attempt. It blocks the caller on purpose; a
// test replaces it to skip the wait.
class Pause
{
public:
    virtual ~Pause() = default;
    virtual void pause(std::chrono::milliseconds duration) = 0;
};
