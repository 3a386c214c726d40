#pragma once

#include "registryvalue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The current user's hive as held in a file in the text syntax of exported
// registry files: ordered keys below HKEY_CURRENT_USER, each with its ordered
// values. Key paths ("Software\\Orvane baud\\ComPort1") and value names match
// without regard to letter case and keep the case they were first written with.
class RegistryHive
{
public:
    static std::optional<RegistryHive>
    parse(const QByteArray &fileContents); // nullopt = unreadable
    QByteArray serialize() const;

    bool hasKey(const QString &path)
        const; // path below HKEY_CURRENT_USER, e.g. "Software\\Orvane baud\\ComPort1"
    void createKey(const QString &path); // creates missing parents too
    const RegistryValue *value(const QString &keyPath, const QString &name) const;
    void setValue(
        const QString &keyPath,
        const RegistryValue &value); // replaces any earlier value of that name whatever its kind
    QList<RegistryValue> values(const QString &keyPath) const;
    QStringList keys() const;

    // A path of key names joined by single backslashes, each name non-empty
    // and free of control characters; one trailing backslash is tolerated.
    static bool isValidKeyPath(const QString &path);

    bool operator==(const RegistryHive &) const = default;

private:
    struct Key
    {
        QString path;
        QList<RegistryValue> values;
        bool operator==(const Key &) const = default;
    };

    Key *findKey(const QString &path);
    const Key *findKey(const QString &path) const;
    Key &keyForWriting(const QString &path);

    QList<Key> m_keys;
};
