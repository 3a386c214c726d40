#pragma once

#include "brokeraddress.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

class QSocketNotifier;
struct MqttSettings;
struct mosquitto;

// One connection to a broker through libmosquitto, driven by the event loop
// of the thread it lives on: its socket on notifiers, its keep-alive on a
// timer. open() does the name lookup, the TCP connect and the TLS handshake
// on the spot, so this object belongs on a thread of its own, never the
// window's. Each connection is used once: after failed() it is done, and a
// new attempt takes a new object, so nothing of an old session's unsent
// messages comes back behind the caller's back.
class MqttConnection : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        BrokerAddress address;
        QString user;
        QString password;
        QString caFile;
        QString clientId;
        QString willTopic;
        QByteArray willPayload;
        std::chrono::seconds keepAlive {30};

        // The address and the settings' credentials and certificates; the
        // client id and the will are the caller's.
        static Options forBroker(const BrokerAddress &address, const MqttSettings &settings);
    };

    explicit MqttConnection(QObject *parent = nullptr);
    ~MqttConnection() override;

    // Starts the attempt; it ends in connected() or failed().
    void open(const Options &options);
    bool isConnected() const { return m_connected; }
    // The message id, or nullopt when it could not be handed to the socket.
    std::optional<int> publish(const QString &topic, const QByteArray &payload, int qos,
                               bool retain);
    // Says goodbye to the broker (so it publishes no will) and lets go of
    // the socket; no signal follows.
    void close();

    // What a CONNACK refusal code means, for people.
    static QString refusalText(int code);

signals:
    void connected();
    // The attempt or the connection ended, with the reason in words.
    void failed(const QString &reason);
    // The broker has the message (QoS 1), or it left (QoS 0).
    void delivered(int messageId);

private:
    static void onConnect(mosquitto *, void *self, int code);
    static void onDisconnect(mosquitto *, void *self, int code);
    static void onPublish(mosquitto *, void *self, int messageId);
    static void onLog(mosquitto *, void *self, int level, const char *text);

    void readable();
    void writable();
    void housekeeping();
    // Turns what the callbacks noted during a library call, and the call's
    // result, into signals, once the library is no longer on the stack.
    void settle(int result);
    void fail(const QString &reason);
    QString describe(int result, int error) const;
    void dropSocket();

    mosquitto *m_handle = nullptr;
    QSocketNotifier *m_reader = nullptr;
    QSocketNotifier *m_writer = nullptr;
    QTimer m_housekeeping {this};
    bool m_connected = false;
    bool m_done = false;
    // Noted by the callbacks.
    std::optional<int> m_connack;
    std::optional<int> m_disconnect;
    QList<int> m_delivered;
    QString m_lastLibraryError;
};
