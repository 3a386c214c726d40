#pragma once

#include <QString>

class RegistryHive;
class SettingsStore;

// Where and how readings are published, kept under HKEY_CURRENT_USER\Orvane\MQTT.
struct MqttSettings
{
    static inline const QString Key = QStringLiteral("Orvane\\MQTT");

    // mqtt://host:port or mqtts://host:port; empty means publishing is off.
    QString broker;
    QString user;
    QString password;
    // The name in the topics: letters, digits, "_" and "-" only.
    QString node = defaultNode();
    // Home Assistant's discovery configs.
    bool discovery = true;
    // The certificates that vouch for an mqtts broker; empty: the system's.
    QString caFile;

    // What is stored, with missing values at their defaults and the node
    // cleaned (see cleanNode()). Reading makes no key: a settings file
    // stays as it was until someone sets up publishing.
    static MqttSettings load(SettingsStore &store);
    // Discovery as a REG_DWORD, the rest as texts.
    void save(SettingsStore &store) const;
    static MqttSettings fromHive(const RegistryHive &hive);

    // The host name in lower case, without anything but letters, digits,
    // "_" and "-"; "tellarin" when nothing is left.
    static QString defaultNode();
    static QString defaultNode(const QString &hostName);
    // The node as topics can carry it: other characters dropped, and the
    // default when nothing is left.
    static QString cleanNode(const QString &node);
    static bool isNodeCharacter(QChar c);

    bool operator==(const MqttSettings &) const = default;
};
