/*
 * Accepts TCP clients for the simulated module and handles each one according to the hostile mode.
 * Reset mode aborts the connection at once, silent mode keeps the raw descriptor open and unread,
 * and every other mode wraps it in a QTcpSocket owned by a new ModuleSession. Sessions send their
 * text out through this server's line signal. When a session asks for a reboot, the listener
 * closes and the single-shot reboot timer starts; its timeout calls listenAgain. Each session's
 * climate seed is the server seed plus its connection number minus one, so the same seed gives
 * each connection in order the same readings.
 */
#include "moduleserver.h"

#include "modulesession.h"

#include <QRandomGenerator>
#include <QTcpSocket>

#include <sys/socket.h>
#include <unistd.h>

ModuleServer::ModuleServer(const ModuleOptions &options, QObject *parent)
    : QTcpServer(parent)
    , m_options(options)
    , m_name(options.address.toString())
    , m_seed(options.seed ? *options.seed : QRandomGenerator::global()->generate())
{
    // Single-shot, because listenAgain restarts the timer itself after a failed listen, which
    // keeps retries one interval apart.
    m_rebootTimer.setSingleShot(true);
    m_rebootTimer.setInterval(RebootTime);
    connect(&m_rebootTimer, &QTimer::timeout, this, &ModuleServer::listenAgain);
}

ModuleServer::~ModuleServer()
{
    // Silent descriptors are raw and owned by no Qt object, so they stay open until the server is
    // destroyed.
    for (const int descriptor : std::as_const(m_silentDescriptors))
        ::close(descriptor);
}

bool ModuleServer::start(QString &error)
{
    if (!listen(m_options.address, m_options.port)) {
        error = QStringLiteral("cannot listen on %1 port %2: %3")
                    .arg(m_name)
                    .arg(m_options.port)
                    .arg(errorString());
        return false;
    }
    // The interval prints in seconds, so 2000 ms shows as 2 and 500 ms as 0.5.
    QString how = m_options.hostile == ModuleOptions::Hostile::None
        ? QStringLiteral("a reading every %1 s").arg(m_options.interval.count() / 1000.0)
        : QStringLiteral("hostile: %1").arg(ModuleOptions::hostileName(m_options.hostile));
    say(QStringLiteral("listening on port %1, %2, seed %3")
            .arg(m_options.port)
            .arg(how)
            .arg(m_seed));
    return true;
}

QList<ModuleSession *> ModuleServer::sessions() const
{
    QList<ModuleSession *> open;
    for (const QPointer<ModuleSession> &session : m_sessions) {
        if (session)
            open << session;
    }
    return open;
}

void ModuleServer::say(const QString &text)
{
    emit line(QStringLiteral("[%1] %2").arg(m_name, text));
}

void ModuleServer::incomingConnection(qintptr descriptor)
{
    // Numbering starts at 1 and counts every accepted descriptor, reset and silent ones included,
    // so their seeds are skipped rather than reused.
    const int number = ++m_connectionCount;
    const int fd = int(descriptor);
    switch (m_options.hostile) {
    case ModuleOptions::Hostile::Reset: {
        // Lingering for no time turns the close into a reset (RST).
        const linger abortive {1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        ::close(fd);
        say(QStringLiteral("connection %1 accepted and reset").arg(number));
        return;
    }
    case ModuleOptions::Hostile::Silent:
        // Held open and never read: what the peer sends fills the buffers.
        m_silentDescriptors << fd;
        say(QStringLiteral("connection %1 accepted, never reading it").arg(number));
        return;
    default:
        break;
    }

    auto *socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        say(QStringLiteral("connection %1 lost: %2").arg(number).arg(socket->errorString()));
        delete socket;
        ::close(fd);
        return;
    }
    say(QStringLiteral("connection %1 from %2 port %3")
            .arg(number)
            .arg(socket->peerAddress().toString())
            .arg(socket->peerPort()));
    auto *session
        = new ModuleSession(socket, number, m_name, m_options, m_seed + quint32(number - 1), this);
    connect(session, &ModuleSession::line, this, &ModuleServer::line);
    connect(session, &ModuleSession::rebootRequested, this, &ModuleServer::reboot);
    // finished is emitted from within the socket's disconnected handling, so deleteLater keeps the
    // session alive until that delivery is over; the socket is its child and goes with it.
    connect(session, &ModuleSession::finished, session, &QObject::deleteLater);
    // Sessions already deleted leave null pointers, which are pruned on each new connection;
    // sessions() also skips any freed since.
    m_sessions.removeAll(nullptr);
    m_sessions << session;
}

void ModuleServer::reboot()
{
    // Only the listener closes; open sessions are untouched, and the resetting session closes its
    // own link. Starting a running timer restarts it, so a second reset lengthens the refusal.
    if (isListening())
        close();
    m_rebootTimer.start();
    say(QStringLiteral("rebooting: refusing connections for %1 s")
            .arg(m_rebootTimer.interval() / 1000.0));
}

void ModuleServer::listenAgain()
{
    if (!listen(m_options.address, m_options.port)) {
        say(QStringLiteral("cannot listen again: %1; trying once more in %2 s")
                .arg(errorString())
                .arg(m_rebootTimer.interval() / 1000.0));
        // The retry repeats every interval until listening succeeds.
        m_rebootTimer.start();
        return;
    }
    say(QStringLiteral("rebooted: accepting connections again"));
}
