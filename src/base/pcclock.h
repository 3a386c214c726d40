#pragma once

#include <QDateTime>

// The PC's local clock. Stations read the time only through this, so a test
// can put them at any instant.
class PcClock
{
public:
    virtual ~PcClock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public PcClock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
