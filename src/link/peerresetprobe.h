#pragma once

#include <QtGlobal>

// Tells a link the module reset (RST) from one it closed in order (FIN).
// Qt reports both as RemoteHostClosedError, and by then it has closed its own
// descriptor; a duplicate of that descriptor keeps the kernel's TCP state
// readable: CLOSE after a reset, CLOSE_WAIT after an orderly close.
//
// While the duplicate is held, closing the socket's own descriptor does not
// end the connection: release() must come before the socket is closed.
class PeerResetProbe
{
public:
    PeerResetProbe() = default;
    PeerResetProbe(const PeerResetProbe &) = delete;
    PeerResetProbe &operator=(const PeerResetProbe &) = delete;
    ~PeerResetProbe();

    // Watches the connection behind a connected socket's descriptor.
    void watch(qintptr descriptor);
    void release();
    // True when the watched connection has been reset by the peer, rather
    // than closed in order. Reads (and so clears) the connection's pending error.
    bool peerReset() const;

private:
    int m_descriptor = -1;
};
