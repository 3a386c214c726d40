/*
 * Wraps a libmosquitto client whose network loop runs on a thread that libmosquitto starts.
 * onMessage and onSubscribe run on that thread and find the object through the userdata pointer
 * given to mosquitto_new. They write m_messages and m_subscribed under m_mutex, which the test
 * thread's readers also take. Readers get copies, so a test inspects a snapshot while messages
 * keep arriving. retainedPayload() uses a second, short-lived client, because only a new
 * subscription sees the broker's retained flag.
 */
#include "testsubscriber.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>

#include <mosquitto.h>

TestSubscriber::TestSubscriber(const QString &host, quint16 port, const Options &options)
    : m_host(host)
    , m_port(port)
    , m_options(options)
{
    mosquitto_lib_init();
    const QByteArray id = options.persistentId.toUtf8();
    // Without an id, libmosquitto makes one up and requires a clean session, hence id.isEmpty() as
    // the clean-session flag. With an id, the broker keeps the session.
    m_handle = mosquitto_new(id.isEmpty() ? nullptr : id.constData(), id.isEmpty(), this);
    mosquitto_message_callback_set(m_handle, &TestSubscriber::onMessage);
    mosquitto_subscribe_callback_set(m_handle, &TestSubscriber::onSubscribe);
    // A fixed 1 s delay without backoff, so a restarted broker is found again within about a
    // second.
    mosquitto_reconnect_delay_set(m_handle, 1, 1, false);
    if (!options.user.isEmpty())
        mosquitto_username_pw_set(m_handle, options.user.toUtf8().constData(),
                                  options.password.toUtf8().constData());
    if (!options.caFile.isEmpty())
        mosquitto_tls_set(m_handle, options.caFile.toLocal8Bit().constData(), nullptr, nullptr,
                          nullptr, nullptr);
}

TestSubscriber::~TestSubscriber()
{
    // The loop thread is stopped before the handle is destroyed, so no callback can run on a freed
    // client or object.
    mosquitto_disconnect(m_handle);
    mosquitto_loop_stop(m_handle, true);
    mosquitto_destroy(m_handle);
}

bool TestSubscriber::subscribe(const QString &pattern)
{
    // The keepalive is 30 s. The three steps are chained so that the first failing code becomes
    // m_error.
    int result = mosquitto_connect(m_handle, m_host.toUtf8().constData(), m_port, 30);
    if (result == MOSQ_ERR_SUCCESS)
        result = mosquitto_subscribe(m_handle, nullptr, pattern.toUtf8().constData(), 1);
    if (result == MOSQ_ERR_SUCCESS)
        result = mosquitto_loop_start(m_handle);
    if (result != MOSQ_ERR_SUCCESS) {
        m_error = QString::fromUtf8(mosquitto_strerror(result));
        return false;
    }
    // Polls every 5 ms for up to 10 s. The flag is read under the lock because onSubscribe writes
    // it from the loop thread.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        {
            std::lock_guard lock(m_mutex);
            if (m_subscribed)
                return true;
        }
        QThread::msleep(5);
    }
    m_error = QStringLiteral("no SUBACK");
    return false;
}

QString TestSubscriber::error() const
{
    return m_error;
}

QList<TestSubscriber::Message> TestSubscriber::messages() const
{
    std::lock_guard lock(m_mutex);
    // Returns a copy, so the caller can iterate without the lock while the loop thread appends.
    return m_messages;
}

QList<TestSubscriber::Message> TestSubscriber::messages(const QString &topic) const
{
    QList<Message> matching;
    // Filters one snapshot, so messages arriving meanwhile are not seen.
    for (const Message &message : messages()) {
        if (message.topic == topic)
            matching << message;
    }
    return matching;
}

void TestSubscriber::clear()
{
    std::lock_guard lock(m_mutex);
    m_messages.clear();
}

bool TestSubscriber::waitFor(const std::function<bool(const QList<Message> &)> &found,
                             std::chrono::milliseconds timeout) const
{
    const QDeadlineTimer deadline(timeout);
    // The do-while checks at least once, even with a zero timeout. The final check after the
    // deadline catches a message that arrived during the last sleep.
    do {
        if (found(messages()))
            return true;
        QThread::msleep(5);
    } while (!deadline.hasExpired());
    return found(messages());
}

bool TestSubscriber::waitWhileRunning(const std::function<bool(const QList<Message> &)> &found,
                                      std::chrono::milliseconds timeout) const
{
    // qWaitFor processes the caller's events while polling, so code on the test thread that
    // publishes through its event loop keeps running.
    return QTest::qWaitFor([&] { return found(messages()); }, int(timeout.count()));
}

std::optional<QByteArray> TestSubscriber::retainedPayload(const QString &host, quint16 port,
                                                          const QString &topic,
                                                          const Options &options)
{
    // A new client, whose subscription makes the broker send retained messages with the flag set.
    TestSubscriber fresh(host, port, options);
    if (!fresh.subscribe(topic))
        return std::nullopt;
    // The broker sends what it retains right after the acknowledgement.
    if (!fresh.waitFor([](const QList<Message> &all) { return !all.isEmpty(); },
                       std::chrono::milliseconds(1000)))
        return std::nullopt;
    // Only the first message is judged. If a live message comes first, or nothing arrives within 1
    // s, the result is nullopt.
    const Message first = fresh.messages().constFirst();
    return first.retained ? std::optional(first.payload) : std::nullopt;
}

void TestSubscriber::onMessage(mosquitto *, void *self, const mosquitto_message *message)
{
    auto *subscriber = static_cast<TestSubscriber *>(self);
    Message kept;
    kept.topic = QString::fromUtf8(message->topic);
    // The payload is copied into the QByteArray before the callback returns.
    kept.payload = QByteArray(static_cast<const char *>(message->payload), message->payloadlen);
    kept.retained = message->retain;
    kept.qos = message->qos;
    // Stamped on the loop thread at arrival, so gaps between messages can be measured.
    kept.arrived = std::chrono::steady_clock::now();
    std::lock_guard lock(subscriber->m_mutex);
    subscriber->m_messages << kept;
}

void TestSubscriber::onSubscribe(mosquitto *, void *self, int, int, const int *)
{
    auto *subscriber = static_cast<TestSubscriber *>(self);
    std::lock_guard lock(subscriber->m_mutex);
    // Any SUBACK sets the flag; the granted QoS values are not checked.
    subscriber->m_subscribed = true;
}
