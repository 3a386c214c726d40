/*
 * Fronts an MqttSession that it creates and moves to a thread of its own at construction. Each
 * call is passed over as a queued invocation, so it runs on the session's thread in the order it
 * was made here. The session's status and failure signals come back here; failures are filtered
 * before they are emitted to the window. Destruction queues stop() and waits at most GoodbyeWait
 * for the thread to end.
 */
#include "mqttpublisher.h"

#include "base/sample.h"
#include "brokeraddress.h"
#include "mqttsession.h"

#include <QThread>

MqttPublisher::MqttPublisher(QObject *parent)
    : QObject(parent)
    , m_thread(new QThread)
    , m_session(new MqttSession(projectVersion()))
{
    m_thread->setObjectName(QStringLiteral("MQTT"));
    m_session->moveToThread(m_thread);
    // The session is deleted on its own thread once that thread's event loop has ended.
    connect(m_thread, &QThread::finished, m_session, &QObject::deleteLater);
    connect(m_session, &MqttSession::statusChanged, this, &MqttPublisher::sessionStatus);
    connect(m_session, &MqttSession::failed, this, &MqttPublisher::sessionFailed);
    m_thread->start();
}

QString MqttPublisher::projectVersion()
{
    return QStringLiteral(TELLARIN_VERSION);
}

MqttPublisher::~MqttPublisher()
{
    // Cut first, so statuses that the goodbye produces never reach a publisher that is being
    // destroyed.
    QObject::disconnect(m_session, nullptr, this, nullptr);
    QMetaObject::invokeMethod(m_session, &MqttSession::stop, Qt::QueuedConnection);
    m_thread->quit();
    if (m_thread->wait(QDeadlineTimer(GoodbyeWait)))
        delete m_thread;
    // Otherwise the thread is stuck in a name lookup or a connect; it is left
    // to the end of the process rather than holding the window.
}

void MqttPublisher::configure(const MqttSettings &settings)
{
    m_settings = settings;
    // Decided here from the same parse the session makes, so readings can be dropped without a
    // trip to the other thread.
    m_publishing = BrokerAddress::parse(settings.broker).has_value();
    QMetaObject::invokeMethod(
        m_session, [session = m_session, settings] { session->configure(settings); },
        Qt::QueuedConnection);
}

void MqttPublisher::setStationOnline(int station, bool online)
{
    QMetaObject::invokeMethod(
        m_session,
        [session = m_session, station, online] { session->setStationOnline(station, online); },
        Qt::QueuedConnection);
}

void MqttPublisher::publishReading(int station, const Sample &sample)
{
    if (!m_publishing)
        return;
    QMetaObject::invokeMethod(
        m_session,
        [session = m_session, station, sample] { session->takeReading(station, sample); },
        Qt::QueuedConnection);
}

void MqttPublisher::publishSample(int station, const Sample &sample)
{
    if (!m_publishing)
        return;
    QMetaObject::invokeMethod(
        m_session, [session = m_session, station, sample] { session->takeSample(station, sample); },
        Qt::QueuedConnection);
}

void MqttPublisher::sessionStatus(bool connected, const QString &text)
{
    // An accepted connection clears what was told, so each cause of failure is told again after
    // the next loss.
    if (connected)
        m_toldFailures.clear();
    m_connected = connected;
    m_status = text;
    emit statusChanged(text);
}

void MqttPublisher::sessionFailed(const QString &reason)
{
    // Matched by exact reason text: retries that fail with the same words give one newFailure().
    if (m_toldFailures.contains(reason))
        return;
    m_toldFailures.insert(reason);
    emit newFailure(reason);
}
