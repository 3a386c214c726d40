#pragma once

#include "mqttconnection.h"
#include "mqttsettings.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>

class QThread;

// "Test connection": one connection with the given settings, on a thread of
// its own, and what the broker answered.
class MqttProbe : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds Timeout {15};

    explicit MqttProbe(QObject *parent = nullptr);
    // A probe still waiting is left to finish on its own thread.
    ~MqttProbe() override;

    // Answers through answered(), once; a new start() drops the earlier one.
    void start(const MqttSettings &settings);

signals:
    void answered(bool accepted, const QString &text);

private:
    void finish(bool accepted, const QString &text);
    void release();

    QPointer<MqttConnection> m_connection;
    QThread *m_thread = nullptr;
    QString m_broker;
    QTimer m_timeout {this};
};
