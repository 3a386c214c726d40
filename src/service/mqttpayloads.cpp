/*
 * Builds the bodies of MQTT messages. readingPayload() writes a reading as JSON with a local time
 * that carries its UTC offset. discoveryPayload() writes a sensor configuration for one station
 * and one quantity, which points at the reading topic and two availability topics.
 */
#include "mqttpayloads.h"

#include "base/sample.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>
#include <cstdlib>

// The offset is in seconds. For example, -16200 gives 270 minutes, which prints "-04:30", and 0
// prints "+00:00".
QString isoLocalTime(const QDateTime &time)
{
    const int offset = time.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
        + QStringLiteral("%1%2:%3")
              .arg(offset < 0 ? QStringLiteral("-") : QStringLiteral("+"))
              .arg(minutes / 60, 2, 10, QLatin1Char('0'))
              .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// A missing or non-finite temperature is written as null, since JSON has no NaN. The shortest form
// writes 21.5 rather than 21.500000.
QByteArray readingPayload(const Sample &sample)
{
    // Written by hand to keep the fields in the order people read them.
    const bool number = sample.temperature && std::isfinite(*sample.temperature);
    return "{\"temperature\":"
        + (number ? QByteArray::number(*sample.temperature, 'g', QLocale::FloatingPointShortest)
                  : QByteArray("null"))
        + ",\"humidity\":" + QByteArray::number(sample.humidity) + ",\"time\":\""
        + isoLocalTime(sample.time).toLatin1() + "\"}";
}

// Both quantities of a station share one device identifier, so they group as one device. With
// availability mode "all", both the node's status topic and the station's topic are needed.
QByteArray discoveryPayload(const MqttTopics &topics, int station, MqttTopics::Quantity quantity,
                            const QString &softwareVersion)
{
    const bool temperature = quantity == MqttTopics::Quantity::Temperature;
    const QString stationName = MqttTopics::stationName(station);
    const QJsonObject device {
        {QStringLiteral("identifiers"),
         QJsonArray {QStringLiteral("tellarin_%1_%2").arg(topics.node(), stationName)}},
        {QStringLiteral("name"),
         QStringLiteral("Tellarin %1 Clock %2").arg(topics.node()).arg(station)},
        {QStringLiteral("sw_version"), softwareVersion},
    };
    const QJsonObject config {
        {QStringLiteral("name"),
         temperature ? QStringLiteral("Temperature") : QStringLiteral("Humidity")},
        {QStringLiteral("unique_id"), topics.sensorId(station, quantity)},
        {QStringLiteral("object_id"), topics.sensorId(station, quantity)},
        {QStringLiteral("device_class"),
         temperature ? QStringLiteral("temperature") : QStringLiteral("humidity")},
        {QStringLiteral("unit_of_measurement"),
         temperature ? QStringLiteral("°C") : QStringLiteral("%")},
        {QStringLiteral("state_class"), QStringLiteral("measurement")},
        {QStringLiteral("state_topic"), topics.reading(station)},
        {QStringLiteral("value_template"),
         temperature ? QStringLiteral("{{ value_json.temperature }}")
                     : QStringLiteral("{{ value_json.humidity }}")},
        {QStringLiteral("availability"),
         QJsonArray {QJsonObject {{QStringLiteral("topic"), topics.status()}},
                     QJsonObject {{QStringLiteral("topic"), topics.availability(station)}}}},
        {QStringLiteral("availability_mode"), QStringLiteral("all")},
        {QStringLiteral("device"), device},
    };
    // Compact output has no whitespace. QJsonObject orders its keys alphabetically, unlike the
    // hand-written reading payload.
    return QJsonDocument(config).toJson(QJsonDocument::Compact);
}
