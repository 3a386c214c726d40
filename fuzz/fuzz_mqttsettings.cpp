// The broker's address and the rest of the MQTT settings as a settings file
// may hold them: whatever the text, a parsed address writes back as itself,
// and the node that reaches the topics holds nothing a topic cannot carry.

#include "service/brokeraddress.h"
#include "service/mqttsettings.h"
#include "settings/registryhive.h"

#include <QHostAddress>
#include <QString>

#include <cstdlib>

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

void checkNode(const QString &node)
{
    check(!node.isEmpty());
    for (const QChar c : node)
        check(MqttSettings::isNodeCharacter(c));
}

void checkAddress(const QString &text)
{
    QString error;
    const auto address = BrokerAddress::parse(text, &error);
    if (!address) {
        check(error.isEmpty() == text.trimmed().isEmpty());
        return;
    }
    check(error.isEmpty());
    check(!address->host.isEmpty() && address->port > 0);
    if (address->host.contains(u':'))
        check(QHostAddress(address->host).protocol() == QAbstractSocket::IPv6Protocol);
    const auto again = BrokerAddress::parse(address->toString());
    check(again && *again == *address);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);
    checkAddress(text);
    checkNode(MqttSettings::cleanNode(text));
    if (const auto hive = RegistryHive::parse(bytes)) {
        const MqttSettings settings = MqttSettings::fromHive(*hive);
        checkNode(settings.node);
        checkAddress(settings.broker);
    }
    return 0;
}
