#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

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

// The best of each of two runs, taken in turns, so that both meet the same
// spells of a shared machine (a busy disk, someone else's build).
inline std::pair<double, double> bestMsInTurns(const std::function<void()> &first,
                                               const std::function<void()> &second, int rounds = 5)
{
    std::pair<double, double> best {std::numeric_limits<double>::max(),
                                    std::numeric_limits<double>::max()};
    for (int round = 0; round < rounds; ++round) {
        best.first = std::min(best.first, bestMs(first, 1));
        best.second = std::min(best.second, bestMs(second, 1));
    }
    return best;
}
