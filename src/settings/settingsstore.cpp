#include "settingsstore.h"

#include "base/messages.h"
#include "base/ownfiles.h"
#include "base/tellarinerror.h"
#include "base/wholenumber.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Another instance holds the lock for one load or save, a few milliseconds;
// waiting longer than this means it hangs, and the user-interface thread waits.
constexpr std::chrono::milliseconds LockWait = 2s;
// A lock left by a crashed process on this machine is taken over at once; one
// this old is taken over whoever left it.
constexpr std::chrono::milliseconds StaleLockAge = 10s;
// QLockFile's own wait doubles its pauses, so a waiter can sleep through every
// moment the lock is free while other instances keep taking it; short even
// pauses give each waiter its turn.
constexpr std::chrono::milliseconds LockRetry = 5ms;
// A live instance locks and fills the lock file right after creating it, but
// a busy machine can stall it in between for tens of milliseconds, and a
// removed lock file's inode may come back at once as the next one; only an
// empty lock file created this long ago was left by a process killed in
// between.
constexpr std::chrono::milliseconds EmptyLockAge = 500ms;

// The temporary copy a save writes before renaming it over the file:
// "<file>.saving-" and six letters or digits.
constexpr auto TemporaryInfix = QLatin1StringView(".saving-");

struct FileState
{
    struct stat info {};
    bool exists = false;
};

std::optional<FileState> statFile(const QString &path)
{
    FileState state;
    if (::stat(QFile::encodeName(path).constData(), &state.info) == 0) {
        state.exists = true;
        return state;
    }
    if (errno == ENOENT)
        return state;
    return std::nullopt;
}

bool emptyLockLeftBehind(const QString &lockPath)
{
    struct stat lockState {};
    if (::stat(QFile::encodeName(lockPath).constData(), &lockState) != 0 || lockState.st_size != 0)
        return false;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const auto age = std::chrono::seconds(now.tv_sec - lockState.st_mtim.tv_sec)
        + std::chrono::nanoseconds(now.tv_nsec - lockState.st_mtim.tv_nsec);
    return age >= EmptyLockAge;
}

bool takeLock(QLockFile &lock, const QString &lockPath)
{
    const QDeadlineTimer deadline(LockWait);
    while (!lock.tryLock(0)) {
        // Only a lock someone holds is worth waiting for; a folder that refuses
        // the lock file will not change its mind.
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        // QLockFile only ages out an empty lock file; removeStaleLockFile() still
        // leaves it alone while any process holds it.
        if (emptyLockLeftBehind(lockPath))
            lock.removeStaleLockFile();
        else
            std::this_thread::sleep_for(LockRetry);
    }
    return true;
}

// The file a save replaces: a symbolic link is followed, as QSaveFile does.
QString finalPath(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.absoluteFilePath();
}

// Removes the temporary copies that saves killed half-way left beside the
// file. Only called with the lock held, and only copies older than that
// moment go, so no running save loses its copy.
void removeStaleTemporaries(const QString &hivePath, const QDateTime &lockedAt)
{
    const QFileInfo target(finalPath(hivePath));
    const QString prefix = target.fileName() + TemporaryInfix;
    // Ours are the prefix and six letters or digits, exactly as the save
    // names them; told apart by hand, as a pattern compiled for one look at a
    // small folder costs start-up more than the look itself.
    const auto ours = [&prefix](const QString &name) {
        return name.size() == prefix.size() + 6 && name.startsWith(prefix)
            && std::all_of(name.cbegin() + prefix.size(), name.cend(), [](QChar c) {
                   return (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                       || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || isAsciiDigit(c);
               });
    };
    const QDir folder = target.absoluteDir();
    const QFileInfoList entries
        = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (!entry.isSymLink() && ours(entry.fileName()) && entry.lastModified() <= lockedAt)
            QFile::remove(entry.absoluteFilePath());
    }
}

// The file's contents, when it is a regular file of at most MaxFileSize bytes
// that may be written; a missing file reads as empty. Whatever the path names
// (a folder, a FIFO, a device, a link to one), nothing blocks and nothing is
// read beyond the limit.
std::optional<QByteArray> readHiveFile(const QString &path, bool &exists, struct stat &identity)
{
    const auto state = statFile(path);
    exists = state && state->exists;
    if (!state)
        return std::nullopt;
    if (!state->exists)
        return QByteArray();
    // Refusing a file without any write permission matters even for root,
    // whom permissions do not stop: the user made it read-only on purpose.
    if (!S_ISREG(state->info.st_mode) || (state->info.st_mode & 0222) == 0
        || state->info.st_size > SettingsStore::MaxFileSize)
        return std::nullopt;

    // Opened for writing as well, so that a file we may not write refuses
    // reads too instead of being replaced behind the user's back.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> contents;
    if (::fstat(fd, &identity) == 0 && S_ISREG(identity.st_mode)
        && identity.st_size <= SettingsStore::MaxFileSize) {
        QByteArray bytes(identity.st_size + 1, Qt::Uninitialized);
        qsizetype total = 0;
        bool failed = false;
        while (total < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + total, size_t(bytes.size() - total));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                failed = true;
                break;
            }
            if (got == 0)
                break;
            total += got;
        }
        // A file that grew past its size while being read is read again by
        // the next call; one past the limit is refused.
        if (!failed && total <= SettingsStore::MaxFileSize) {
            bytes.truncate(total);
            contents = std::move(bytes);
        }
    }
    ::close(fd);
    return contents;
}

// The file read and parsed, with what identifies it; nullopt when it cannot
// be read or this syntax cannot read it.
struct HiveOnDisk
{
    RegistryHive hive;
    bool exists = false;
    struct stat info {};
};

std::optional<HiveOnDisk> readHive(const QString &path)
{
    HiveOnDisk read;
    const auto contents = readHiveFile(path, read.exists, read.info);
    if (!contents)
        return std::nullopt;
    auto parsed = RegistryHive::parse(*contents);
    if (!parsed)
        return std::nullopt;
    read.hive = std::move(*parsed);
    return read;
}

// Writes a temporary copy beside the file, makes it durable and renames it
// over the file: whenever the process dies, the file is the old one or the new
// one, never a part.
bool replaceHiveFile(const QString &path, const QByteArray &bytes)
{
    const QString target = finalPath(path);
    static constexpr char Alphabet[]
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        QString name = target + TemporaryInfix;
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(Alphabet[QRandomGenerator::global()->bounded(62)]);
        temporary = QFile::encodeName(name);
        // The file can hold a broker's password: only its owner reads it,
        // whatever it was before.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    bool done = writeAll(fd, bytes.constData(), bytes.size()) == 0;
    done = done && ::fdatasync(fd) == 0;
    done = ::close(fd) == 0 && done;
    done = done && ::rename(temporary.constData(), QFile::encodeName(target).constData()) == 0;
    if (!done)
        ::unlink(temporary.constData());
    return done;
}

qint64 nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// Whether a value with this name and text survives a trip through the file.
bool fileCanHold(const QString &keyPath, const RegistryValue &value)
{
    RegistryHive probe;
    probe.setValue(keyPath, value);
    const auto reread = RegistryHive::parse(probe.serialize());
    return reread && *reread == probe;
}

// What tells unsaved changes apart: a key's creation, or a value of a key.
QString changeName(const QString &keyPath, const std::optional<RegistryValue> &value)
{
    const QString key = keyPath.endsWith(QLatin1Char('\\')) ? keyPath.chopped(1) : keyPath;
    if (!value)
        return (QStringLiteral("key\n") + key).toCaseFolded();
    return (QStringLiteral("value\n") + key + QLatin1Char('\n') + value->name).toCaseFolded();
}

} // namespace

SettingsStore::SettingsStore(const QString &hivePath, Messages &messages)
    : m_hivePath(hivePath)
    , m_messages(&messages)
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(SaveDelay);
    QObject::connect(&m_saveTimer, &QTimer::timeout, &m_saveTimer, [this] { flush(); });
}

SettingsStore::~SettingsStore()
{
    flush();
}

QString SettingsStore::defaultHivePath()
{
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"))
        + QStringLiteral("/tellarin/registry.reg");
}

QString SettingsStore::hivePath() const
{
    return m_hivePath;
}

QString SettingsStore::ReadSetting(const QString &key, const QString &name)
{
    if (!open(key)) {
        reportCannotOpen(key);
        return QString();
    }
    const auto value = m_hive->text(key, name);
    if (!value)
        throw TellarinError(QStringLiteral("Invalid data type for '%1'").arg(name));
    return *value;
}

void SettingsStore::WriteSetting(const QString &key, const QString &name, const QString &value)
{
    if (!open(key)) {
        reportCannotOpen(key);
        return;
    }
    const RegistryValue stored = RegistryValue::string(name, value);
    // Some names cannot be written in this syntax; keeping them would leave a
    // file that no later call could read.
    if (!fileCanHold(key, stored))
        throw TellarinError(QStringLiteral("Failed to set data for '%1'").arg(name));
    record(Change {key, stored});
}

bool SettingsStore::withKey(const QString &keyPath,
                            const std::function<void(RegistryHive &hive)> &act)
{
    if (!open(keyPath))
        return false;
    RegistryHive scratch;
    scratch.createKey(keyPath);
    for (const RegistryValue &value : m_hive->values(keyPath))
        scratch.setValue(keyPath, value);
    act(scratch);
    for (const RegistryValue &value : scratch.values(keyPath)) {
        if (fileCanHold(keyPath, value))
            record(Change {keyPath, value});
    }
    return true;
}

bool SettingsStore::hasUnsavedChanges() const
{
    return !m_unsaved.isEmpty();
}

void SettingsStore::reportCannotOpen(const QString &key)
{
    m_messages->message(QStringLiteral("Error opening/creating key : ") + key);
}

bool SettingsStore::apply(RegistryHive &hive, const Change &change)
{
    if (!change.value) {
        if (hive.hasKey(change.keyPath))
            return false;
        hive.createKey(change.keyPath);
        return true;
    }
    const RegistryValue *earlier = hive.value(change.keyPath, change.value->name);
    if (earlier && earlier->kind == change.value->kind && earlier->data == change.value->data)
        return false;
    hive.setValue(change.keyPath, *change.value);
    return true;
}

void SettingsStore::record(const Change &change)
{
    // A file that does not exist yet is made by the first change, even one
    // that finds everything as it should be.
    if (!apply(*m_hive, change) && m_identity.exists)
        return;
    const QString name = changeName(change.keyPath, change.value);
    const auto earlier = m_unsavedByName.constFind(name);
    if (earlier != m_unsavedByName.cend() && change.value) {
        // The first write of a name decides where it goes; the last, what it holds.
        m_unsaved[*earlier] = change;
    } else if (earlier == m_unsavedByName.cend()) {
        m_unsavedByName.insert(name, m_unsaved.size());
        m_unsaved.append(change);
    }
    if (!m_saveTimer.isActive())
        m_saveTimer.start();
}

bool SettingsStore::open(const QString &keyPath)
{
    if (!RegistryHive::isValidKeyPath(keyPath) || !refresh())
        return false;
    if (!m_hive->hasKey(keyPath) || !m_identity.exists)
        record(Change {keyPath, std::nullopt});
    return true;
}

bool SettingsStore::refresh()
{
    const auto state = statFile(m_hivePath);
    if (!state)
        return false;
    const Identity now = state->exists ? identityOf(state->info) : Identity {};
    return (m_hive && now == m_identity) || load();
}

bool SettingsStore::read(const std::function<void(const RegistryHive &hive)> &reader)
{
    if (!refresh())
        return false;
    reader(*m_hive);
    return true;
}

// Takes the file's lock, making its folder first; the first time also
// clears away what killed saves left.
bool SettingsStore::lockHive(QLockFile &lock)
{
    if (!QDir().mkpath(QFileInfo(m_hivePath).absolutePath()))
        return false;
    lock.setStaleLockTime(StaleLockAge);
    if (!takeLock(lock, lock.fileName()))
        return false;
    if (!m_cleanedUp) {
        removeStaleTemporaries(m_hivePath, QDateTime::currentDateTime());
        m_cleanedUp = true;
    }
    return true;
}

// Reads the file under the lock into m_hive, with the unsaved changes laid
// over it.
bool SettingsStore::load()
{
    m_hive.reset();
    try {
        QLockFile lock(m_hivePath + QStringLiteral(".lock"));
        if (!lockHive(lock))
            return false;
        auto read = readHive(m_hivePath);
        if (!read)
            return false;
        for (const Change &change : std::as_const(m_unsaved))
            apply(read->hive, change);
        m_identity = read->exists ? identityOf(read->info) : Identity {};
        m_hive = std::move(read->hive);
        return true;
    } catch (const std::exception &) {
        // Out of memory, most likely: the file is as unreadable as a broken one.
        m_hive.reset();
        return false;
    }
}

SettingsStore::Identity SettingsStore::identityOf(const struct stat &info)
{
    return {true,         info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim),
            nanoseconds(info.st_ctim)};
}

bool SettingsStore::flush()
{
    if (m_unsaved.isEmpty())
        return true;
    m_saveTimer.stop();
    try {
        QLockFile lock(m_hivePath + QStringLiteral(".lock"));
        if (!lockHive(lock))
            return false;

        // Read afresh: another instance may have written since our last look.
        auto read = readHive(m_hivePath);
        // A file this syntax cannot read is the user's to mend; it is never overwritten.
        if (!read)
            return false;
        RegistryHive &hive = read->hive;
        bool changed = !read->exists;
        for (const Change &change : std::as_const(m_unsaved))
            changed = apply(hive, change) || changed;

        if (changed) {
            const QByteArray updated = hive.serialize();
            const auto reread = RegistryHive::parse(updated);
            if (updated.size() > MaxFileSize || !reread || !(*reread == hive)
                || !replaceHiveFile(m_hivePath, updated))
                return false;
            // Still under the lock: what is there now is what was just written.
            const auto written = statFile(m_hivePath);
            if (!written || !written->exists)
                return false;
            read->info = written->info;
        }
        m_unsaved.clear();
        m_unsavedByName.clear();
        m_identity = identityOf(read->info);
        m_hive = std::move(hive);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void SettingsStore::flushOrRaise()
{
    if (flush())
        return;
    QString name;
    for (const Change &change : std::as_const(m_unsaved)) {
        if (change.value) {
            name = change.value->name;
            break;
        }
    }
    throw TellarinError(QStringLiteral("Failed to set data for '%1'").arg(name));
}
