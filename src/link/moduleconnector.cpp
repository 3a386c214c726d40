/*
 * Resolves a host text and makes one non-blocking TCP connection request per attempt with the raw
 * socket API, handing the connected descriptor out by signal. start() cancels any earlier attempt,
 * then takes one of three routes: it uses an address literal directly, refuses a name under
 * "invalid", or queues a lookup whose answer reaches onLookedUp() and then request(). A write
 * notifier on the pending socket calls onWritable(), which reads SO_ERROR and ends the attempt.
 * All of these share m_attempt: cancel() bumps it, so any outcome that reportLater() queued for an
 * earlier attempt is dropped.
 */
#include "link/moduleconnector.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

template<typename Value>
void ModuleConnector::reportLater(void (ModuleConnector::*signal)(Value), Value value)
{
    // The signal is queued even when this runs from the event loop, so a failure found inside
    // start() reaches receivers only after start() returns. The captured attempt number is
    // compared when the queued call runs.
    QMetaObject::invokeMethod(
        this,
        [this, signal, value, attempt = m_attempt] {
            if (attempt == m_attempt)
                emit(this->*signal)(value);
        },
        Qt::QueuedConnection);
}

ModuleConnector::ModuleConnector(QObject *parent)
    : QObject(parent)
{
}

ModuleConnector::~ModuleConnector()
{
    cancel();
}

bool ModuleConnector::isConnecting() const
{
    return m_descriptor >= 0 || m_lookupId >= 0;
}

bool ModuleConnector::isReservedInvalidName(const QString &host)
{
    // For example, " Foo.INVALID. " becomes "foo.invalid" and is refused, while "myinvalid" does
    // not end in ".invalid" and passes.
    QString name = host.trimmed().toLower();
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name == QLatin1String("invalid") || name.endsWith(QLatin1String(".invalid"));
}

void ModuleConnector::start(const QString &host, quint16 port)
{
    // This bumps m_attempt first, so nothing still queued for an earlier attempt is emitted.
    cancel();
    m_port = port;
    const QHostAddress address(host);
    if (!address.isNull()) {
        request(address);
        return;
    }
    if (isReservedInvalidName(host)) {
        reportLater(&ModuleConnector::lookupFailed, QHostInfo::HostNotFound);
        return;
    }
    m_lookupId = QHostInfo::lookupHost(host, this, &ModuleConnector::onLookedUp);
}

void ModuleConnector::onLookedUp(const QHostInfo &info)
{
    if (info.lookupId() != m_lookupId)
        return; // an attempt dropped since
    m_lookupId = -1;
    const QList<QHostAddress> addresses = info.addresses();
    if (info.error() != QHostInfo::NoError || addresses.isEmpty()) {
        // A lookup that succeeds with no addresses is reported as HostNotFound. The signal is
        // emitted directly because this slot already runs from the event loop.
        emit lookupFailed(info.error() != QHostInfo::NoError ? info.error()
                                                             : QHostInfo::HostNotFound);
        return;
    }
    // One connection request per attempt: modules speak IPv4, so an IPv4
    // address of the name comes first.
    const auto v4 = std::find_if(addresses.begin(), addresses.end(), [](const QHostAddress &a) {
        return a.protocol() == QAbstractSocket::IPv4Protocol;
    });
    request(v4 != addresses.end() ? *v4 : addresses.first());
}

void ModuleConnector::request(const QHostAddress &address)
{
    sockaddr_storage where {};
    socklen_t length = 0;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto *v6 = reinterpret_cast<sockaddr_in6 *>(&where);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(m_port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&v6->sin6_addr, &bytes, sizeof bytes);
        if (const QString scope = address.scopeId(); !scope.isEmpty()) {
            bool numeric = false;
            const uint index = scope.toUInt(&numeric);
            // A numeric scope is taken as the interface index. Otherwise it is looked up as an
            // interface name, which gives 0 when no such interface exists.
            v6->sin6_scope_id = numeric ? index : ::if_nametoindex(scope.toLatin1().constData());
        }
        length = sizeof(sockaddr_in6);
    } else {
        auto *v4 = reinterpret_cast<sockaddr_in *>(&where);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(m_port);
        v4->sin_addr.s_addr = htonl(address.toIPv4Address());
        length = sizeof(sockaddr_in);
    }

    const int descriptor = ::socket(where.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        // The failure is reported later, not emitted here, because request() can run inside
        // start().
        reportLater(&ModuleConnector::failed, int(errno));
        return;
    }
    if (::connect(descriptor, reinterpret_cast<const sockaddr *>(&where), length) != 0
        && errno != EINPROGRESS) {
        // errno is saved before close(), which may overwrite it.
        const int error = errno;
        ::close(descriptor);
        reportLater(&ModuleConnector::failed, error);
        return;
    }
    // Connected or under way: either way the socket turns writable when the
    // attempt has ended, and SO_ERROR then says how.
    m_descriptor = descriptor;
    m_notifier = new QSocketNotifier(descriptor, QSocketNotifier::Write, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ModuleConnector::onWritable);
}

void ModuleConnector::cancel()
{
    ++m_attempt;
    if (m_lookupId >= 0) {
        QHostInfo::abortHostLookup(m_lookupId);
        m_lookupId = -1;
    }
    if (m_notifier) {
        m_notifier->setEnabled(false);
        // The notifier is disabled and deleted later rather than at once, because cancel() also
        // runs inside onWritable() while the notifier's activated signal is still being delivered.
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

void ModuleConnector::onWritable()
{
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(m_descriptor, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        error = errno;
    const int descriptor = m_descriptor;
    // Done with this attempt before anyone hears of it: the receiver may
    // start the next one at once.
    m_descriptor = -1;
    // With m_descriptor already cleared, cancel() tears down the notifier and bumps the attempt
    // but leaves the socket open.
    cancel();
    if (error != 0) {
        ::close(descriptor);
        emit failed(error);
        return;
    }
    // The receiver now owns the open descriptor; nothing here closes it again.
    emit connected(descriptor);
}
