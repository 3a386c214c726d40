#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Where the broker listens, as the user writes it: mqtt://host:port for a
// plain connection, mqtts://host:port for TLS. The port may be left out
// (1883 and 8883); an IPv6 address goes in brackets.
struct BrokerAddress
{
    static constexpr quint16 PlainPort = 1883;
    static constexpr quint16 TlsPort = 8883;

    bool tls = false;
    QString host;
    quint16 port = PlainPort;

    // nullopt for a text that is not an address, with the reason in *error;
    // an empty text (publishing off) is nullopt with an empty reason.
    static std::optional<BrokerAddress> parse(const QString &text, QString *error = nullptr);

    // The address written back in the form parse() reads.
    QString toString() const;

    bool operator==(const BrokerAddress &) const = default;
};
