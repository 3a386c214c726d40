#pragma once

#include "mqtttopics.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct Sample;

// The JSON published for a reading or a minute sample:
// {"temperature":21.5,"humidity":44,"time":"2026-12-13T10:00:05+01:00"},
// the temperature null when its text is not a number.
QByteArray readingPayload(const Sample &sample);

// ISO 8601 local time to the second, with the offset from UTC.
QString isoLocalTime(const QDateTime &time);

// Home Assistant's discovery config for one sensor of a station: it reads the
// station's reading topic and is available while both the program's status
// and the station's availability say online.
QByteArray discoveryPayload(const MqttTopics &topics, int station, MqttTopics::Quantity quantity,
                            const QString &softwareVersion);
