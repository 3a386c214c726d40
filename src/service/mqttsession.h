#pragma once

#include "base/sample.h"
#include "brokeraddress.h"
#include "mqttsettings.h"
#include "mqtttopics.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <array>
#include <chrono>
#include <deque>
#include <optional>

class MqttConnection;

// What the program keeps telling a broker, on the thread that talks to it:
// its own status (with the will), each station's availability, readings at
// most once a second per station, minute samples (kept, a day at most per
// station, until the broker has them) and the discovery configs. With
// discovery off, each connection empties the configs this node would
// announce, so Home Assistant lets go of sensors announced before; a renamed
// node empties the old name's configs the same way. A lost or refused
// connection is tried again after 1 s, then 2, 4... up to 60 s.
class MqttSession : public QObject
{
    Q_OBJECT

public:
    static constexpr int Stations = 2;
    static constexpr std::chrono::milliseconds FirstRetry {1000};
    static constexpr std::chrono::milliseconds LastRetry {60000};
    static constexpr std::chrono::milliseconds ReadingInterval {1000};
    // A day of minute samples.
    static constexpr qsizetype MaxQueuedSamples = 1440;

    explicit MqttSession(const QString &softwareVersion, QObject *parent = nullptr);
    ~MqttSession() override;

    // Connects to the broker the settings name, or stops publishing when they
    // name none. Samples waiting for a broker wait for the new one.
    void configure(const MqttSettings &settings);
    // Stations are numbered 1 and 2.
    void setStationOnline(int station, bool online);
    void takeReading(int station, const Sample &sample);
    void takeSample(int station, const Sample &sample);
    // Says offline and lets go of the broker.
    void stop();

    qsizetype queuedSamples(int station) const;
    bool isConnected() const;

signals:
    // A line for people: off, connecting, connected, or why not and when next.
    void statusChanged(bool connected, const QString &text);
    // Each failed attempt or lost connection, in words.
    void failed(const QString &reason);

private:
    struct QueuedSample
    {
        QByteArray payload;
        // Set while the broker has it but has not acknowledged it.
        std::optional<int> messageId;
    };
    struct Station
    {
        bool online = false;
        std::deque<QueuedSample> samples;
        std::chrono::steady_clock::time_point lastReading {};
        // The latest reading not yet sent; its payload is made only when it
        // goes, so readings that arrive faster cost no JSON.
        std::optional<Sample> heldReading;
        QTimer *readingTimer = nullptr;
    };

    Station &station(int number);
    const Station &station(int number) const;
    void attempt();
    void connected();
    void lost(const QString &reason);
    void delivered(int messageId);
    // Says offline, when connected, and lets go of the connection.
    void sayGoodbye();
    // Queued samples the broker had but did not acknowledge go again on the
    // next connection.
    void forgetInFlight();
    void dropHeldReadings();
    void publishReading(int number);
    void publishQueued(int number, QueuedSample &sample);
    // The configs for both stations, or empty retained messages that remove them.
    void publishDiscovery(const MqttTopics &topics, bool announce);
    void publish(const QString &topic, const QByteArray &payload, int qos, bool retain);
    QString clientId() const;

    const QString m_softwareVersion;
    MqttSettings m_settings;
    bool m_configured = false;
    std::optional<BrokerAddress> m_address;
    MqttTopics m_topics {QString()};
    // Names this session used before a rename, whose configs the next
    // connection empties.
    QStringList m_formerNodes;
    QPointer<MqttConnection> m_connection;
    std::array<Station, Stations> m_stations {};
    QTimer m_retryTimer {this};
    std::chrono::milliseconds m_retryDelay = FirstRetry;
};
