#pragma once

#include <QAbstractSocket>
#include <QHostInfo>
#include <QString>

#include <optional>

// The Winsock error codes users know these failures by.
namespace WinsockError {
constexpr int AccessDenied = 10013; // WSAEACCES
constexpr int InvalidArgument = 10022; // WSAEINVAL
constexpr int TooManySockets = 10024; // WSAEMFILE
constexpr int WouldBlock = 10035; // WSAEWOULDBLOCK
constexpr int AlreadyInProgress = 10037; // WSAEALREADY
constexpr int MessageTooLong = 10040; // WSAEMSGSIZE
constexpr int AddressFamilyNotSupported = 10047; // WSAEAFNOSUPPORT
constexpr int AddressInUse = 10048; // WSAEADDRINUSE
constexpr int AddressNotAvailable = 10049; // WSAEADDRNOTAVAIL
constexpr int NetworkDown = 10050; // WSAENETDOWN
constexpr int NetworkUnreachable = 10051; // WSAENETUNREACH
constexpr int ConnectionAborted = 10053; // WSAECONNABORTED
constexpr int ConnectionReset = 10054; // WSAECONNRESET
constexpr int NoBufferSpace = 10055; // WSAENOBUFS
constexpr int TimedOut = 10060; // WSAETIMEDOUT
constexpr int ConnectionRefused = 10061; // WSAECONNREFUSED
constexpr int HostUnreachable = 10065; // WSAEHOSTUNREACH
constexpr int HostNotFound = 11001; // WSAHOST_NOT_FOUND
constexpr int TryAgain = 11002; // WSATRY_AGAIN
constexpr int NoAddress = 1110; // the socket component's "No address specified"
} // namespace WinsockError

// Refused and timed-out attempts are retried without a word.
constexpr bool isSilentFailure(int code)
{
    return code == WinsockError::TimedOut || code == WinsockError::ConnectionRefused;
}

// A failure of a station's link as users see it reported: a Winsock-style
// error code, which the station's error rule looks at, and the text shown
// when the rule leaves the code standing.
struct SocketFailure
{
    int code = 0;
    QString report;
};

// Qt's socket error mapped onto a Winsock code and report. linkWasUp tells
// a failure of an established link (reported against "recv", or "send"
// where the error can only come from sending) from a failed attempt.
// RemoteHostClosedError gives nullopt: an orderly close is a disconnect,
// not an error.
std::optional<SocketFailure> socketFailureFor(QAbstractSocket::SocketError error, bool linkWasUp);

// A connection attempt that failed with this errno value, reported as the
// socket component reports a failed connect: "Asynchronous socket error %d".
SocketFailure connectFailureFor(int error);

// The module reset a link that was up (Qt calls that a close): 10054,
// reported against "send" when a send met it, else against "recv".
SocketFailure connectionResetFailure(bool duringSend);

// A failed name lookup done by the station itself, through QHostInfo, which
// unlike QAbstractSocket tells a temporary failure (11002) from a name that
// does not exist (11001). nullopt for NoError.
std::optional<SocketFailure> hostLookupFailureFor(QHostInfo::HostInfoError error);

// The station's own connect time-out: 10060.
SocketFailure connectTimeoutFailure();

// An attempt started with an empty host text: 1110, "No address specified".
SocketFailure noAddressFailure();
