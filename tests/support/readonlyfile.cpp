/*
 * Makes a file read-only in one of two ways. A process that is not root clears the write bits.
 * Root, whom the permission bits do not stop, gets the file bind-mounted over itself and then
 * remounted read-only, inside a mount namespace made private once per process. Each failure is
 * kept as text with errno's reason instead of being thrown. The destructor detaches the mount only
 * if the bind succeeded.
 */
#include "readonlyfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Must run straight after the failing call, before anything else can change errno.
QString failed(const char *step)
{
    return QStringLiteral("%1: %2").arg(QLatin1StringView(step),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

// Once per process: a mount namespace whose mounts stay inside it.
QString ownMountNamespace()
{
    // The static is set up once: every later caller gets the first result, so a failure is
    // repeated and never retried.
    static const QString failure = [] {
        if (::unshare(CLONE_NEWNS) != 0)
            return failed("unshare");
        // Making every mount recursively private keeps the later bind mount from spreading to the
        // parent namespace.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return failed("private mounts");
        return QString();
    }();
    return failure;
}

} // namespace

ReadOnlyFile::ReadOnlyFile(const QString &path)
    : m_path(path)
{
    if (::geteuid() != 0) {
        if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther))
            m_failure = QStringLiteral("cannot take the write permission from %1").arg(path);
        return;
    }
    m_failure = ownMountNamespace();
    if (!m_failure.isEmpty())
        return;
    const QByteArray name = QFile::encodeName(path);
    // A bind mount cannot be made read-only in the same call, so it takes a bind and then a
    // remount.
    if (::mount(name.constData(), name.constData(), nullptr, MS_BIND, nullptr) != 0) {
        m_failure = failed("bind mount");
        return;
    }
    // This is set before the remount so that the destructor still removes the bind if the remount
    // fails.
    m_mounted = true;
    if (::mount(nullptr, name.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        m_failure = failed("read-only remount");
}

ReadOnlyFile::~ReadOnlyFile()
{
    // MNT_DETACH unmounts lazily, so it succeeds even while the file is still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
}
