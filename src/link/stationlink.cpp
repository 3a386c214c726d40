#include "stationlink.h"

#include "base/errordisplay.h"
#include "base/messages.h"
#include "base/tellarinerror.h"

#include <QNetworkProxy>
#include <QScopedValueRollback>

#include <cerrno>
#include <unistd.h>

StationLink::StationLink(Messages &messages, QObject *parent)
    : QObject(parent)
    , m_messages(messages)
{
    m_socket.setParent(this);
    m_connector.setParent(this);
    m_connectTimer.setParent(this);
    m_pauseTimer.setParent(this);
    m_socket.setReadBufferSize(ReadChunk);
    // The module is on the local network; a desktop proxy setting must not reroute it.
    m_socket.setProxy(QNetworkProxy::NoProxy);
    m_connectTimer.setSingleShot(true);
    m_connectTimer.setInterval(ConnectTimeout);
    // Never shorter than the pause: a coarse timer may fire 5 % early.
    m_pauseTimer.setTimerType(Qt::PreciseTimer);
    m_pauseTimer.setSingleShot(true);
    m_pauseTimer.setInterval(FailurePause);

    connect(&m_connector, &ModuleConnector::connected, this, &StationLink::onModuleConnected);
    connect(&m_connector, &ModuleConnector::failed, this,
            [this](int error) { fail(connectFailureFor(error)); });
    connect(&m_connector, &ModuleConnector::lookupFailed, this,
            [this](QHostInfo::HostInfoError error) {
                fail(hostLookupFailureFor(error).value_or(
                    *hostLookupFailureFor(QHostInfo::HostNotFound)));
            });
    // Whoever closes the socket, the probe's duplicate must not keep the connection open.
    connect(&m_socket, &QIODevice::aboutToClose, this, [this] { m_resetProbe.release(); });
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
        m_resetProbe.release();
        emit socketClosed();
    });
    connect(&m_socket, &QTcpSocket::readyRead, this, &StationLink::readFrame);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &StationLink::onSocketError);
    connect(&m_connectTimer, &QTimer::timeout, this, &StationLink::onConnectTimeout);
    connect(&m_pauseTimer, &QTimer::timeout, this, [this] { finishFailure(true); });
}

StationLink::~StationLink()
{
    // The program ends with links still open; nothing may be reported then.
    m_socket.disconnect(this);
    m_connector.disconnect(this);
    closeSocket();
}

bool StationLink::socketUp() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

void StationLink::setHost(const QString &host)
{
    if (socketUp() && host.compare(m_host, Qt::CaseInsensitive) != 0)
        throw TellarinError(QStringLiteral("Can't change value while socket is active"));
    m_host = host;
}

void StationLink::setConnectTimeout(std::chrono::milliseconds timeout)
{
    m_connectTimer.setInterval(timeout);
}

void StationLink::setFailurePause(std::chrono::milliseconds pause)
{
    m_pauseTimer.setInterval(pause);
}

void StationLink::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void StationLink::open()
{
    if (m_state != State::Disconnected || failurePending())
        return;
    // Whoever follows the state hears of the attempt before it can fail.
    setState(State::Trying);
    startAttempt();
}

void StationLink::startAttempt()
{
    if (m_host.isEmpty()) {
        fail(noAddressFailure());
        return;
    }
    closeSocket();
    // Bounds the lookup as well as the connection request.
    m_connectTimer.start();
    m_connector.start(m_host, ModulePort);
}

void StationLink::close()
{
    closeSocket(); // tells of the closed socket when it was up
    m_connectTimer.stop();
    const bool pending = failurePending();
    setState(State::Disconnected);
    if (pending)
        finishFailure(false);
}

void StationLink::closeSocket()
{
    m_connector.cancel();
    m_resetProbe.release();
    m_socket.abort();
}

void StationLink::onModuleConnected(qintptr descriptor)
{
    if (!m_socket.setSocketDescriptor(descriptor)) {
        ::close(int(descriptor));
        fail(socketFailureFor(m_socket.error(), false).value_or(connectFailureFor(ECONNRESET)));
        return;
    }
    m_resetProbe.watch(descriptor);
    m_connectTimer.stop();
    setState(State::Connected);
}

void StationLink::onSocketError(QAbstractSocket::SocketError error)
{
    std::optional<SocketFailure> failure;
    if (error == QAbstractSocket::RemoteHostClosedError) {
        // Qt reports a reset like an orderly close; only a reset is a failure.
        if (m_resetProbe.peerReset())
            failure = connectionResetFailure(m_sending);
    } else {
        failure = socketFailureFor(error, m_state == State::Connected);
    }
    m_resetProbe.release();
    if (!failure)
        return; // an orderly close: the disconnected notification follows
    // The socket layer finishes its own clean-up after this signal returns;
    // the rule (and the retry it may start) runs once that is done, so the
    // new attempt cannot be torn down with the old one.
    QMetaObject::invokeMethod(
        this, [this, f = *failure] { fail(f); }, Qt::QueuedConnection);
}

void StationLink::onConnectTimeout()
{
    if (socketUp())
        return;
    fail(connectTimeoutFailure());
}

void StationLink::fail(const SocketFailure &failure)
{
    // A failure that comes while another is waited out ends that wait first.
    if (failurePending())
        finishFailure(false);
    m_connectTimer.stop();
    closeSocket(); // tells of the closed socket when it was up
    setState(State::Disconnected);
    m_pendingReport = isSilentFailure(failure.code) ? QString() : failure.report;
    m_pauseTimer.start();
}

void StationLink::finishFailure(bool retry)
{
    m_pauseTimer.stop();
    const QString report = std::exchange(m_pendingReport, QString());
    if (m_failureCount == RetriedFailures)
        m_messages.information(QStringLiteral("Failed to join network !"));
    ++m_failureCount;
    // A retry that fails at once carries the report on; a chain of them
    // (no address to try) tells it once, at its end. The pause was stopped
    // above and the connector reports only later, so a pause under way right
    // after open() is the retry's own failure.
    bool superseded = false;
    if (retry && m_failureCount < RetriedFailures) {
        open();
        superseded = failurePending();
    }
    if (!report.isEmpty() && !superseded)
        m_messages.error(errorDisplayText(report));
}

void StationLink::send(const QByteArray &bytes)
{
    // Nothing is queued for a link that is not up, and nothing is reported.
    // Straight to the network, as one send: a close right after (the reset)
    // must not discard what was sent before it.
    if (socketUp()) {
        // A reset met here is reported against "send".
        const QScopedValueRollback sending(m_sending, true);
        m_socket.write(bytes);
        m_socket.flush();
    }
}

void StationLink::sendTwice(const QByteArray &bytes)
{
    send(bytes);
    send(bytes);
}

void StationLink::readFrame()
{
    takeFrame(m_socket.read(ReadChunk));
}

void StationLink::takeFrame(const QByteArray &bytes)
{
    m_lastFrame = ReadingFrame::decode(bytes);
    emit frameReceived(ReadingFrame::parse(m_lastFrame));
}
