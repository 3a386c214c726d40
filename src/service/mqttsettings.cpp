/*
 * Reads, writes and cleans the MQTT settings in a registry hive through SettingsStore. Node names
 * are checked one character at a time. Only ASCII letters, digits, underscore and dash count, so
 * cleanNode() and defaultNode() drop everything else, accented letters too. Both fall back to a
 * default when nothing is left.
 */
#include "mqttsettings.h"

#include "settings/registryhive.h"
#include "settings/settingsstore.h"

#include <QSysInfo>

namespace {

const QString Broker = QStringLiteral("Broker");
const QString User = QStringLiteral("User");
const QString Password = QStringLiteral("Password");
const QString Node = QStringLiteral("Node");
const QString Discovery = QStringLiteral("Discovery");
const QString CaFile = QStringLiteral("CAFile");

QString onlyNodeCharacters(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        if (MqttSettings::isNodeCharacter(c))
            kept += c;
    }
    return kept;
}

} // namespace

bool MqttSettings::isNodeCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
        || c == u'_' || c == u'-';
}

QString MqttSettings::defaultNode(const QString &hostName)
{
    // Worked: "My-PC.home" lower-cased is "my-pc.home", and dropping the dot gives "my-pchome".
    const QString node = onlyNodeCharacters(hostName.toLower());
    return node.isEmpty() ? QStringLiteral("tellarin") : node;
}

QString MqttSettings::defaultNode()
{
    return defaultNode(QSysInfo::machineHostName());
}

QString MqttSettings::cleanNode(const QString &node)
{
    // Unlike defaultNode(), this keeps case: "Kitchen 1" becomes "Kitchen1", and "!!" becomes the
    // host-based default.
    const QString kept = onlyNodeCharacters(node);
    return kept.isEmpty() ? defaultNode() : kept;
}

MqttSettings MqttSettings::fromHive(const RegistryHive &hive)
{
    MqttSettings settings;
    // A missing value reads as empty text, so an absent broker leaves publishing off.
    const auto text
        = [&hive](const QString &name) { return hive.text(Key, name).value_or(QString()); };
    settings.broker = text(Broker).trimmed();
    settings.user = text(User);
    settings.password = text(Password);
    settings.node = cleanNode(text(Node));
    settings.caFile = text(CaFile);
    // A hand-edited "0" text counts as well as the DWORD.
    if (const RegistryValue *value = hive.value(Key, Discovery)) {
        if (const auto number = value->dwordValue())
            settings.discovery = *number != 0;
        else if (value->isString())
            settings.discovery = value->text().trimmed() != QLatin1String("0");
    }
    return settings;
}

MqttSettings MqttSettings::load(SettingsStore &store)
{
    MqttSettings settings;
    store.read([&settings](const RegistryHive &hive) { settings = fromHive(hive); });
    return settings;
}

void MqttSettings::save(SettingsStore &store) const
{
    store.withKey(Key, [this](RegistryHive &hive) {
        hive.setValue(Key, RegistryValue::string(Broker, broker.trimmed()));
        hive.setValue(Key, RegistryValue::string(User, user));
        hive.setValue(Key, RegistryValue::string(Password, password));
        // The node is cleaned again on the way out, so the value stored holds only characters that
        // topics can carry.
        hive.setValue(Key, RegistryValue::string(Node, cleanNode(node)));
        hive.setValue(Key, RegistryValue::dword(Discovery, discovery ? 1 : 0));
        hive.setValue(Key, RegistryValue::string(CaFile, caFile));
    });
}
