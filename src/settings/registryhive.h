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
    // nullopt = unreadable: anything this syntax does not cover, invalid UTF-8
    // included. An empty file is an empty hive.
    static std::optional<RegistryHive> parse(const QByteArray &fileContents);
    // Value names with control characters, or that are not valid UTF-16, do
    // not survive this; see isValidKeyPath() for key paths.
    QByteArray serialize() const;

    // path below HKEY_CURRENT_USER, e.g. "Software\\Orvane baud\\ComPort1"; the
    // empty path is HKEY_CURRENT_USER itself. A key exists when it has its own
    // section or a key below it has one.
    bool hasKey(const QString &path) const;
    // Creates missing parents too; an invalid path is ignored.
    void createKey(const QString &path);
    const RegistryValue *value(const QString &keyPath, const QString &name) const;
    // What a text read gives: a missing value reads as the empty text, one of
    // a kind other than text as nullopt.
    std::optional<QString> text(const QString &keyPath, const QString &name) const;
    // Replaces any earlier value of that name whatever its kind, in its place
    // and keeping the name's letter case; creates the key when missing.
    void setValue(const QString &keyPath, const RegistryValue &value);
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

    // The index of the key's own section, -1 when it has none.
    qsizetype indexOfKey(const QString &path) const;
    Key &keyForWriting(const QString &path);
    static void putValue(Key &key, const RegistryValue &value);

    QList<Key> m_keys;
};
