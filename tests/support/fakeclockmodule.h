#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>

class QTcpServer;
class QTcpSocket;

// A clock module as the program meets it: a TCP server on port 2000 at a
// loopback address. It records what arrives, sends what a test gives it and
// can drop or refuse links. Tests that run side by side each take their own
// address (testloopback.h); it never listens anywhere but on loopback.
class FakeClockModule : public QObject
{
    Q_OBJECT

public:
    explicit FakeClockModule(const QHostAddress &address, QObject *parent = nullptr);

    // Listens on port 2000; false when the address is not loopback or the
    // port cannot be bound there.
    bool listen();
    QHostAddress address() const { return m_address; }
    // Stops listening, so new connections are refused (RST). Links already
    // accepted stay.
    void refuse();

    QByteArray received() const; // every byte received on every connection, in arrival order
    QList<QByteArray> receivedChunks() const; // one entry per read, in arrival order
    void clearReceived();

    int connectionCount() const; // connections accepted so far
    bool hasLink() const;

    // Spin the event loop until the condition holds or the time is up.
    bool waitForConnection(int count = 1, int timeoutMs = 5000);
    bool waitForReceived(qsizetype bytes, int timeoutMs = 5000);

    // To the current (latest accepted) connection, flushed; nothing without one.
    void send(const QByteArray &bytes);
    // Orderly close (FIN) of the current connection.
    void closeLink();
    // Reset (RST) of the current connection, as a module that reboots or
    // crashes leaves it.
    void resetLink();

    // What the module does with every connection it accepts from now on.
    enum class OnAccept { Keep, Close, Reset };
    void setOnAccept(OnAccept action) { m_onAccept = action; }

signals:
    void bytesReceived();

private:
    void accept();
    void readFrom(QTcpSocket *socket);

    QHostAddress m_address;
    QTcpServer *m_server = nullptr;
    QPointer<QTcpSocket> m_link;
    QByteArray m_received;
    QList<QByteArray> m_chunks;
    int m_connectionCount = 0;
    OnAccept m_onAccept = OnAccept::Keep;
};
