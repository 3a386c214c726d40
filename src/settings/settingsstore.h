#pragma once

#include "registryhive.h"

#include <QString>

#include <functional>

class Messages;

// The current user's hive, kept in one file. Every call loads the file afresh
// under a lock file, acts, saves atomically if something changed and lets go,
// so hand edits and a second running instance are seen by the next call and
// no two instances lose each other's values.
class SettingsStore
{
public:
    SettingsStore(const QString &hivePath, Messages &messages);

    // $XDG_CONFIG_HOME/tellarin/registry.reg, or ~/.config/tellarin/registry.reg
    // when XDG_CONFIG_HOME is unset, empty or not an absolute path.
    static QString defaultHivePath();
    QString hivePath() const;

    // key is a path below HKEY_CURRENT_USER ("Orvane"). Opening a key creates it
    // (and the file) when missing. A key that cannot be opened or created shows
    // "Error opening/creating key : <key>" and yields the empty text; a value of
    // a kind other than text raises "Invalid data type for '<name>'".
    QString ReadSetting(const QString &key, const QString &name);
    // Stores a REG_SZ. A key that cannot be opened or created shows the same
    // message and stores nothing; a save that fails after the key opened raises
    // "Failed to set data for '<name>'".
    void WriteSetting(const QString &key, const QString &name, const QString &value);

    // For the serial settings: run one open-act-close on a key with the whole hive loaded and
    // locked. Returns false (after nothing is changed) when the key cannot be opened or created;
    // the callback's changes are saved. Saving them may fail too, which also gives false with the
    // file as it was. Shows no message; if act throws, nothing is saved and the exception goes on
    // to the caller.
    bool withKey(const QString &keyPath, const std::function<void(RegistryHive &hive)> &act);

private:
    enum class Outcome { Done, CannotOpen, SaveFailed };
    Outcome openActClose(const QString &keyPath,
                         const std::function<void(RegistryHive &hive)> &act);
    void reportCannotOpen(const QString &key);

    QString m_hivePath;
    Messages *m_messages = nullptr;
};

inline constexpr QLatin1StringView ProgramKey("Orvane");
