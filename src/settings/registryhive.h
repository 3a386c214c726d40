#pragma once

#include "registryvalue.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The current user's hive as held in a file in the text syntax of exported
// registry files: ordered keys below HKEY_CURRENT_USER, each with its ordered
// values. Key paths ("Software\\Orvane baud\\ComPort1") and value names match
// without regard to letter case and keep the case they were first written with.
// Parsing and every lookup take time in proportion to the text involved, so a
// huge hand-made file costs what reading it costs, not its square.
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

    // The same keys with the same values in the same order; the indexes follow.
    bool operator==(const RegistryHive &other) const;

private:
    // Names found by the hash of their case-folded form: the first entry of a
    // hash is in `first`; the rare others sharing it are searched in order.
    struct NameIndex
    {
        QList<size_t> hashes; // by position
        QHash<size_t, qsizetype> first;
        bool shared = false; // some hash is held by two different names
    };
    struct Key
    {
        QString path;
        QList<RegistryValue> values;
        NameIndex byName;
        // Values of the file not built yet, in file order: a list through m_pending.
        qsizetype firstPending = -1;
        qsizetype lastPending = -1;
    };
    // A value of the file, checked but not built: its text from its line to
    // the end of its last continuation line, in m_source.
    struct Pending
    {
        qsizetype start = 0;
        qsizetype end = 0;
        qsizetype next = -1;
    };
    // One level of the key tree, whether or not it has a section of its own:
    // a key exists when its node does.
    struct Node
    {
        QString name;
        qsizetype key = -1; // index of its section in m_keys
        QList<qsizetype> children;
        NameIndex byName;
    };

    template<typename View>
    bool parseText(View text);
    // The key with the file's values built.
    const Key &builtKey(qsizetype index) const;

    template<typename NameAt>
    static qsizetype findName(const NameIndex &index, QStringView name, size_t hash,
                              NameAt nameAt);
    static void addName(NameIndex &index, size_t hash);
    qsizetype findNode(QStringView normalizedPath) const;
    qsizetype findChild(qsizetype node, QStringView name) const;
    qsizetype addChild(qsizetype node, QStringView name);
    // The section of a valid, normalized path, added (without parent
    // sections) when missing.
    qsizetype sectionFor(const QString &normalizedPath);
    const Key *findKey(const QString &path) const;
    Key &keyForWriting(const QString &path);
    static void putValue(Key &key, const RegistryValue &value);

    // A file that is all ASCII is kept, and its values are built when a key
    // is first used: parsing then costs little more than reading. Building
    // changes nothing that can be seen, hence mutable.
    QByteArray m_source;
    std::vector<Pending> m_pending;
    mutable QList<Key> m_keys;
    QList<Node> m_nodes {Node {}}; // the first is HKEY_CURRENT_USER
};
