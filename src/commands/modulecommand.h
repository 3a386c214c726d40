#pragma once

#include <QByteArray>

// One command as a clock module takes it off the link, with its fields as
// the bytes that stood there. Junk is what lay between commands and could
// not be read as one; the module skips it.
struct ModuleCommand
{
    enum class Kind {
        BrightnessStep, // number: the step digit, 1 (100 %) to 5 (off)
        BrightnessLevel, // number: the level
        TimeSet, // time
        TimeDate, // time, date (ddmmyy), interval (three digits, "000" = time only)
        Reset,
        Calibration, // temperatureOffset, humidityOffset, clockCalibration
        Junk, // bytes: what was skipped
    };

    Kind kind = Kind::Junk;
    int number = 0;
    QByteArray time;
    QByteArray date;
    QByteArray interval;
    QByteArray temperatureOffset;
    QByteArray humidityOffset;
    QByteArray clockCalibration;
    QByteArray bytes; // the command as it arrived, or the junk

    bool operator==(const ModuleCommand &) const = default;
};
