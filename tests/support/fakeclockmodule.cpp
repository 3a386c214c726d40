/*
 * Provides a fake clock module for tests: a TCP server on port 2000 at a loopback address. The
 * server's newConnection signal runs accept, which makes each pending socket the current link and
 * routes its readyRead and disconnected signals to readFrom. readFrom adds each non-empty read to
 * the byte buffer and the chunk list, then emits bytesReceived. Tests call listen first; the wait
 * helpers spin the event loop until the counters reach a target. send, closeLink and resetLink act
 * only on the latest accepted socket, and OnAccept can close or reset each socket as soon as it is
 * accepted.
 */
#include "fakeclockmodule.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <sys/socket.h>

namespace {

constexpr quint16 kModulePort = 2000;

} // namespace

FakeClockModule::FakeClockModule(const QHostAddress &address, QObject *parent)
    : QObject(parent)
    , m_address(address)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeClockModule::accept);
}

bool FakeClockModule::listen()
{
    // Checked before anything else, so a non-loopback address never gets a listening socket.
    if (!m_address.isLoopback()) {
        qWarning("FakeClockModule only listens on loopback, not on %s",
                 qPrintable(m_address.toString()));
        return false;
    }
    // A repeated call returns true without binding again.
    if (m_server->isListening())
        return true;
    if (!m_server->listen(m_address, kModulePort)) {
        qWarning("FakeClockModule cannot listen on %s:%d: %s", qPrintable(m_address.toString()),
                 kModulePort, qPrintable(m_server->errorString()));
        return false;
    }
    return true;
}

void FakeClockModule::refuse()
{
    m_server->close();
}

QByteArray FakeClockModule::received() const
{
    return m_received;
}

QList<QByteArray> FakeClockModule::receivedChunks() const
{
    return m_chunks;
}

void FakeClockModule::clearReceived()
{
    m_received.clear();
    m_chunks.clear();
}

int FakeClockModule::connectionCount() const
{
    return m_connectionCount;
}

bool FakeClockModule::hasLink() const
{
    return m_link && m_link->state() == QAbstractSocket::ConnectedState;
}

bool FakeClockModule::waitForConnection(int count, int timeoutMs)
{
    // The count is cumulative: after one earlier connection, count 2 waits for one more.
    return QTest::qWaitFor([this, count] { return m_connectionCount >= count; }, timeoutMs);
}

bool FakeClockModule::waitForReceived(qsizetype bytes, int timeoutMs)
{
    return QTest::qWaitFor([this, bytes] { return m_received.size() >= bytes; }, timeoutMs);
}

void FakeClockModule::send(const QByteArray &bytes)
{
    if (!hasLink())
        return;
    m_link->write(bytes);
    m_link->flush();
}

void FakeClockModule::closeLink()
{
    if (!m_link)
        return;
    // The link stops being current at once; bytes the program still sends
    // before it sees the close are recorded all the same.
    m_link->disconnectFromHost();
    m_link = nullptr;
}

void FakeClockModule::resetLink()
{
    if (!m_link)
        return;
    // Closing with a zero linger time sends RST instead of FIN.
    const linger noLinger {1, 0};
    ::setsockopt(int(m_link->socketDescriptor()), SOL_SOCKET, SO_LINGER, &noLinger,
                 sizeof noLinger);
    m_link->abort();
    m_link = nullptr;
}

void FakeClockModule::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // The module owns each accepted socket until its deleteLater runs.
        socket->setParent(this);
        ++m_connectionCount;
        m_link = socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // Reads once more before deletion so bytes that arrived just before the close are still
        // recorded.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            readFrom(socket);
            socket->deleteLater();
        });
        // Runs after the handlers are connected, so the connection is still counted and bytes sent
        // before the close are still read.
        if (m_onAccept == OnAccept::Close)
            closeLink();
        else if (m_onAccept == OnAccept::Reset)
            resetLink();
    }
}

void FakeClockModule::readFrom(QTcpSocket *socket)
{
    if (!socket->isOpen())
        return; // reset by this side: what was unread is gone
    const QByteArray bytes = socket->readAll();
    // Skipping empty reads keeps the chunk list free of empty entries and emits no signal for
    // them.
    if (bytes.isEmpty())
        return;
    m_received += bytes;
    m_chunks << bytes;
    emit bytesReceived();
}
