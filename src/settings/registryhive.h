#pragma once

#include "registryvalue.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The current user's hive as held in a file in the text syntax of exported
// registry files: ordered keys below HKEY_CURRENT_USER, each with its ordered
// values. Key paths ("Software\\Orvane baud\\ComPort1") and value names match
// without regard to letter case and keep the case they were first written with.
// Parsing takes time and memory in proportion to the file, however deep its
// keys nest; a lookup takes time in proportion to the names it is given,
// however many keys and values there are, except that of a key with no section
// of its own, which also grows with the logarithm of the number of keys (the
// first such lookup after a parse sorts the keys once); adding a key once they
// are sorted also moves part of that index, in one block.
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

    // The registry this file stands in for nests no deeper below a root; a
    // section deeper than this makes the file unreadable.
    static constexpr qsizetype MaxKeyDepth = 512;
    // A path of at most MaxKeyDepth key names joined by single backslashes,
    // each name non-empty and free of control characters; one trailing
    // backslash is tolerated.
    static bool isValidKeyPath(QStringView path);

    // The same keys with the same values in the same order.
    bool operator==(const RegistryHive &other) const;

private:
    // A key path, case-folded, with its hash: taken from the run's seed, so
    // no file can be made of paths that collide, and kept, so that comparing
    // and growing need not read the text again.
    struct FoldedPath
    {
        explicit FoldedPath(QString path = QString());
        size_t hash = 0; // compared first
        QString text;
        bool operator==(const FoldedPath &) const = default;
        friend size_t qHash(const FoldedPath &path, size_t) { return path.hash; }
    };
    // A key with a section of its own, as it is written out.
    struct Key
    {
        QString path;
        QList<RegistryValue> values;
        FoldedPath folded;
    };
    // A value's name, case-folded, and its key's section.
    struct ValueName
    {
        ValueName(qsizetype section, QStringView name);
        size_t hash = 0; // compared first
        qsizetype section = 0;
        QString folded;
        bool operator==(const ValueName &) const = default;
        friend size_t qHash(const ValueName &name, size_t) { return name.hash; }
    };

    static FoldedPath foldedPath(const QString &path);
    QStringView foldedText(qsizetype section) const;
    // Whether a key below the folded path has a section.
    bool hasSectionBelow(const QString &folded) const;
    // Whether the key has a section, or a key below it has one.
    bool exists(const FoldedPath &folded) const;
    // Sections for a valid, normalized path and its parents that do not
    // exist yet, parents first.
    void addMissingKeys(const QString &path, const FoldedPath &folded);
    // The section of a valid, normalized path, added (without parent
    // sections) when missing.
    qsizetype sectionFor(const QString &path, FoldedPath folded);
    qsizetype addSection(const QString &path, FoldedPath folded);
    // -1 when the key is missing or has no section.
    qsizetype findSection(const QString &path) const;
    void putValue(qsizetype section, RegistryValue value);

    // The sections in the order they were first written or created.
    QList<Key> m_keys;
    // Where each section is. A key that exists only through a key below it
    // has no place here: a file can name millions of those in a few lines.
    QHash<FoldedPath, qsizetype> m_keyAt;
    // The sections in the order of their folded paths, so that the keys below
    // a path are side by side. Sorted when first needed after a parse, by
    // lookups too, so a hive is read by one thread at a time; from then on
    // each section added goes in at its place.
    mutable QList<qsizetype> m_sorted;
    // Where each value is in its key's list.
    QHash<ValueName, qsizetype> m_valueAt;
};
