#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <limits>

// The best of a few rounds of run, in milliseconds: the machine is shared,
// and the fastest round is the one least disturbed by others.
inline double bestMs(const std::function<void()> &run, int rounds = 3)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed());
    }
    return double(best) / 1e6;
}
