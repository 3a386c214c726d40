/*
 * Runs one throwaway connection to check a broker's settings, and reports the result once through
 * answered(). start() parses the broker, builds a connection on a fresh thread, queues open() onto
 * that thread and arms the timeout. Whichever comes first of connected, failed or the timeout
 * calls finish(). Both finish() and a new start() go through release(): it stops the timer, cuts
 * the old connection's signals to the probe and quits its thread, whose finished signal then
 * deletes the connection and the thread.
 */
#include "mqttprobe.h"

#include "brokeraddress.h"
#include "mqttconnection.h"

#include <QRandomGenerator>
#include <QThread>

MqttProbe::MqttProbe(QObject *parent)
    : QObject(parent)
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(Timeout);
    // Timeout is 15 s, so the text ends "within 15 s". release() stops the timer, so it cannot
    // fire after an answer.
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        finish(false,
               QStringLiteral("No answer from %1 within %2 s")
                   .arg(m_broker)
                   .arg(std::chrono::seconds(Timeout).count()));
    });
}

MqttProbe::~MqttProbe()
{
    release();
}

void MqttProbe::start(const MqttSettings &settings)
{
    // A probe still waiting is dropped first, so only this one can answer.
    release();
    QString error;
    const auto address = BrokerAddress::parse(settings.broker, &error);
    if (!address) {
        emit answered(false, error.isEmpty() ? QStringLiteral("No broker is set") : error);
        return;
    }
    m_broker = address->toString();

    auto options = MqttConnection::Options::forBroker(*address, settings);
    // bounded(0x1000000) gives at most six hex digits after the prefix.
    options.clientId = QStringLiteral("tellarin-test-")
        + QString::number(QRandomGenerator::global()->bounded(0x1000000u), 16);

    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("MQTT test"));
    auto *connection = new MqttConnection;
    connection->moveToThread(m_thread);
    m_connection = connection;
    connect(m_thread, &QThread::finished, connection, &QObject::deleteLater);
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    // Goodbye at once, on the probe's thread; the answer comes here.
    connect(connection, &MqttConnection::connected, connection, &MqttConnection::close);
    connect(connection, &MqttConnection::connected, this, [this, connection] {
        // Signals from a connection that release() has since let go of are ignored, so only the
        // current one finishes.
        if (connection == m_connection)
            finish(true, QStringLiteral("%1 accepted the connection").arg(m_broker));
    });
    connect(connection, &MqttConnection::failed, this, [this, connection](const QString &reason) {
        if (connection == m_connection)
            finish(false, QStringLiteral("%1: %2").arg(m_broker, reason));
    });
    m_thread->start();
    QMetaObject::invokeMethod(
        connection, [connection, options] { connection->open(options); }, Qt::QueuedConnection);
    m_timeout.start();
}

void MqttProbe::finish(bool accepted, const QString &text)
{
    // Released before emitting, so a slot that calls start() again finds no old timer or thread in
    // the way.
    release();
    emit answered(accepted, text);
}

void MqttProbe::release()
{
    m_timeout.stop();
    if (m_connection)
        QObject::disconnect(m_connection, nullptr, this, nullptr);
    m_connection = nullptr;
    if (m_thread)
        m_thread->quit();
    m_thread = nullptr;
}
