/*
 * Turns the network layer's failures into the Windows socket error codes and message texts that
 * users know. It handles Qt socket errors through kMappings, connect() errno values through a
 * local table, and also host-lookup results, resets, connect timeouts and a missing address. Each
 * public function picks a code and an API kind and passes them to failure(), which composes the
 * message; systemText() supplies the wording for the API-named form from kTexts. A code with no
 * entry in kTexts still yields a message, using a generic unknown-error wording.
 */
#include "socketfailure.h"

#include <array>
#include <cerrno>

namespace {

namespace W = WinsockError;
using Error = QAbstractSocket::SocketError;

// Where a code is reported: the socket component's asynchronous error text,
// or the Windows socket error text naming the API call that failed.
enum class Api { Asynchronous, Lookup, Recv, Send };

// One row per Qt socket error, giving two outcomes: one for a failed connection attempt and one
// for a failed established link. For example, NetworkError gives HostUnreachable in the
// asynchronous form before the link is up, and ConnectionAborted on recv after.
struct Mapping
{
    Error error;
    int code; // a failed attempt
    Api api;
    int codeWhenUp; // a failure of a link that was up
    Api apiWhenUp;
};

// The one place where Qt's errors meet the codes users know.
constexpr std::array kMappings {
    Mapping {Error::ConnectionRefusedError, W::ConnectionRefused, Api::Asynchronous,
             W::ConnectionRefused, Api::Recv},
    Mapping {Error::SocketTimeoutError, W::TimedOut, Api::Asynchronous, W::TimedOut, Api::Recv},
    Mapping {Error::HostNotFoundError, W::HostNotFound, Api::Lookup, W::HostNotFound, Api::Lookup},
    Mapping {Error::NetworkError, W::HostUnreachable, Api::Asynchronous, W::ConnectionAborted,
             Api::Recv},
    Mapping {Error::SocketAccessError, W::AccessDenied, Api::Asynchronous, W::AccessDenied,
             Api::Recv},
    Mapping {Error::SocketResourceError, W::NoBufferSpace, Api::Asynchronous, W::NoBufferSpace,
             Api::Send},
    Mapping {Error::DatagramTooLargeError, W::MessageTooLong, Api::Asynchronous, W::MessageTooLong,
             Api::Send},
    Mapping {Error::AddressInUseError, W::AddressInUse, Api::Asynchronous, W::AddressInUse,
             Api::Recv},
    Mapping {Error::SocketAddressNotAvailableError, W::AddressNotAvailable, Api::Asynchronous,
             W::AddressNotAvailable, Api::Recv},
    Mapping {Error::UnsupportedSocketOperationError, W::AddressFamilyNotSupported,
             Api::Asynchronous, W::AddressFamilyNotSupported, Api::Recv},
    Mapping {Error::UnfinishedSocketOperationError, W::AlreadyInProgress, Api::Asynchronous,
             W::AlreadyInProgress, Api::Recv},
    Mapping {Error::ProxyAuthenticationRequiredError, W::AccessDenied, Api::Asynchronous,
             W::AccessDenied, Api::Recv},
    Mapping {Error::ProxyConnectionRefusedError, W::ConnectionRefused, Api::Asynchronous,
             W::ConnectionRefused, Api::Recv},
    Mapping {Error::ProxyConnectionClosedError, W::ConnectionReset, Api::Asynchronous,
             W::ConnectionReset, Api::Recv},
    Mapping {Error::ProxyConnectionTimeoutError, W::TimedOut, Api::Asynchronous, W::TimedOut,
             Api::Recv},
    Mapping {Error::ProxyNotFoundError, W::HostNotFound, Api::Lookup, W::HostNotFound, Api::Lookup},
    Mapping {Error::ProxyProtocolError, W::ConnectionReset, Api::Asynchronous, W::ConnectionReset,
             Api::Recv},
    Mapping {Error::OperationError, W::InvalidArgument, Api::Asynchronous, W::InvalidArgument,
             Api::Recv},
    Mapping {Error::TemporaryError, W::WouldBlock, Api::Asynchronous, W::WouldBlock, Api::Recv},
    Mapping {Error::UnknownSocketError, W::NetworkDown, Api::Asynchronous, W::ConnectionAborted,
             Api::Recv},
};

// Pairs a code with its system wording; systemText() finds an entry by a linear scan.
struct CodeText
{
    int code;
    const char *text;
};

// The system's texts for the codes above, as Windows words them (without
// the closing full stop, which the error display adds back).
constexpr std::array kTexts {
    CodeText {W::AccessDenied,
              "An attempt was made to access a socket in a way forbidden by its access "
              "permissions"},
    CodeText {W::InvalidArgument, "An invalid argument was supplied"},
    CodeText {W::WouldBlock, "A non-blocking socket operation could not be completed immediately"},
    CodeText {W::AlreadyInProgress,
              "An operation was attempted on a non-blocking socket that already had an "
              "operation in progress"},
    CodeText {W::MessageTooLong,
              "A message sent on a datagram socket was larger than the internal message "
              "buffer or some other network limit, or the buffer used to receive a "
              "datagram into was smaller than the datagram itself"},
    CodeText {W::AddressFamilyNotSupported,
              "An address incompatible with the requested protocol was used"},
    CodeText {W::AddressInUse,
              "Only one usage of each socket address (protocol/network address/port) is "
              "normally permitted"},
    CodeText {W::AddressNotAvailable, "The requested address is not valid in its context"},
    CodeText {W::NetworkDown, "A socket operation encountered a dead network"},
    CodeText {W::ConnectionAborted,
              "An established connection was aborted by the software in your host "
              "machine"},
    CodeText {W::TooManySockets, "Too many open sockets"},
    CodeText {W::NetworkUnreachable, "A socket operation was attempted to an unreachable network"},
    CodeText {W::ConnectionReset, "An existing connection was forcibly closed by the remote host"},
    CodeText {W::NoBufferSpace,
              "An operation on a socket could not be performed because the system lacked "
              "sufficient buffer space or because a queue was full"},
    CodeText {W::TimedOut,
              "A connection attempt failed because the connected party did not properly "
              "respond after a period of time, or established connection failed because "
              "connected host has failed to respond"},
    CodeText {W::ConnectionRefused,
              "No connection could be made because the target machine actively refused "
              "it"},
    CodeText {W::HostUnreachable, "A socket operation was attempted to an unreachable host"},
    CodeText {W::HostNotFound, "No such host is known"},
    CodeText {W::TryAgain,
              "This is usually a temporary error during hostname resolution and means "
              "that the local server did not receive a response from an authoritative "
              "server"},
};

// Returns the entry's text for code, or "Unknown error" followed by the number when kTexts has no
// entry for it.
QString systemText(int code)
{
    for (const CodeText &entry : kTexts) {
        if (entry.code == code)
            return QString::fromLatin1(entry.text);
    }
    return QStringLiteral("Unknown error %1").arg(code);
}

// There are two message forms. An asynchronous error shows only the number, as in "Asynchronous
// socket error N". Any other API gets the system text, the number and the API name, as in "Windows
// socket error: No such host is known (N), on API 'ASync Lookup'".
SocketFailure failure(int code, Api api)
{
    if (api == Api::Asynchronous)
        return {code, QStringLiteral("Asynchronous socket error %1").arg(code)};

    // Only Lookup, Send and Recv reach this point, so Recv is the remaining case.
    const QString apiName = api == Api::Lookup ? QStringLiteral("ASync Lookup")
        : api == Api::Send                     ? QStringLiteral("send")
                                               : QStringLiteral("recv");
    return {code,
            QStringLiteral("Windows socket error: %1 (%2), on API '%3'")
                .arg(systemText(code))
                .arg(code)
                .arg(apiName)};
}

} // namespace

// Maps a Qt socket error to a failure; linkWasUp chooses between the row's two code and API
// columns.
std::optional<SocketFailure> socketFailureFor(QAbstractSocket::SocketError error, bool linkWasUp)
{
    // RemoteHostClosedError yields no failure, whether or not the link was up.
    if (error == Error::RemoteHostClosedError)
        return std::nullopt;

    // The fallback is the last row, UnknownSocketError, so that row must stay last. An error
    // without its own row is reported as NetworkDown before the link is up and ConnectionAborted
    // after.
    const Mapping *found = &kMappings.back(); // the unknown error, for anything not listed
    for (const Mapping &mapping : kMappings) {
        // The first matching row wins; each Qt error appears in exactly one row.
        if (mapping.error == error) {
            found = &mapping;
            break;
        }
    }
    return linkWasUp ? failure(found->codeWhenUp, found->apiWhenUp)
                     : failure(found->code, found->api);
}

// Maps the errno of a failed connection request to a code, always in the asynchronous form since
// no link was up. Several errno values share one code; for example, EMFILE and ENFILE both give
// TooManySockets.
SocketFailure connectFailureFor(int error)
{
    struct ErrnoCode
    {
        int error;
        int code;
    };
    static constexpr std::array kCodes {
        ErrnoCode {ECONNREFUSED, W::ConnectionRefused},
        ErrnoCode {ETIMEDOUT, W::TimedOut},
        ErrnoCode {ECONNRESET, W::ConnectionReset},
        ErrnoCode {ECONNABORTED, W::ConnectionAborted},
        ErrnoCode {ENETUNREACH, W::NetworkUnreachable},
        ErrnoCode {EHOSTUNREACH, W::HostUnreachable},
        ErrnoCode {ENETDOWN, W::NetworkDown},
        ErrnoCode {EADDRNOTAVAIL, W::AddressNotAvailable},
        ErrnoCode {EADDRINUSE, W::AddressInUse},
        ErrnoCode {EAFNOSUPPORT, W::AddressFamilyNotSupported},
        ErrnoCode {EACCES, W::AccessDenied},
        ErrnoCode {EPERM, W::AccessDenied},
        ErrnoCode {ENOBUFS, W::NoBufferSpace},
        ErrnoCode {ENOMEM, W::NoBufferSpace},
        ErrnoCode {EMFILE, W::TooManySockets},
        ErrnoCode {ENFILE, W::TooManySockets},
    };
    for (const ErrnoCode &entry : kCodes) {
        if (entry.error == error)
            return failure(entry.code, Api::Asynchronous);
    }
    // Anything else is the unknown socket error, as for Qt's errors above.
    return failure(kMappings.back().code, Api::Asynchronous);
}

// A reset is reported against recv, or against send when it surfaced during a write.
SocketFailure connectionResetFailure(bool duringSend)
{
    return failure(W::ConnectionReset, duringSend ? Api::Send : Api::Recv);
}

// Turns a lookup result into a failure; NoError yields none.
std::optional<SocketFailure> hostLookupFailureFor(QHostInfo::HostInfoError error)
{
    switch (error) {
    case QHostInfo::NoError:
        return std::nullopt;
    case QHostInfo::HostNotFound:
        return failure(W::HostNotFound, Api::Lookup);
    // UnknownError, and any value the switch does not list, falls through to TryAgain below.
    case QHostInfo::UnknownError:
        break;
    }
    // Qt gives UnknownError for everything but a definite "no such name",
    // above all for a resolver that did not answer in time.
    return failure(W::TryAgain, Api::Lookup);
}

// An attempt that did not connect in time is reported as TimedOut in the asynchronous form.
SocketFailure connectTimeoutFailure()
{
    return failure(W::TimedOut, Api::Asynchronous);
}

// Built directly rather than through failure(), so the text carries no code number and no system
// wording.
SocketFailure noAddressFailure()
{
    return {W::NoAddress, QStringLiteral("No address specified")};
}
