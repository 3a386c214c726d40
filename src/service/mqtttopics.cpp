/*
 * Builds every topic and identifier from the one node name: stationName gives the clock part of
 * the per-station topics, and sensorId gives the discovery topic its object, so a change to either
 * moves every topic that uses it.
 */
#include "mqtttopics.h"

MqttTopics::MqttTopics(const QString &node)
    : m_node(node)
{
}

QString MqttTopics::stationName(int station)
{
    // There is no range check: station 0 or 3 gives clock0 or clock3.
    return QStringLiteral("clock") + QString::number(station);
}

QString MqttTopics::status() const
{
    return QStringLiteral("tellarin/%1/status").arg(m_node);
}

QString MqttTopics::availability(int station) const
{
    return QStringLiteral("tellarin/%1/%2/availability").arg(m_node, stationName(station));
}

QString MqttTopics::reading(int station) const
{
    return QStringLiteral("tellarin/%1/%2/reading").arg(m_node, stationName(station));
}

QString MqttTopics::sample(int station) const
{
    return QStringLiteral("tellarin/%1/%2/sample").arg(m_node, stationName(station));
}

QString MqttTopics::sensorId(int station, Quantity quantity) const
{
    // Any quantity but Temperature gives "humidity". For node "n", station 1 and Temperature the
    // result is tellarin_n_clock1_temperature.
    return QStringLiteral("tellarin_%1_%2_%3")
        .arg(m_node, stationName(station),
             quantity == Quantity::Temperature ? QStringLiteral("temperature")
                                               : QStringLiteral("humidity"));
}

QString MqttTopics::discovery(int station, Quantity quantity) const
{
    return QStringLiteral("homeassistant/sensor/%1/config").arg(sensorId(station, quantity));
}
