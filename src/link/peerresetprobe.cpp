#include "link/peerresetprobe.h"

#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

PeerResetProbe::~PeerResetProbe()
{
    release();
}

void PeerResetProbe::watch(qintptr descriptor)
{
    release();
    m_descriptor = ::fcntl(int(descriptor), F_DUPFD_CLOEXEC, 0);
}

void PeerResetProbe::release()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

bool PeerResetProbe::peerReset() const
{
    if (m_descriptor < 0)
        return false;
    tcp_info info {};
    socklen_t size = sizeof info;
    if (::getsockopt(m_descriptor, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
        return false;
    // An orderly close leaves CLOSE_WAIT until this side closes too; only a
    // reset (or a link the kernel gave up on) is CLOSE while still held here.
    if (info.tcpi_state != TCP_CLOSE)
        return false;
    // Except for a send that met the module's close: the module's side
    // answers it with a reset, which the kernel records as EPIPE when the
    // close had come first. Still pending, it means the close was read first.
    int error = 0;
    size = sizeof error;
    if (::getsockopt(m_descriptor, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        return true;
    return error != EPIPE;
}
