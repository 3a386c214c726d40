/*
 * Keeps one broker connection alive on its thread and decides what goes over it. configure() says
 * goodbye to any old connection and calls attempt(), which opens a new connection with an offline
 * will. Then connected() publishes status, availability, discovery and every queued sample; lost()
 * drops the connection and arms the backoff timer; delivered() removes acknowledged samples.
 * Readings pass through a held slot and a timer for each station, while samples pass through a
 * queue for each station that outlives connections. Station numbers are clamped into 1..Stations.
 */
#include "mqttsession.h"

#include "mqttconnection.h"
#include "mqttpayloads.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

const QByteArray Online = QByteArrayLiteral("online");
const QByteArray Offline = QByteArrayLiteral("offline");

} // namespace

MqttSession::MqttSession(const QString &softwareVersion, QObject *parent)
    : QObject(parent)
    , m_softwareVersion(softwareVersion)
{
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &MqttSession::attempt);
    // Each station gets its own single-shot timer, which sends that station's held reading once
    // the once-a-second limit allows it.
    for (int number = 1; number <= Stations; ++number) {
        Station &entry = station(number);
        entry.readingTimer = new QTimer(this);
        entry.readingTimer->setSingleShot(true);
        connect(entry.readingTimer, &QTimer::timeout, this,
                [this, number] { publishReading(number); });
    }
}

MqttSession::~MqttSession()
{
    delete m_connection;
}

MqttSession::Station &MqttSession::station(int number)
{
    // Clamped: 0 or less picks station 1, and 3 or more picks station 2, so the index is always 0
    // or 1.
    return m_stations.at(std::size_t(std::clamp(number, 1, Stations) - 1));
}

const MqttSession::Station &MqttSession::station(int number) const
{
    return m_stations.at(std::size_t(std::clamp(number, 1, Stations) - 1));
}

qsizetype MqttSession::queuedSamples(int number) const
{
    return qsizetype(station(number).samples.size());
}

bool MqttSession::isConnected() const
{
    return m_connection && m_connection->isConnected();
}

void MqttSession::configure(const MqttSettings &settings)
{
    // The same settings twice do nothing, but only once configured: the first call connects, and
    // so does the first call after stop().
    if (m_configured && settings == m_settings)
        return;
    const QString node = MqttSettings::cleanNode(settings.node);
    // Whatever was announced under the old name, then or by an earlier run,
    // would otherwise stay on the broker for good.
    if (m_configured && m_topics.node() != node && !m_formerNodes.contains(m_topics.node()))
        m_formerNodes << m_topics.node();
    // The name now in use never counts as former: renaming A to B and back to A leaves B to be
    // emptied and A not.
    m_formerNodes.removeAll(node);
    m_configured = true;
    // The old connection says offline under the old topics, before m_topics changes below.
    sayGoodbye();
    m_retryTimer.stop();
    // A new broker starts the backoff from 1 s again.
    m_retryDelay = FirstRetry;
    m_settings = settings;
    m_topics = MqttTopics(node);
    QString error;
    m_address = BrokerAddress::parse(settings.broker, &error);
    if (!m_address) {
        // With no broker, queued samples and held readings are dropped.
        for (Station &entry : m_stations)
            entry.samples.clear();
        dropHeldReadings();
        emit statusChanged(false,
                           error.isEmpty() ? QStringLiteral("Publishing is off: no broker is set")
                                           : QStringLiteral("Publishing is off: ") + error);
        return;
    }
    attempt();
}

void MqttSession::attempt()
{
    // Does nothing when there is nothing to connect to, or when a connection is already open or
    // opening.
    if (!m_address || m_connection)
        return;
    emit statusChanged(false, QStringLiteral("Connecting to ") + m_address->toString());
    auto *connection = new MqttConnection(this);
    m_connection = connection;
    connect(connection, &MqttConnection::connected, this, &MqttSession::connected);
    connect(connection, &MqttConnection::failed, this, &MqttSession::lost);
    connect(connection, &MqttConnection::delivered, this, &MqttSession::delivered);
    auto options = MqttConnection::Options::forBroker(*m_address, m_settings);
    options.clientId = clientId();
    // The will makes the broker itself publish offline on the status topic if the link dies
    // without a goodbye.
    options.willTopic = m_topics.status();
    options.willPayload = Offline;
    connection->open(options);
}

// Length: 9 for the prefix, up to 8 from the node, 1 dash and up to 5 hex digits below 0x100000,
// which adds up to 23.
QString MqttSession::clientId() const
{
    // At most 23 characters, which every broker accepts; the random part
    // keeps two running programs from pushing each other off.
    return QStringLiteral("tellarin-") + m_topics.node().left(8) + u'-'
        + QString::number(QRandomGenerator::global()->bounded(0x100000u), 16);
}

void MqttSession::connected()
{
    // A successful connection resets the backoff, so the next loss retries after 1 s.
    m_retryDelay = FirstRetry;
    publish(m_topics.status(), Online, 1, true);
    for (int number = 1; number <= Stations; ++number)
        publish(m_topics.availability(number), station(number).online ? Online : Offline, 1, true);
    // The old name's sensors go before the new ones come, so Home Assistant
    // never shows both.
    for (const QString &former : std::exchange(m_formerNodes, {}))
        publishDiscovery(MqttTopics(former), false);
    // Emptied on every connection while off: an earlier run may have left them.
    publishDiscovery(m_topics, m_settings.discovery);
    // Samples still queued, from this run's earlier connections as well, go again, and each gets a
    // new message id.
    for (int number = 1; number <= Stations; ++number) {
        Station &entry = station(number);
        for (QueuedSample &sample : entry.samples)
            publishQueued(number, sample);
    }
    // Reported only if the connection is still up after the publishes above.
    if (isConnected())
        emit statusChanged(true, QStringLiteral("Connected to ") + m_address->toString());
}

void MqttSession::lost(const QString &reason)
{
    if (m_connection) {
        m_connection->deleteLater();
        m_connection = nullptr;
    }
    forgetInFlight();
    dropHeldReadings();
    // With no address left, no retry is scheduled and nothing is reported.
    if (!m_address)
        return;
    // This delay is used now and the next one doubles: 1, 2, 4 ... 32 s, then 64 capped to 60 s.
    const auto delay = m_retryDelay;
    m_retryDelay = std::min(m_retryDelay * 2, LastRetry);
    m_retryTimer.start(delay);
    emit failed(reason);
    emit statusChanged(false,
                       QStringLiteral("%1: %2; next attempt in %3 s")
                           .arg(m_address->toString(), reason)
                           .arg(std::chrono::duration_cast<std::chrono::seconds>(delay).count()));
}

void MqttSession::delivered(int messageId)
{
    // Only the first sample carrying that id, across both stations, is removed; an unknown id
    // removes nothing.
    for (Station &entry : m_stations) {
        const auto found = std::find_if(
            entry.samples.begin(), entry.samples.end(),
            [messageId](const QueuedSample &sample) { return sample.messageId == messageId; });
        if (found != entry.samples.end()) {
            entry.samples.erase(found);
            return;
        }
    }
}

void MqttSession::sayGoodbye()
{
    if (!m_connection)
        return;
    // Each station's availability goes before the program's status, and only over a connection
    // that is up.
    if (m_connection->isConnected()) {
        for (int number = 1; number <= Stations; ++number)
            publish(m_topics.availability(number), Offline, 1, true);
        publish(m_topics.status(), Offline, 1, true);
    }
    if (m_connection) {
        m_connection->close();
        // Deleted at once; the QPointer then reads null, so attempt() can open a new connection
        // straight away.
        delete m_connection;
    }
    // Samples that were sent but not acknowledged go again on the next connection.
    forgetInFlight();
}

void MqttSession::forgetInFlight()
{
    for (Station &entry : m_stations) {
        for (QueuedSample &sample : entry.samples)
            sample.messageId.reset();
    }
}

void MqttSession::dropHeldReadings()
{
    for (Station &entry : m_stations) {
        entry.heldReading.reset();
        entry.readingTimer->stop();
    }
}

void MqttSession::stop()
{
    m_retryTimer.stop();
    sayGoodbye();
    m_address.reset();
    // Cleared so that the next configure(), even with the same settings, connects again.
    m_configured = false;
}

void MqttSession::setStationOnline(int number, bool online)
{
    Station &entry = station(number);
    // An unchanged state publishes nothing. While disconnected the state is only kept, and
    // connected() sends it.
    if (entry.online == online)
        return;
    entry.online = online;
    if (isConnected())
        publish(m_topics.availability(number), online ? Online : Offline, 1, true);
}

void MqttSession::takeReading(int number, const Sample &sample)
{
    // Unlike samples, readings are not kept while disconnected.
    if (!isConnected())
        return;
    Station &entry = station(number);
    entry.heldReading = sample;
    const auto since = std::chrono::steady_clock::now() - entry.lastReading;
    // Worked: the last reading went 300 ms ago, so the timer is set for 700 ms. Readings arriving
    // before then replace the held one, so only the latest goes. A timer that is already running
    // is left alone.
    if (since >= ReadingInterval)
        publishReading(number);
    else if (!entry.readingTimer->isActive())
        entry.readingTimer->start(
            std::chrono::ceil<std::chrono::milliseconds>(ReadingInterval - since));
}

void MqttSession::publishReading(int number)
{
    Station &entry = station(number);
    if (!entry.heldReading || !isConnected())
        return;
    // Sent at QoS 0 and not retained, and the held slot is emptied as it goes.
    entry.lastReading = std::chrono::steady_clock::now();
    publish(m_topics.reading(number),
            readingPayload(*std::exchange(entry.heldReading, std::nullopt)), 0, false);
}

void MqttSession::takeSample(int number, const Sample &sample)
{
    if (!m_address)
        return;
    Station &entry = station(number);
    // At 1440 samples for a station, the oldest is dropped to make room, so the queue keeps the
    // latest day.
    if (qsizetype(entry.samples.size()) >= MaxQueuedSamples)
        entry.samples.pop_front();
    entry.samples.push_back(QueuedSample {readingPayload(sample), std::nullopt});
    if (isConnected())
        publishQueued(number, entry.samples.back());
}

void MqttSession::publishQueued(int number, QueuedSample &sample)
{
    // Sent at QoS 1 and retained. The returned id is what delivered() later matches to remove the
    // sample.
    if (m_connection)
        sample.messageId = m_connection->publish(m_topics.sample(number), sample.payload, 1, true);
}

void MqttSession::publishDiscovery(const MqttTopics &topics, bool announce)
{
    // Two stations times two quantities gives four retained messages, and they are empty when
    // announce is false.
    for (int number = 1; number <= Stations; ++number) {
        for (const auto quantity :
             {MqttTopics::Quantity::Temperature, MqttTopics::Quantity::Humidity})
            publish(topics.discovery(number, quantity),
                    announce ? discoveryPayload(topics, number, quantity, m_softwareVersion)
                             : QByteArray(),
                    1, true);
    }
}

void MqttSession::publish(const QString &topic, const QByteArray &payload, int qos, bool retain)
{
    if (m_connection)
        m_connection->publish(topic, payload, qos, retain);
}
