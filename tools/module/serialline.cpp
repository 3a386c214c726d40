/*
 * Creates a pseudo-terminal, puts its terminal side in raw mode, and publishes that side through a
 * symlink at the chosen path. Reads from the master side feed ProvisioningParser, and each parsed
 * item becomes one line of text: a network settings frame with its three fields quoted, or skipped
 * bytes with at most 48 of them shown. The destructor removes the link only while it still points
 * at this run's device, so a link that a later run has replaced is left alone.
 */
#include "serialline.h"

#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A field as typed, each byte one character; control characters shown as
// escapes so the terminal line stays one line.
QString quoted(const QByteArray &bytes)
{
    QString text = QStringLiteral("\"");
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes and DEL show as \x escapes, so a carriage return shows as \x0d; each other
        // byte becomes the Latin-1 character of that value.
        if (byte < 0x20 || byte == 0x7F)
            text += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
        else
            text += QChar(byte);
    }
    return text + QLatin1Char('"');
}

} // namespace

SerialLine::SerialLine(const QString &linkPath, QObject *parent)
    : QObject(parent)
    , m_linkPath(linkPath)
{
}

SerialLine::~SerialLine()
{
    // Comparing the target guards against removing a link that another run has since pointed at
    // its own terminal.
    if (m_linked && QFileInfo(m_linkPath).symLinkTarget() == m_device)
        ::unlink(QFile::encodeName(m_linkPath).constData());
    // Descriptors opened before a failure in open are closed here too.
    if (m_peer >= 0)
        ::close(m_peer);
    if (m_master >= 0)
        ::close(m_master);
}

bool SerialLine::open(QString &error)
{
    // Non-blocking, so the read in readAvailable returns EAGAIN instead of stalling the event
    // loop.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        error = QStringLiteral("cannot create a pseudo-terminal: %1").arg(systemError());
        return false;
    }
    m_device = QString::fromLocal8Bit(::ptsname(m_master));

    // Holding the terminal's own end open keeps the master readable, not in
    // hang-up, while no program has the port open.
    m_peer = ::open(QFile::encodeName(m_device).constData(), O_RDWR | O_NOCTTY);
    if (m_peer < 0) {
        error = QStringLiteral("cannot open %1: %2").arg(m_device, systemError());
        return false;
    }
    termios settings {};
    // Raw mode passes bytes through unchanged, without echo or line editing; if the settings
    // cannot be read, the defaults are left as they are.
    if (::tcgetattr(m_peer, &settings) == 0) {
        ::cfmakeraw(&settings);
        ::tcsetattr(m_peer, TCSANOW, &settings);
    }

    const QFileInfo existing(m_linkPath);
    // Only a leftover link into /dev/pts is removed; a file or any other link at the path makes
    // open fail.
    if (existing.isSymLink() && existing.symLinkTarget().startsWith(QStringLiteral("/dev/pts/"))) {
        ::unlink(QFile::encodeName(m_linkPath).constData());
    } else if (existing.exists() || existing.isSymLink()) {
        error = QStringLiteral("%1 already exists; not replacing it").arg(m_linkPath);
        return false;
    }
    if (::symlink(QFile::encodeName(m_device).constData(),
                  QFile::encodeName(m_linkPath).constData())
        != 0) {
        error = QStringLiteral("cannot link %1 to %2: %3").arg(m_linkPath, m_device, systemError());
        return false;
    }
    // Set only once the link exists, so the destructor never unlinks a path this run did not
    // create.
    m_linked = true;

    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SerialLine::readAvailable);
    say(QStringLiteral("serial port ready: %1 -> %2").arg(m_linkPath, m_device));
    return true;
}

void SerialLine::say(const QString &text)
{
    emit line(QStringLiteral("[serial %1] %2").arg(m_linkPath, text));
}

void SerialLine::readAvailable()
{
    char buffer[4096];
    const ssize_t count = ::read(m_master, buffer, sizeof buffer);
    // EAGAIN and EINTR only mean no data this time; any other error turns the notifier off so it
    // cannot fire again and again.
    if (count < 0 && errno != EAGAIN && errno != EINTR) {
        // Not expected while the peer end is held open; never spin on it.
        say(QStringLiteral("cannot read the line: %1; no longer reading").arg(systemError()));
        m_notifier->setEnabled(false);
        return;
    }
    // A read of zero bytes yields nothing to parse.
    if (count <= 0)
        return;
    for (const ProvisioningParser::Item &item : m_parser.feed(QByteArrayView(buffer, count))) {
        if (item.isFrame) {
            say(QStringLiteral("network settings: SSID %1, device ID %2, pass phrase %3")
                    .arg(quoted(item.ssid), quoted(item.deviceId), quoted(item.passPhrase)));
        } else {
            // Only the first 48 skipped bytes are quoted, but the full count is reported.
            say(QStringLiteral("skipped %1 byte(s): %2")
                    .arg(item.bytes.size())
                    .arg(quoted(item.bytes.first(std::min<qsizetype>(item.bytes.size(), 48)))));
        }
    }
}
