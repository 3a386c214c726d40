/*
 * Each reading is a daily cosine curve plus noise that moves by a bounded random walk.
 */
#include "roomclimate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kMeanTemperature = 21.0;
constexpr double kTemperatureSwing = 1.5;
constexpr double kMeanHumidity = 45.0;
constexpr double kHumiditySwing = 6.0;
constexpr double kWarmestHour = 15.0;

// A bounded random walk: each step moves at most `step`, never beyond `limit`.
double wander(QRandomGenerator &random, double value, double step, double limit)
{
    const double moved = value + (random.generateDouble() * 2 - 1) * step;
    return std::clamp(moved, -limit, limit);
}

} // namespace

RoomClimate::RoomClimate(quint32 seed)
    : m_random(seed)
{
}

RoomClimate::Reading RoomClimate::next(QTime timeOfDay)
{
    const double hours = timeOfDay.msecsSinceStartOfDay() / 3'600'000.0;
    // day is 1 at 15:00 and -1 at 03:00, so before noise 15:00 gives 22.5 °C and 39 %, and 03:00
    // gives 19.5 °C and 51 %.
    const double day = std::cos(2 * std::numbers::pi * (hours - kWarmestHour) / 24);
    // Temperature noise moves at most 0.1 per reading and stays within ±0.4; humidity noise moves
    // at most 0.5 and stays within ±2.
    m_temperatureNoise = wander(m_random, m_temperatureNoise, 0.1, 0.4);
    m_humidityNoise = wander(m_random, m_humidityNoise, 0.5, 2.0);
    return {kMeanTemperature + kTemperatureSwing * day + m_temperatureNoise,
            kMeanHumidity - kHumiditySwing * day + m_humidityNoise};
}
