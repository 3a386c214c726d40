#include "socketfailure.h"

#include <array>
#include <cerrno>

namespace {

using Error = QAbstractSocket::SocketError;

// Where a code is reported: the socket component's asynchronous error text,
// or the Windows socket error text naming the API call that failed.
enum class Api { Asynchronous, Lookup, Recv, Send };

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
    Mapping {Error::ConnectionRefusedError, 10061, Api::Asynchronous, 10061, Api::Recv},
    Mapping {Error::SocketTimeoutError, 10060, Api::Asynchronous, 10060, Api::Recv},
    Mapping {Error::HostNotFoundError, 11001, Api::Lookup, 11001, Api::Lookup},
    Mapping {Error::NetworkError, 10065, Api::Asynchronous, 10053, Api::Recv},
    Mapping {Error::SocketAccessError, 10013, Api::Asynchronous, 10013, Api::Recv},
    Mapping {Error::SocketResourceError, 10055, Api::Asynchronous, 10055, Api::Send},
    Mapping {Error::DatagramTooLargeError, 10040, Api::Asynchronous, 10040, Api::Send},
    Mapping {Error::AddressInUseError, 10048, Api::Asynchronous, 10048, Api::Recv},
    Mapping {Error::SocketAddressNotAvailableError, 10049, Api::Asynchronous, 10049, Api::Recv},
    Mapping {Error::UnsupportedSocketOperationError, 10047, Api::Asynchronous, 10047, Api::Recv},
    Mapping {Error::UnfinishedSocketOperationError, 10037, Api::Asynchronous, 10037, Api::Recv},
    Mapping {Error::ProxyAuthenticationRequiredError, 10013, Api::Asynchronous, 10013, Api::Recv},
    Mapping {Error::ProxyConnectionRefusedError, 10061, Api::Asynchronous, 10061, Api::Recv},
    Mapping {Error::ProxyConnectionClosedError, 10054, Api::Asynchronous, 10054, Api::Recv},
    Mapping {Error::ProxyConnectionTimeoutError, 10060, Api::Asynchronous, 10060, Api::Recv},
    Mapping {Error::ProxyNotFoundError, 11001, Api::Lookup, 11001, Api::Lookup},
    Mapping {Error::ProxyProtocolError, 10054, Api::Asynchronous, 10054, Api::Recv},
    Mapping {Error::OperationError, 10022, Api::Asynchronous, 10022, Api::Recv},
    Mapping {Error::TemporaryError, 10035, Api::Asynchronous, 10035, Api::Recv},
    Mapping {Error::UnknownSocketError, 10050, Api::Asynchronous, 10053, Api::Recv},
};

struct CodeText
{
    int code;
    const char *text;
};

// The system's texts for the codes above, as Windows words them (without
// the closing full stop, which the error display adds back).
constexpr std::array kTexts {
    CodeText {10013,
              "An attempt was made to access a socket in a way forbidden by its access "
              "permissions"},
    CodeText {10022, "An invalid argument was supplied"},
    CodeText {10035, "A non-blocking socket operation could not be completed immediately"},
    CodeText {10037,
              "An operation was attempted on a non-blocking socket that already had an "
              "operation in progress"},
    CodeText {10040,
              "A message sent on a datagram socket was larger than the internal message "
              "buffer or some other network limit, or the buffer used to receive a "
              "datagram into was smaller than the datagram itself"},
    CodeText {10047, "An address incompatible with the requested protocol was used"},
    CodeText {10048,
              "Only one usage of each socket address (protocol/network address/port) is "
              "normally permitted"},
    CodeText {10049, "The requested address is not valid in its context"},
    CodeText {10050, "A socket operation encountered a dead network"},
    CodeText {10053,
              "An established connection was aborted by the software in your host "
              "machine"},
    CodeText {10024, "Too many open sockets"},
    CodeText {10051, "A socket operation was attempted to an unreachable network"},
    CodeText {10054, "An existing connection was forcibly closed by the remote host"},
    CodeText {10055,
              "An operation on a socket could not be performed because the system lacked "
              "sufficient buffer space or because a queue was full"},
    CodeText {10060,
              "A connection attempt failed because the connected party did not properly "
              "respond after a period of time, or established connection failed because "
              "connected host has failed to respond"},
    CodeText {10061,
              "No connection could be made because the target machine actively refused "
              "it"},
    CodeText {10065, "A socket operation was attempted to an unreachable host"},
    CodeText {11001, "No such host is known"},
    CodeText {11002,
              "This is usually a temporary error during hostname resolution and means "
              "that the local server did not receive a response from an authoritative "
              "server"},
};

QString systemText(int code)
{
    for (const CodeText &entry : kTexts) {
        if (entry.code == code)
            return QString::fromLatin1(entry.text);
    }
    return QStringLiteral("Unknown error %1").arg(code);
}

SocketFailure failure(int code, Api api)
{
    if (api == Api::Asynchronous)
        return {code, QStringLiteral("Asynchronous socket error %1").arg(code)};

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

std::optional<SocketFailure> socketFailureFor(QAbstractSocket::SocketError error, bool linkWasUp)
{
    if (error == Error::RemoteHostClosedError)
        return std::nullopt;

    const Mapping *found = &kMappings.back(); // the unknown error, for anything not listed
    for (const Mapping &mapping : kMappings) {
        if (mapping.error == error) {
            found = &mapping;
            break;
        }
    }
    return linkWasUp ? failure(found->codeWhenUp, found->apiWhenUp)
                     : failure(found->code, found->api);
}

SocketFailure connectFailureFor(int error)
{
    struct ErrnoCode
    {
        int error;
        int code;
    };
    static constexpr std::array kCodes {
        ErrnoCode {ECONNREFUSED, 10061}, ErrnoCode {ETIMEDOUT, 10060},
        ErrnoCode {ECONNRESET, 10054},   ErrnoCode {ECONNABORTED, 10053},
        ErrnoCode {ENETUNREACH, 10051},  ErrnoCode {EHOSTUNREACH, 10065},
        ErrnoCode {ENETDOWN, 10050},     ErrnoCode {EADDRNOTAVAIL, 10049},
        ErrnoCode {EADDRINUSE, 10048},   ErrnoCode {EAFNOSUPPORT, 10047},
        ErrnoCode {EACCES, 10013},       ErrnoCode {EPERM, 10013},
        ErrnoCode {ENOBUFS, 10055},      ErrnoCode {ENOMEM, 10055},
        ErrnoCode {EMFILE, 10024},       ErrnoCode {ENFILE, 10024},
    };
    for (const ErrnoCode &entry : kCodes) {
        if (entry.error == error)
            return failure(entry.code, Api::Asynchronous);
    }
    // Anything else is the unknown socket error, as for Qt's errors above.
    return failure(kMappings.back().code, Api::Asynchronous);
}

SocketFailure connectionResetFailure(bool duringSend)
{
    return failure(10054, duringSend ? Api::Send : Api::Recv);
}

std::optional<SocketFailure> hostLookupFailureFor(QHostInfo::HostInfoError error)
{
    switch (error) {
    case QHostInfo::NoError:
        return std::nullopt;
    case QHostInfo::HostNotFound:
        return failure(11001, Api::Lookup);
    case QHostInfo::UnknownError:
        break;
    }
    // Qt gives UnknownError for everything but a definite "no such name",
    // above all for a resolver that did not answer in time.
    return failure(11002, Api::Lookup);
}

SocketFailure connectTimeoutFailure()
{
    return failure(10060, Api::Asynchronous);
}

SocketFailure noAddressFailure()
{
    return {1110, QStringLiteral("No address specified")};
}
