#pragma once

#include <QAbstractSocket>
#include <QHostInfo>
#include <QString>

#include <optional>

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
