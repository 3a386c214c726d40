#pragma once

#include "registryvalue.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <optional>
#include <span>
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
    // A key's values once built.
    struct Values
    {
        QList<RegistryValue> values;
        NameIndex byName;
    };
    // A key path that exists, with or without a section of its own: a key
    // exists when a key below it has a section. Its path is a slice of
    // m_source or, when pathSize is negative, one of m_ownedPaths. Offsets in
    // the file take 32 bits: a larger file is read the eager way.
    struct Entry
    {
        quint32 pathStart = 0;
        qint32 pathSize = 0;
        qint32 key = -1; // its section in m_keys
    };
    // A stretch of the file below a section header, checked but not built.
    struct Body
    {
        qint32 start = 0;
        qint32 end = 0;
        qint32 next = -1;
    };
    // A key with a section, in the order written. The values of the file
    // not built yet are the first section's, in bodyStart..bodyEnd, and
    // those of any later section of the same key, through m_moreBodies.
    struct Key
    {
        qint32 entry = 0;
        qint32 bodyStart = -1;
        qint32 bodyEnd = -1;
    };
    // A path's prefixes (the path itself last): their hashes and lengths.
    struct Prefix
    {
        quint64 hash;
        qsizetype size;
        quint32 shortHash() const { return quint32(hash); }
    };
    using Prefixes = QVarLengthArray<Prefix, 16>;

    bool parseAscii(qsizetype from, qsizetype brackets);
    template<typename View>
    bool parseText(View text);
    // The key with the file's values built.
    const Values &builtKey(qint32 index) const;
    Values &valuesForWriting(qint32 index);
    void addBody(qint32 key, qint32 start, qint32 end);
    // The same for a key named in an earlier section too.
    void addLaterBody(qint32 key, qint32 start, qint32 end);

    template<typename NameAt>
    static qsizetype findName(const NameIndex &index, QStringView name, size_t hash,
                              NameAt nameAt);
    static void addName(NameIndex &index, size_t hash);

    void prefixes(QStringView normalizedPath, Prefixes &out) const;
    // The entry of a path by its hash (see prefixes()); when missing, where
    // addEntry() may put it goes to `freeSlot`.
    template<typename Path>
    qint32 findEntry(quint32 hash, Path path, size_t *freeSlot = nullptr) const;
    qint32 findEntry(QStringView normalizedPath) const;
    qint32 addEntry(quint32 hash, const Entry &entry, size_t freeSlot);
    // Doubles the slots and puts one more in.
    void growSlots(quint64 slotValue);
    qint32 addOwnedEntry(quint32 hash, QStringView path);
    qint32 keyOf(qint32 entry);
    QString entryPath(qint32 entry) const;
    // The section of a valid, normalized path, added (without parent
    // sections) when missing.
    qint32 sectionFor(const QString &normalizedPath);
    // The same for a path of the file, given by its prefixes, of which the
    // first `known` are entered already.
    qint32 sectionForSlice(qint32 start, std::span<const Prefix> prefixes, size_t known);
    // The same, not inlined.
    qint32 enterSlice(qint32 start, std::span<const Prefix> prefixes, size_t known);
    const Values *findKey(const QString &path) const;
    Values &keyForWriting(const QString &path);
    static void putValue(Values &key, const RegistryValue &value);

    // A file that is all ASCII is kept, and its values are built when a key
    // is first used: parsing then costs little more than reading. Building
    // changes nothing that can be seen, hence mutable.
    QByteArray m_source;
    quint64 m_seed = QHashSeed::globalSeed();
    std::vector<Entry> m_entries {Entry {}}; // the first is HKEY_CURRENT_USER
    // Open addressing by the hash of the path: the hash in the high half, the
    // entry index + 1 in the low; 0 when free.
    std::vector<quint64> m_slots;
    QList<QString> m_ownedPaths;
    std::vector<Body> m_moreBodies;
    QHash<qint32, qint32> m_latestBody; // by key, in m_moreBodies
    mutable std::vector<Key> m_keys;
    // Built values, by key once any is built.
    mutable std::vector<qint32> m_builtOf;
    mutable std::vector<Values> m_built;
};
