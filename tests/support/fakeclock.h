#pragma once

#include "base/pcclock.h"

// A PC clock that stands still until the test moves it.
class FakeClock final : public PcClock
{
public:
    QDateTime now() const override { return instant; }

    QDateTime instant {QDate(2024, 3, 5), QTime(13, 59, 59)};
};
