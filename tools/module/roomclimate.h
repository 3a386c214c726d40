#pragma once

#include <QRandomGenerator>
#include <QTime>

// Readings of a lived-in room: about 21 °C with a daily swing (warmest in
// the afternoon) and about 45 % relative humidity moving the other way, each
// with a little noise that wanders rather than jumps. The same seed gives
// the same readings for the same times of day.
class RoomClimate
{
public:
    struct Reading
    {
        double temperature = 0; // °C
        double humidity = 0; // % relative humidity
    };

    explicit RoomClimate(quint32 seed);

    // The next reading for this time of day; each call moves the noise on.
    Reading next(QTime timeOfDay);

private:
    QRandomGenerator m_random;
    double m_temperatureNoise = 0;
    double m_humidityNoise = 0;
};
