#pragma once

#include <QString>

// The topics one program publishes to, under tellarin/<node>/. Stations are
// numbered 1 and 2 and appear as clock1 and clock2.
class MqttTopics
{
public:
    enum class Quantity { Temperature, Humidity };

    explicit MqttTopics(const QString &node);

    QString node() const { return m_node; }
    // online at connect, offline as the will.
    QString status() const;
    QString availability(int station) const;
    QString reading(int station) const;
    QString sample(int station) const;
    // Home Assistant's discovery topic for one sensor.
    QString discovery(int station, Quantity quantity) const;
    // tellarin_<node>_clock1_temperature: the discovery object and unique id.
    QString sensorId(int station, Quantity quantity) const;

    static QString stationName(int station);

private:
    QString m_node;
};
