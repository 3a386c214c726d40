#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

struct mosquitto;

// A plain MQTT client for reading back what a broker passes on, on
// libmosquitto's own thread. A subscriber connected before a message
// arrives sees retained messages with the flag cleared; to check that a
// topic is retained, ask retainedPayload(), which subscribes afresh.
class TestSubscriber
{
public:
    struct Message
    {
        QString topic;
        QByteArray payload;
        bool retained = false;
        int qos = 0;
        // When it arrived, by the steady clock.
        std::chrono::steady_clock::time_point arrived;
    };
    struct Options
    {
        QString user;
        QString password;
        QString caFile;
        // A session the broker keeps while this client is away (QoS 1
        // messages wait for it), under a fixed client id.
        QString persistentId;
    };

    TestSubscriber(const QString &host, quint16 port, const Options &options);
    TestSubscriber(const QString &host, quint16 port)
        : TestSubscriber(host, port, Options {})
    {
    }
    ~TestSubscriber();
    TestSubscriber(const TestSubscriber &) = delete;
    TestSubscriber &operator=(const TestSubscriber &) = delete;

    // Connects and subscribes with QoS 1, waiting for the broker's
    // acknowledgement; after a lost connection it connects again by itself.
    bool subscribe(const QString &pattern = QStringLiteral("#"));
    QString error() const;

    QList<Message> messages() const;
    QList<Message> messages(const QString &topic) const;
    void clear();
    // Waits (without running the caller's event loop) until found holds.
    bool waitFor(const std::function<bool(const QList<Message> &)> &found,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // Also runs the caller's event loop while waiting.
    bool waitWhileRunning(const std::function<bool(const QList<Message> &)> &found,
                          std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // What the broker holds retained on the topic, seen by a new client.
    static std::optional<QByteArray> retainedPayload(const QString &host, quint16 port,
                                                     const QString &topic,
                                                     const Options &options = {});

private:
    static void onMessage(mosquitto *, void *self, const struct mosquitto_message *message);
    static void onSubscribe(mosquitto *, void *self, int, int, const int *);

    mosquitto *m_handle = nullptr;
    QString m_host;
    quint16 m_port = 0;
    Options m_options;
    mutable std::mutex m_mutex;
    QList<Message> m_messages;
    bool m_subscribed = false;
    QString m_error;
};
