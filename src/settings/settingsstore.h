#pragma once

#include "registryhive.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

#include <sys/stat.h>

class Messages;
class QLockFile;

// The current user's hive, kept in one file. The values live in memory: each
// call first checks, by the file's identity, whether someone else changed the
// file (a hand edit, a second running instance) and reads it again if so;
// changes are written at most SaveDelay after the first one that is not yet
// written, at flush() and when the store goes. A write takes the lock file,
// reads the file afresh and lays this store's changes over it, so no two
// instances lose each other's values, and replaces the file in one rename,
// so it is always whole.
class SettingsStore
{
public:
    static constexpr std::chrono::milliseconds SaveDelay {200};
    // A larger file is refused as unreadable; nothing this program keeps comes near it.
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

    SettingsStore(const QString &hivePath, Messages &messages);
    // Writes what is not written yet, as far as the file lets it.
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    // $XDG_CONFIG_HOME/tellarin/registry.reg, or ~/.config/tellarin/registry.reg
    // when XDG_CONFIG_HOME is unset, empty or not an absolute path.
    static QString defaultHivePath();
    QString hivePath() const;

    // key is a path below HKEY_CURRENT_USER ("Orvane"). Opening a key creates it
    // (and the file) when missing. A key that cannot be opened or created shows
    // "Error opening/creating key : <key>" and yields the empty text; a value of
    // a kind other than text raises "Invalid data type for '<name>'". A file
    // that is not a regular file, is larger than MaxFileSize, cannot be parsed,
    // or cannot be written (read-only included) cannot be opened.
    QString ReadSetting(const QString &key, const QString &name);
    // Stores a REG_SZ. A key that cannot be opened or created shows the same
    // message and stores nothing; a name the file cannot hold raises
    // "Failed to set data for '<name>'".
    void WriteSetting(const QString &key, const QString &name, const QString &value);

    // For the serial settings: opens a key as the calls above do, without a
    // message, and runs act on a hive holding that key with its values; what
    // act sets there is kept like WriteSetting's values. Returns false (having
    // run nothing) when the key cannot be opened or created. If act throws,
    // nothing is kept and the exception goes on to the caller.
    bool withKey(const QString &keyPath, const std::function<void(RegistryHive &hive)> &act);

    // Runs reader on the whole hive as it stands (changes not yet written
    // included), creating nothing: for settings that exist only once someone
    // sets them. False, having run nothing, when the file cannot be read.
    bool read(const std::function<void(const RegistryHive &hive)> &reader);

    // Writes the changes not yet written now. On false the file is as it was
    // and the changes wait for the next attempt.
    bool flush();
    // flush(), raising "Failed to set data for '<name>'" with the first value
    // not written when it fails.
    void flushOrRaise();
    bool hasUnsavedChanges() const;

private:
    // A key to create (no value) or a value to set.
    struct Change
    {
        QString keyPath;
        std::optional<RegistryValue> value;
    };
    // What tells one version of the file from another without reading it.
    struct Identity
    {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        qint64 modified = 0; // ns
        qint64 changed = 0; // ns
        bool operator==(const Identity &) const = default;
    };

    static Identity identityOf(const struct stat &info);
    bool open(const QString &keyPath);
    // The file read again when someone else changed it.
    bool refresh();
    bool load();
    bool lockHive(QLockFile &lock);
    void record(const Change &change);
    static bool apply(RegistryHive &hive, const Change &change);
    void reportCannotOpen(const QString &key);

    QString m_hivePath;
    Messages *m_messages = nullptr;
    // The file as last read, with the unsaved changes laid over it.
    std::optional<RegistryHive> m_hive;
    Identity m_identity;
    QList<Change> m_unsaved;
    QHash<QString, qsizetype> m_unsavedByName; // folded "key\nname" -> index in m_unsaved
    bool m_cleanedUp = false;
    QTimer m_saveTimer;
};

inline constexpr QLatin1StringView ProgramKey("Orvane");
