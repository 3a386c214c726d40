/*
 * Serves one client: the constructor sends the greeting, then readings follow on a timer every
 * interval or, in flood and megabyte modes, each time written bytes drain. Each frame is
 * ModuleDisplay's rendering of the next RoomClimate reading at the current time of day and is kept
 * as the last frame. Incoming bytes go through ModuleCommandParser: junk is logged, a reset closes
 * the link and asks the server to reboot, and the display applies the other commands. Once
 * m_closing is set, nothing more is written or handled.
 */
#include "modulesession.h"

#include <QTcpSocket>
#include <QTime>

namespace {

// Enough of the skipped bytes to recognise them, never a megabyte of them.
QString preview(const QByteArray &bytes)
{
    constexpr qsizetype shown = 24;
    // For example, 30 bytes show the first 24 as hex pairs, then " ...".
    QString text = QString::fromLatin1(bytes.first(std::min(bytes.size(), shown)).toHex(' '));
    if (bytes.size() > shown)
        text += QStringLiteral(" ...");
    return text;
}

} // namespace

ModuleSession::ModuleSession(QTcpSocket *socket, int number, const QString &name,
                             const ModuleOptions &options, quint32 seed, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_number(number)
    , m_name(name)
    , m_hostile(options.hostile)
    , m_climate(seed)
{
    // As a child, the socket is freed when the session is deleted.
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &ModuleSession::readCommands);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        say(QStringLiteral("link closed"));
        m_frameTimer.stop();
        emit finished();
    });

    m_socket->write("*HEL");

    switch (m_hostile) {
    case ModuleOptions::Hostile::Flood:
    case ModuleOptions::Hostile::Megabyte:
        connect(m_socket, &QTcpSocket::bytesWritten, this, &ModuleSession::topUp);
        topUp();
        break;
    default:
        // The first reading waits an interval, so that it does not reach the
        // program in the same read as the greeting.
        connect(&m_frameTimer, &QTimer::timeout, this, &ModuleSession::sendReading);
        m_frameTimer.start(options.interval);
        break;
    }
}

void ModuleSession::say(const QString &text)
{
    emit line(QStringLiteral("[%1 #%2] %3").arg(m_name).arg(m_number).arg(text));
}

QByteArray ModuleSession::nextFrame()
{
    m_lastFrame = m_display.frame(m_climate.next(QTime::currentTime()));
    return m_lastFrame;
}

void ModuleSession::sendReading()
{
    if (m_closing)
        return;
    m_socket->write(nextFrame());
}

void ModuleSession::topUp()
{
    if (m_closing || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (m_hostile == ModuleOptions::Hostile::Megabyte) {
        // A new 1 MB frame is queued only while less than 1 MB waits, so no more than about 2 MB
        // is ever queued.
        if (m_socket->bytesToWrite() < MegabyteFrame)
            m_socket->write(nextFrame().leftJustified(MegabyteFrame, ' '));
        return;
    }
    // Each write is 1024 copies of one frame, repeated until at least 64 KB waits on the link.
    while (m_socket->bytesToWrite() < FloodBacklog)
        m_socket->write(nextFrame().repeated(1024));
}

void ModuleSession::readCommands()
{
    // Bytes are drained even while closing, so they do not stay pending on the socket.
    const QByteArray bytes = m_socket->readAll();
    if (m_closing)
        return;
    for (const ModuleCommand &command : m_parser.feed(bytes)) {
        if (command.kind == ModuleCommand::Kind::Junk) {
            say(QStringLiteral("skipped %1 byte(s): %2")
                    .arg(command.bytes.size())
                    .arg(preview(command.bytes)));
        } else if (command.kind == ModuleCommand::Kind::Reset) {
            say(QStringLiteral("reset: closing the link and rebooting"));
            m_closing = true;
            m_frameTimer.stop();
            m_socket->disconnectFromHost();
            emit rebootRequested();
            // Returning drops any later commands from the same read.
            return;
        } else if (m_display.apply(command)) {
            say(QStringLiteral("display: %1").arg(m_display.describe()));
        }
    }
}
