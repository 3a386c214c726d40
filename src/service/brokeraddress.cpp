#include "brokeraddress.h"

#include <QHostAddress>

namespace {

bool isHostNameCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
        || c == u'.' || c == u'-' || c == u'_';
}

// Sets the reason only when the caller asked for one and always yields nullopt, so each failing
// branch can return it directly.
std::optional<BrokerAddress> refuse(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return std::nullopt;
}

} // namespace

std::optional<BrokerAddress> BrokerAddress::parse(const QString &text, QString *error)
{
    // Cleared first, so a success or an empty text leaves no earlier reason behind.
    if (error)
        error->clear();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;

    BrokerAddress address;
    QStringView rest;
    static const QString Plain = QStringLiteral("mqtt://");
    static const QString Secure = QStringLiteral("mqtts://");
    if (trimmed.startsWith(Plain, Qt::CaseInsensitive)) {
        rest = QStringView(trimmed).mid(Plain.size());
    } else if (trimmed.startsWith(Secure, Qt::CaseInsensitive)) {
        address.tls = true;
        address.port = TlsPort;
        rest = QStringView(trimmed).mid(Secure.size());
    } else {
        return refuse(error,
                      QStringLiteral("The broker's address must start with mqtt:// or mqtts://"));
    }
    // A slash closing the address is harmless; a path is not something a broker has.
    if (rest.endsWith(u'/'))
        rest.chop(1);

    QStringView portText;
    if (rest.startsWith(u'[')) {
        const qsizetype close = rest.indexOf(u']');
        if (close < 0)
            return refuse(error, QStringLiteral("The IPv6 address has no closing \"]\""));
        // The text between the brackets: for "[::1]:1884", close is 4, the literal is "::1" and
        // after is ":1884".
        const QString literal = rest.mid(1, close - 1).toString();
        QHostAddress parsed;
        // A zone suffix with "%" and any text that parses as IPv4 are refused, so only plain IPv6
        // literals pass.
        if (literal.isEmpty() || literal.contains(u'%') || !parsed.setAddress(literal)
            || parsed.protocol() != QAbstractSocket::IPv6Protocol)
            return refuse(error, QStringLiteral("\"%1\" is not an IPv6 address").arg(literal));
        address.host = literal;
        const QStringView after = rest.mid(close + 1);
        if (!after.isEmpty()) {
            if (!after.startsWith(u':'))
                return refuse(error, QStringLiteral("Only a port may follow the host"));
            portText = after.mid(1);
            if (portText.isEmpty())
                return refuse(error, QStringLiteral("The port is missing after \":\""));
        }
    } else {
        const qsizetype colon = rest.indexOf(u':');
        const QStringView host = colon < 0 ? rest : rest.left(colon);
        if (host.isEmpty())
            return refuse(error, QStringLiteral("The broker's host is missing"));
        for (const QChar c : host) {
            if (!isHostNameCharacter(c))
                return refuse(error,
                              QStringLiteral("The host may hold only letters, digits, \".\", "
                                             "\"-\" and \"_\""));
        }
        address.host = host.toString();
        if (colon >= 0) {
            portText = rest.mid(colon + 1);
            if (portText.isEmpty())
                return refuse(error, QStringLiteral("The port is missing after \":\""));
        }
    }

    if (!portText.isEmpty()) {
        // At most five characters, all ASCII digits; otherwise port stays 0 and the range check
        // refuses it, so "+80" and "123456" both fail.
        bool digits = portText.size() <= 5;
        for (const QChar c : portText)
            digits = digits && c >= u'0' && c <= u'9';
        const uint port = digits ? portText.toUInt() : 0;
        if (port < 1 || port > 65535)
            return refuse(error, QStringLiteral("The port must be a number from 1 to 65535"));
        address.port = quint16(port);
    }
    return address;
}

QString BrokerAddress::toString() const
{
    // A host holding a colon can only be an IPv6 literal, so it is bracketed again; the port is
    // always written, even the default one.
    const QString host = this->host.contains(u':') ? u'[' + this->host + u']' : this->host;
    return (tls ? QStringLiteral("mqtts://") : QStringLiteral("mqtt://")) + host + u':'
        + QString::number(port);
}
