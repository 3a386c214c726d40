#pragma once

#include "mqttsettings.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>

class MqttSession;
class QThread;
struct Sample;

// Hands the stations' readings to a broker. The talking is done on a thread
// of its own (MqttSession), so the window never waits for a broker, however
// slow or far away; this side only passes values over and hears back.
class MqttPublisher : public QObject
{
    Q_OBJECT

public:
    // How long closing the program waits for the goodbye to the broker.
    static constexpr std::chrono::milliseconds GoodbyeWait {1500};

    // The discovery configs carry projectVersion().
    explicit MqttPublisher(QObject *parent = nullptr);
    // Says offline to the broker, waiting at most GoodbyeWait.
    ~MqttPublisher() override;

    void configure(const MqttSettings &settings);
    MqttSettings settings() const { return m_settings; }

    // Stations are numbered 1 and 2. Readings and samples are dropped here
    // while no broker is set, rather than copied across for the session to
    // drop; a station's link state always goes, so a broker set later hears it.
    void setStationOnline(int station, bool online);
    void publishReading(int station, const Sample &sample);
    void publishSample(int station, const Sample &sample);

    // The version CMake's project() gives.
    static QString projectVersion();

    QString status() const { return m_status; }
    bool isConnected() const { return m_connected; }

signals:
    void statusChanged(const QString &text);
    // A failure whose cause has not been told since the broker last took a
    // connection: a broker that stays away is told once, not every retry.
    void newFailure(const QString &reason);

private:
    void sessionStatus(bool connected, const QString &text);
    void sessionFailed(const QString &reason);

    QThread *m_thread = nullptr;
    MqttSession *m_session = nullptr;
    MqttSettings m_settings;
    QString m_status;
    bool m_connected = false;
    // The settings name a broker. The session's configure() is queued ahead
    // of every reading passed on after it, so none reaches it unprepared.
    bool m_publishing = false;
    QSet<QString> m_toldFailures;
};
