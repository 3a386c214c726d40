#pragma once

#include "commands/modulecommand.h"
#include "roomclimate.h"

#include <QByteArray>
#include <QString>

// What a module's display shows and the calibration it applies, as the
// commands leave it. A fresh module shows no time, full brightness and no
// calibration.
class ModuleDisplay
{
public:
    // Applies one command; true when what the display shows changed. Junk
    // and the reset change nothing here (the reset is the link's business).
    bool apply(const ModuleCommand &command);

    // One line: time, date and its interval when the display alternates,
    // brightness, calibration.
    QString describe() const;

    // A reading in the module's text form, calibration offsets added: the
    // temperature in four characters with a point ("23.4", " 9.5", "-5.3"),
    // a blank, the humidity in two digits. Values the form cannot hold are
    // held at its ends.
    QByteArray frame(RoomClimate::Reading reading) const;

    QString brightness() const { return m_brightness; }
    QString time() const { return m_time; }
    QString date() const { return m_date; }
    int intervalSeconds() const { return m_intervalSeconds; } // 0: time only
    int temperatureOffset() const { return m_temperatureOffset; }
    int humidityOffset() const { return m_humidityOffset; }
    QString clockCalibration() const { return m_clockCalibration; }

private:
    QString m_brightness = QStringLiteral("100%");
    QString m_time;
    QString m_date;
    int m_intervalSeconds = 0;
    int m_temperatureOffset = 0;
    int m_humidityOffset = 0;
    QString m_clockCalibration;
};
