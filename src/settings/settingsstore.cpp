#include "settingsstore.h"

#include "base/messages.h"
#include "base/tellarinerror.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Another instance holds the lock for one load and save, a few milliseconds;
// waiting longer than this means it hangs, and the user-interface thread waits.
constexpr std::chrono::milliseconds LockWait = 2s;
// A lock left by a crashed process on this machine is taken over at once; one
// this old is taken over whoever left it.
constexpr std::chrono::milliseconds StaleLockAge = 10s;
// QLockFile's own wait doubles its pauses, so a waiter can sleep through every
// moment the lock is free while other instances keep taking it; short even
// pauses give each waiter its turn.
constexpr std::chrono::milliseconds LockRetry = 5ms;

bool takeLock(QLockFile &lock)
{
    const QDeadlineTimer deadline(LockWait);
    while (!lock.tryLock(0)) {
        // Only a lock someone holds is worth waiting for; a folder that refuses
        // the lock file will not change its mind.
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(LockRetry);
    }
    return true;
}

} // namespace

SettingsStore::SettingsStore(const QString &hivePath, Messages &messages)
    : m_hivePath(hivePath)
    , m_messages(&messages)
{
}

QString SettingsStore::defaultHivePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/tellarin/registry.reg");
}

QString SettingsStore::hivePath() const
{
    return m_hivePath;
}

QString SettingsStore::ReadSetting(const QString &key, const QString &name)
{
    QString text;
    const Outcome outcome = openActClose(key, [&](RegistryHive &hive) {
        const auto value = hive.text(key, name);
        if (!value)
            throw TellarinError(QStringLiteral("Invalid data type for '%1'").arg(name));
        text = *value;
    });
    // A read saves only to create a missing key; a failure there is one to create it.
    if (outcome != Outcome::Done) {
        reportCannotOpen(key);
        return QString();
    }
    return text;
}

void SettingsStore::WriteSetting(const QString &key, const QString &name, const QString &value)
{
    const Outcome outcome = openActClose(
        key, [&](RegistryHive &hive) { hive.setValue(key, RegistryValue::string(name, value)); });
    if (outcome == Outcome::CannotOpen)
        reportCannotOpen(key);
    else if (outcome == Outcome::SaveFailed)
        throw TellarinError(QStringLiteral("Failed to set data for '%1'").arg(name));
}

bool SettingsStore::withKey(const QString &keyPath,
                            const std::function<void(RegistryHive &hive)> &act)
{
    return openActClose(keyPath, act) == Outcome::Done;
}

void SettingsStore::reportCannotOpen(const QString &key)
{
    m_messages->message(QStringLiteral("Error opening/creating key : ") + key);
}

SettingsStore::Outcome
SettingsStore::openActClose(const QString &keyPath,
                            const std::function<void(RegistryHive &hive)> &act)
{
    if (!RegistryHive::isValidKeyPath(keyPath))
        return Outcome::CannotOpen;

    const QFileInfo info(m_hivePath);
    if (!QDir().mkpath(info.absolutePath()))
        return Outcome::CannotOpen;

    QLockFile lock(m_hivePath + QStringLiteral(".lock"));
    lock.setStaleLockTime(StaleLockAge);
    if (!takeLock(lock))
        return Outcome::CannotOpen;

    // The file is opened for writing as well, so that one the user made
    // read-only refuses reads too instead of being replaced behind the user's back.
    QByteArray contents;
    QFile file(m_hivePath);
    const bool existed = file.exists();
    if (existed) {
        if (!file.open(QIODevice::ReadWrite))
            return Outcome::CannotOpen;
        contents = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return Outcome::CannotOpen;
        file.close();
    }

    // A file this syntax cannot read is the user's to mend; it is never overwritten.
    auto parsed = RegistryHive::parse(contents);
    if (!parsed)
        return Outcome::CannotOpen;
    RegistryHive &hive = *parsed;
    const RegistryHive before = hive;

    hive.createKey(keyPath);
    act(hive);
    if (existed && hive == before)
        return Outcome::Done;

    // Some names cannot be written in this syntax; saving them would leave a
    // file that no later call could read.
    const QByteArray updated = hive.serialize();
    const auto reread = RegistryHive::parse(updated);
    if (!reread || !(*reread == hive))
        return Outcome::SaveFailed;

    // Unbuffered, because a buffered QSaveFile takes a short write (disk full,
    // file size limit) for success and commits the cut-off file.
    QSaveFile save(m_hivePath);
    if (!save.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || save.write(updated) != updated.size() || !save.commit())
        return Outcome::SaveFailed;
    return Outcome::Done;
}
