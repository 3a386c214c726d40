/*
 * Tests SettingsStore, which keeps settings in a registry-format text file and is used through
 * ReadSetting, WriteSetting, flush, flushOrRaise and withKey. The same executable doubles as a
 * helper process: main() reads a role from the environment and runs a writer, counter or locker
 * instead of the tests. startInstance() starts these helpers so locking and crash safety are
 * checked between real processes. The tests cover the default path, the file's exact text and
 * permissions, delayed merged saves, hand edits, clean-up of temporaries, concurrent writers,
 * kills during saves, stale and empty locks, values of other kinds and the many ways a key can
 * fail to open.
 */
#include "base/tellarinerror.h"
#include "hivefiles.h"
#include "recordingmessages.h"
#include "settings/settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Every test reads and writes under this one key, which the file shows below HKEY_CURRENT_USER.
const QString Key = ProgramKey;

// The test program doubles as a second instance of the program, chosen by
// environment, so that locking is checked between real processes.
constexpr auto RoleVariable = "TELLARIN_TEST_ROLE";
constexpr auto HiveVariable = "TELLARIN_TEST_HIVE";
constexpr auto PrefixVariable = "TELLARIN_TEST_PREFIX";
// startInstance() passes these to each helper; the count travels as decimal text.
constexpr auto CountVariable = "TELLARIN_TEST_COUNT";

// Writes "<prefix> <i>" := "<i>" for i below the count, each write saved at
// once as if its save were due, so that the instances' saves interleave.
int runWriter()
{
    RecordingMessages messages;
    SettingsStore store(qEnvironmentVariable(HiveVariable), messages);
    const QString prefix = qEnvironmentVariable(PrefixVariable);
    const int count = qEnvironmentVariableIntValue(CountVariable);
    try {
        for (int i = 0; i < count; ++i) {
            store.WriteSetting(Key, prefix + QLatin1Char(' ') + QString::number(i),
                               QString::number(i));
            // Saves at once and throws on failure, so each write reaches the file before the next
            // and other instances' saves can slip in between.
            store.flushOrRaise();
        }
    } catch (const TellarinError &error) {
        qWarning("%s", error.what());
        return 2;
    }
    for (const QString &shown : std::as_const(messages.shown))
        qWarning("%s", qPrintable(shown));
    // Exit code 0 only when no message was shown; a thrown error already returned 2.
    return messages.shown.isEmpty() ? 0 : 1;
}

// Counts "Counter" up from what it holds, saving each step and then telling
// the step on standard output, until killed.
int runCounter()
{
    RecordingMessages messages;
    SettingsStore store(qEnvironmentVariable(HiveVariable), messages);
    QFile out;
    // Unbuffered on the raw descriptor so each number is out before the next save starts.
    out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    try {
        // Starting from the file's value plus one keeps the counter rising across the many
        // processes started on one file; an empty file reads as 0, so the first value is 1.
        for (int value = store.ReadSetting(Key, "Counter").toInt() + 1;; ++value) {
            store.WriteSetting(Key, "Counter", QString::number(value));
            store.flushOrRaise();
            // A number is told only after its save returned, so a kill during the next save leaves
            // the file one ahead at most.
            out.write(QByteArray::number(value) + '\n');
        }
    } catch (const TellarinError &error) {
        qWarning("%s", error.what());
    }
    // Reached only when a save throws; the loop itself never ends.
    return 2;
}

// Holds the hive's lock until killed or until its input closes.
int runLocker()
{
    // The same ".lock" file name the tests look for after a store's saves.
    QLockFile lock(qEnvironmentVariable(HiveVariable) + QStringLiteral(".lock"));
    // Gives up with exit code 1 if the lock is not free within five seconds.
    if (!lock.tryLock(5s))
        return 1;
    QFile out;
    out.open(stdout, QIODevice::WriteOnly);
    // This line, seen through waitForReadyRead, tells the test that the lock is held.
    out.write("locked\n");
    out.flush();
    QFile in;
    in.open(stdin, QIODevice::ReadOnly);
    // Blocks until the test closes this input or kills the process; on a normal return QLockFile
    // releases the lock.
    in.readAll();
    return 0;
}

QProcess *startInstance(QObject *parent, const QString &role, const QString &hive,
                        const QString &prefix = QString(), int count = 0)
{
    // Parented to the caller's object, which deletes it.
    auto *process = new QProcess(parent);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(RoleVariable, role);
    environment.insert(HiveVariable, hive);
    environment.insert(PrefixVariable, prefix);
    environment.insert(CountVariable, QString::number(count));
    process->setProcessEnvironment(environment);
    // Helpers' standard error goes to the test's own so their warnings appear in the log, while
    // standard output stays readable for the counter and locker lines.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs this same executable again; the role in its environment makes main() run the helper
    // instead of the tests.
    process->start(QCoreApplication::applicationFilePath(), {});
    return process;
}

// The ways keyCannotBeOpened prepares a hive that every call must fail to open.
enum class Unopenable {
    GarbageFile,
    FolderBelowRegularFile,
    HiveIsFolder,
    LockHeldByOtherInstance,
    KeyWithLineBreak,
    ReadOnlyFile,
    UnreadableFile,
    Fifo,
    LinkToDevZero,
    OversizedFile,
    InvalidUtf8,
};

} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_hive;

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Two folder levels that do not exist yet below the temporary folder, so a first save must
        // create them.
        m_hive = m_dir->filePath(QStringLiteral("config/tellarin/registry.reg"));
    }

    void defaultHivePath_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QString>("xdgConfigHome");
        QTest::addColumn<QString>("expected");

        const QString home = QDir::homePath() + QStringLiteral("/.config/tellarin/registry.reg");
        QTest::newRow("set") << true << "/srv/conf"
                             << "/srv/conf/tellarin/registry.reg";
        // Only an absolute XDG_CONFIG_HOME counts; unset, empty and relative values all fall back
        // to ~/.config.
        QTest::newRow("unset") << false << "" << home;
        QTest::newRow("empty") << true << "" << home;
        QTest::newRow("relative is ignored") << true << "conf" << home;
    }

    void defaultHivePath()
    {
        QFETCH(bool, set);
        QFETCH(QString, xdgConfigHome);
        QFETCH(QString, expected);

        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        if (set)
            qputenv("XDG_CONFIG_HOME", xdgConfigHome.toUtf8());
        else
            qunsetenv("XDG_CONFIG_HOME");
        const QString path = SettingsStore::defaultHivePath();
        // Restored before comparing, because a failing QCOMPARE returns at once and would leave
        // the variable changed for later tests.
        if (wasSet)
            qputenv("XDG_CONFIG_HOME", saved);
        else
            qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(path, expected);
    }

    void missingValueCreatesKeyAndFileOnly()
    {
        RecordingMessages messages;
        SettingsStore store(m_hive, messages);
        // An unknown name reads as empty text with no message shown.
        QCOMPARE(store.ReadSetting(Key, "First time1"), QString());
        QCOMPARE(messages.shown, QStringList());
        QVERIFY(store.flush());
        // The read alone created the key, so the flushed file holds the header and an empty
        // section.
        QCOMPARE(readWholeFile(m_hive), HiveHeader + "[HKEY_CURRENT_USER\\Orvane]\n\n");
        // The lock is not left behind once the calls and the save are done.
        QVERIFY(!QFile::exists(m_hive + ".lock"));
    }

    void writeThenReadBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("line");

        QTest::newRow("address") << "192.168.0.7" << QByteArray("\"Orvane IP\"=\"192.168.0.7\"");
        QTest::newRow("empty text") << "" << QByteArray("\"Orvane IP\"=\"\"");
        QTest::newRow("quotes and backslashes")
            << "a\"b\\c" << QByteArray("\"Orvane IP\"=\"a\\\"b\\\\c\"");
        // Text with a line break cannot be a quoted line, so it is written as hex(1): its UTF-16
        // bytes ending with a zero unit.
        QTest::newRow("line break")
            << "a\nb" << QByteArray("\"Orvane IP\"=hex(1):61,00,0a,00,62,00,00,00");
    }

    void writeThenReadBack()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, line);

        RecordingMessages messages;
        SettingsStore store(m_hive, messages);
        store.WriteSetting(Key, "Orvane IP", text);
        // flush() reports success as a bool, while flushOrRaise() throws instead.
        QVERIFY(store.flush());
        QCOMPARE(readWholeFile(m_hive),
                 HiveHeader + "[HKEY_CURRENT_USER\\Orvane]\n" + line + "\n\n");
        // A fresh store finds the value under the name in another case.
        QCOMPARE(SettingsStore(m_hive, messages).ReadSetting(Key, "orvane ip"), text);
        QCOMPARE(messages.shown, QStringList());
    }

    void writeReplacesValueOfAnyKindInPlace()
    {
        // This hive sits at the top of the temporary folder, not below m_hive's folders.
        writeWholeFile(m_dir->filePath("registry.reg"),
                       HiveHeader
                           + "[HKEY_CURRENT_USER\\Orvane]\n"
                             "\"Seconds 1\"=dword:0000000a\n"
                             "\"Seconds 2\"=\"10\"\n\n");
        RecordingMessages messages;
        SettingsStore store(m_dir->filePath("registry.reg"), messages);
        // The name matches in another case, the value keeps its original spelling and place, and
        // the DWORD becomes text.
        store.WriteSetting(Key, "SECONDS 1", "5");
        QVERIFY(store.flush());
        QCOMPARE(readWholeFile(store.hivePath()),
                 HiveHeader
                     + "[HKEY_CURRENT_USER\\Orvane]\n"
                       "\"Seconds 1\"=\"5\"\n"
                       "\"Seconds 2\"=\"10\"\n\n");
    }

    // The file can hold a broker's password, so whatever writes it keeps it
    // for its owner's eyes only, a file others could read before included.
    void writtenFileIsTheOwnersOnly_data()
    {
        QTest::addColumn<bool>("existedReadableToAll");
        QTest::newRow("new file") << false;
        QTest::newRow("was 0644") << true;
    }

    void writtenFileIsTheOwnersOnly()
    {
        QFETCH(bool, existedReadableToAll);
        const QString path = m_dir->filePath("registry.reg");
        if (existedReadableToAll) {
            writeWholeFile(path, HiveHeader + "[HKEY_CURRENT_USER\\Orvane]\n\n");
            // 0644: readable by group and others before the store writes.
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner
                                                    | QFile::ReadGroup | QFile::ReadOther));
        }
        RecordingMessages messages;
        SettingsStore store(path, messages);
        store.WriteSetting(QStringLiteral("Orvane\\MQTT"), "Password", "secret");
        QVERIFY(store.flush());
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        // Only the permission bits are compared; 0600 is read and write for the owner alone.
        QCOMPARE(info.st_mode & 07777, mode_t(0600));
    }

    // A read that changes nothing leaves a hand-written file as the user wrote it.
    void readLeavesFileAlone()
    {
        // A BOM, CRLF line ends, a comment and spaces around "=" are all accepted on read.
        const QByteArray handWritten = "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
                                       "; mine\r\n[HKEY_CURRENT_USER\\Orvane]\r\n"
                                       "\"Orvane IP\" = \"10.0.0.9\"\r\n";
        writeWholeFile(m_dir->filePath("registry.reg"), handWritten);
        RecordingMessages messages;
        SettingsStore store(m_dir->filePath("registry.reg"), messages);
        QCOMPARE(store.ReadSetting(Key, "Orvane IP"), QStringLiteral("10.0.0.9"));
        QCOMPARE(store.ReadSetting(Key, "Orvane IP1"), QString());
        QVERIFY(store.flush());
        // Neither a found value nor a missing one in an existing key causes the file to be written
        // back.
        QCOMPARE(readWholeFile(store.hivePath()), handWritten);
    }

    void handEditBetweenCallsIsSeen()
    {
        RecordingMessages messages;
        SettingsStore store(m_hive, messages);
        store.WriteSetting(Key, "Orvane IP", "1.1.1.1");
        // The unsaved write is read back from memory before any save.
        QCOMPARE(store.ReadSetting(Key, "Orvane IP"), QStringLiteral("1.1.1.1"));
        QVERIFY(store.flush());

        QByteArray contents = readWholeFile(m_hive);
        contents.replace("1.1.1.1", "2.2.2.2");
        // The edit changes a value and appends a second section for the same key.
        writeWholeFile(m_hive,
                       contents + "[HKEY_CURRENT_USER\\Orvane]\n\"Orvane IP1\"=\"3.3.3.3\"\n");

        // The store reads the edited file rather than its own earlier copy.
        QCOMPARE(store.ReadSetting(Key, "Orvane IP"), QStringLiteral("2.2.2.2"));
        store.WriteSetting(Key, "Seconds 1", "10");
        // The pending write of Seconds 1 does not hide the hand edit; the value from the second
        // section of the same key is still read.
        QCOMPARE(store.ReadSetting(Key, "Orvane IP1"), QStringLiteral("3.3.3.3"));
        QCOMPARE(messages.shown, QStringList());
    }

    // A slider dragged through its range: the file is written once, soon
    // after, with the last position, not once a step.
    void stepsWrittenTogetherSoonAfter()
    {
        RecordingMessages messages;
        SettingsStore store(m_hive, messages);
        store.WriteSetting(Key, "Luminosity slider 1", "49");
        QVERIFY(store.flush());
        const QByteArray before = readWholeFile(m_hive);
        // Checking the inode as well as the contents catches a save that rewrote the file with the
        // same text.
        const auto inode = [this] {
            struct stat info {};
            return ::stat(QFile::encodeName(m_hive).constData(), &info) == 0 ? info.st_ino : 0;
        };
        const ino_t written = inode();

        // Fifty writes in a row, none of which may reach the file yet.
        for (int position = 50; position <= 99; ++position)
            store.WriteSetting(Key, "Luminosity slider 1", QString::number(position));
        QCOMPARE(store.ReadSetting(Key, "Luminosity slider 1"), QStringLiteral("99"));
        QCOMPARE(readWholeFile(m_hive), before);
        QCOMPARE(inode(), written);

        // QTRY_VERIFY runs the event loop until the delayed save has happened, up to its default
        // timeout.
        QTRY_VERIFY(!store.hasUnsavedChanges());
        QCOMPARE(hiveInFile(m_hive).text(Key, "Luminosity slider 1"), QStringLiteral("99"));
        QCOMPARE(messages.shown, QStringList());
    }

    // What saves killed half-way leave is ours to remove; look-alikes are not.
    void startUpRemovesOurStaleTemporariesOnly()
    {
        const QString folder = QFileInfo(m_hive).absolutePath();
        QVERIFY(QDir().mkpath(folder));
        writeWholeFile(m_hive, HiveHeader + "[HKEY_CURRENT_USER\\Orvane]\n\n");
        // Only the hive's own name plus ".saving-" and exactly six ASCII letters or digits counts
        // as leftover; longer, shorter, other punctuation, a non-ASCII letter or a change of case
        // is kept.
        const QStringList stale {"registry.reg.saving-Ab3dE9", "registry.reg.saving-zzzzzz"};
        const QStringList kept {"registry.reg.backup",      "registry.reg.saving-Ab3dE",
                                "registry.reg.saving-Ab3dE9x", "other.reg.saving-Ab3dE9",
                                "registry.reg.saving-Ab.dE9", "registry.reg.AbCdEf",
                                "Registry.reg.saving-Ab3dE9", "registry.reg.SAVING-Ab3dE9",
                                QStringLiteral("registry.reg.saving-Ab3d\u00e99")};
        for (const QString &name : stale + kept)
            writeWholeFile(folder + QLatin1Char('/') + name, HiveHeader);

        RecordingMessages messages;
        SettingsStore store(m_hive, messages);
        // After the store's first use only the hive and the look-alikes remain in the folder.
        QCOMPARE(store.ReadSetting(Key, "Orvane IP"), QString());
        QStringList expected = kept;
        expected << "registry.reg";
        expected.sort();
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    }

    void twoStoresOnOneFileKeepEachOthersWrites()
    {
        RecordingMessages messages;
        SettingsStore first(m_hive, messages);
        // Two stores on one path in one process stand for two instances.
        SettingsStore second(m_hive, messages);
        // Each write reaches the file when its store's save is due.
        const auto write = [](SettingsStore &store, const char *name, const char *value) {
            store.WriteSetting(Key, name, value);
            QVERIFY(store.flush());
        };
        write(first, "Orvane IP", "1");
        // Writes alternate between stores, each saved before the next, so a store must not
        // overwrite the other's saves with its older copy.
        write(second, "Orvane IP1", "2");
        write(first, "Seconds 1", "3");
        write(second, "Orvane IP", "4");
        write(first, "Seconds 2", "5");

        QCOMPARE(first.ReadSetting(Key, "Orvane IP1"), QStringLiteral("2"));
        QCOMPARE(second.ReadSetting(Key, "Seconds 2"), QStringLiteral("5"));
        const QList<RegistryValue> expected {
            RegistryValue::string("Orvane IP", "4"), RegistryValue::string("Orvane IP1", "2"),
            RegistryValue::string("Seconds 1", "3"), RegistryValue::string("Seconds 2", "5")};
        // Each store sees the other's saves, and the later write of 4 replaced 1 in the first
        // value's place rather than adding a line.
        QCOMPARE(hiveInFile(m_hive).values(Key), expected);
    }

    void twoInstancesWritingAtOnceLoseNothing()
    {
        // Three helpers each write and save 60 values at once, so their saves interleave and any
        // lost update shows as a missing value.
        constexpr int Count = 60;
        QElapsedTimer timer;
        timer.start();
        QList<QProcess *> writers {startInstance(this, "writer", m_hive, "A", Count),
                                   startInstance(this, "writer", m_hive, "B", Count),
                                   startInstance(this, "writer", m_hive, "C", Count)};
        for (QProcess *writer : writers) {
            QVERIFY(writer->waitForFinished(60000));
            QCOMPARE(writer->exitStatus(), QProcess::NormalExit);
            // Exit code 0 means the helper saw no message and no thrown error.
            QCOMPARE(writer->exitCode(), 0);
        }
        qInfo("%d writes by three instances took %lld ms", 3 * Count, timer.elapsed());

        const QList<RegistryValue> values = hiveInFile(m_hive).values(Key);
        // 3 × 60 = 180 distinct names, each present with its own number.
        QCOMPARE(values.size(), 3 * Count);
        for (const QString prefix : {"A", "B", "C"}) {
            for (int i = 0; i < Count; ++i) {
                const QString name = prefix + QLatin1Char(' ') + QString::number(i);
                QVERIFY2(values.contains(RegistryValue::string(name, QString::number(i))),
                         qPrintable(name));
            }
        }
    }

    // Whenever a writer dies, the hive it leaves is whole and its lock is taken over.
    void killedInstanceLeavesWholeHive()
    {
        RecordingMessages messages;
        SettingsStore store(m_hive, messages);
        for (int round = 0; round < 6; ++round) {
            QProcess *writer = startInstance(this, "writer", m_hive, QString::number(round), 1000);
            QVERIFY(writer->waitForStarted());
            // The kill comes 30 ms in for the first round and 15 ms later each round, landing at
            // different points of the writer's saves.
            QTest::qWait(30 + 15 * round);
            writer->kill();
            QVERIFY(writer->waitForFinished());

            // On a loaded machine a writer may be killed before it wrote
            // anything; no file at all is whole as well.
            if (QFile::exists(m_hive))
                QVERIFY(RegistryHive::parse(readWholeFile(m_hive)));
            QElapsedTimer timer;
            timer.start();
            store.WriteSetting(Key, "After", QString::number(round));
            QVERIFY(store.flush());
            // A store in this process must save within a second after the kill, so a lock left by
            // the dead writer cannot hold it up.
            QVERIFY(timer.elapsed() < 1000);
            QCOMPARE(messages.shown, QStringList());
        }
    }

    // A few hundred kills at random moments of a loop of saves: after each the
    // file is whole and holds the last value told or the one after it, and the
    // next start finds neither a stale lock in its way nor a temporary copy.
    void killedWhileSavingKeepsOldOrNewValue()
    {
        constexpr int Kills = 250;
        // A fixed seed gives the same kill moments on every run.
        QRandomGenerator random(1313);
        const QString folder = QFileInfo(m_hive).absolutePath();
        int saved = 0;
        int killedWhileSaving = 0;
        for (int round = 0; round < Kills; ++round) {
            QProcess *counter = startInstance(this, "counter", m_hive);
            // Waiting for the first told number means at least one save has finished before the
            // kill.
            QVERIFY(counter->waitForReadyRead(20000));
            // Spin rather than sleep: a sleep on a busy machine is far longer.
            QElapsedTimer spin;
            spin.start();
            // Up to 8 ms, counted in nanoseconds.
            const qint64 wait = random.bounded(8000000);
            while (spin.nsecsElapsed() < wait) {
            }
            counter->kill();
            QVERIFY(counter->waitForFinished());
            const QList<QByteArray> told = counter->readAllStandardOutput().split('\n');
            // split('\n') leaves an empty last part after the final newline, so "1\n2\n" gives
            // {"1", "2", ""} and the last number told is 2; with no output the previous round's
            // value stands.
            const int last = told.size() >= 2 ? told.at(told.size() - 2).toInt() : saved;
            delete counter;

            const auto hive = RegistryHive::parse(readWholeFile(m_hive));
            QVERIFY2(hive, qPrintable(QStringLiteral("round %1").arg(round)));
            const int inFile = hive->text(Key, "Counter").value_or(QString()).toInt();
            QVERIFY2(inFile == last || inFile == last + 1,
                     qPrintable(QStringLiteral("round %1: file holds %2, last told %3")
                                    .arg(round).arg(inFile).arg(last)));
            // A lock file or a second file in the folder means this kill landed inside a save; at
            // least one round must do so for the test to mean anything.
            if (QFile::exists(m_hive + ".lock") || QDir(folder).entryList(QDir::Files).size() > 1)
                ++killedWhileSaving;

            RecordingMessages messages;
            // A new store must read without any message and leave only the hive behind, so the
            // stale lock and any temporary are gone.
            SettingsStore next(m_hive, messages);
            QCOMPARE(next.ReadSetting(Key, "Counter").toInt(), inFile);
            QCOMPARE(messages.shown, QStringList());
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                     QStringList {QStringLiteral("registry.reg")});
            saved = inFile;
        }
        qInfo("%d kills, %d of them left a lock or a temporary copy; %d saves in all", Kills,
              killedWhileSaving, saved);
        QVERIFY(killedWhileSaving > 0);
    }

    void staleLockIsTakenOver()
    {
        QDir().mkpath(QFileInfo(m_hive).absolutePath());
        // The locker takes the lock and is then killed so it cannot release it, leaving the lock
        // file behind as checked below.
        QProcess *locker = startInstance(this, "locker", m_hive);
        QVERIFY(locker->waitForReadyRead(10000));
        locker->kill();
        QVERIFY(locker->waitForFinished());
        QVERIFY(QFile::exists(m_hive + ".lock"));

        RecordingMessages messages;
        SettingsStore store(m_hive, messages);
        QElapsedTimer timer;
        timer.start();
        store.WriteSetting(Key, "Orvane IP", "1.2.3.4");
        // Taking over the dead process's lock must not wait for a timeout.
        QVERIFY(timer.elapsed() < 1000);
        QCOMPARE(messages.shown, QStringList());
        QCOMPARE(store.ReadSetting(Key, "Orvane IP"), QStringLiteral("1.2.3.4"));
    }

    // An empty lock file is what a live instance holds for a moment between
    // creating and filling it; a busy machine can stretch that moment, so only
    // an old one is taken for the leftover of an instance killed in between.
    void emptyLockIsTakenOverOnlyOnceOld_data()
    {
        QTest::addColumn<int>("ageMs");
        QTest::addColumn<int>("leastWaitMs");

        // In both early rows the age plus the wait is 400 ms, so an empty lock is not taken before
        // it is at least that old.
        QTest::newRow("just made") << 0 << 400;
        QTest::newRow("a tenth of a second") << 100 << 300;
        QTest::newRow("a minute") << 60000 << 0;
    }

    void emptyLockIsTakenOverOnlyOnceOld()
    {
        QFETCH(int, ageMs);
        QFETCH(int, leastWaitMs);

        QDir().mkpath(QFileInfo(m_hive).absolutePath());
        QFile lockFile(m_hive + ".lock");
        QVERIFY(lockFile.open(QIODevice::WriteOnly));
        lockFile.close();
        // The age is faked by moving the lock file's modification time back.
        const QDateTime made = QDateTime::currentDateTime().addMSecs(-ageMs);
        QVERIFY(lockFile.open(QIODevice::ReadWrite));
        QVERIFY(lockFile.setFileTime(made, QFileDevice::FileModificationTime));
        lockFile.close();

        RecordingMessages messages;
        SettingsStore store(m_hive, messages);
        QElapsedTimer timer;
        timer.start();
        store.WriteSetting(Key, "Orvane IP", "1.2.3.4");
        QVERIFY(store.flush());
        QVERIFY2(timer.elapsed() >= leastWaitMs, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(messages.shown, QStringList());
        QCOMPARE(hiveInFile(m_hive).text(Key, "Orvane IP"), QStringLiteral("1.2.3.4"));
        // The taken-over lock is removed after the save like any other.
        QVERIFY(!QFile::exists(m_hive + ".lock"));
    }

    void valueOfOtherKind_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("text"); // empty: the read fails

        QTest::newRow("dword") << QByteArray("dword:00000031") << "";
        QTest::newRow("binary") << QByteArray("hex:31,00,00,00") << "";
        QTest::newRow("multi string") << QByteArray("hex(7):31,00,00,00,00,00") << "";
        QTest::newRow("none") << QByteArray("hex(0):") << "";
        QTest::newRow("expand string is text, unexpanded")
            << QByteArray("hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00") << "%HOME%";
        // Text ends at the first zero unit; what follows it is ignored.
        QTest::newRow("text up to its first zero")
            << QByteArray("hex(1):34,00,39,00,00,00,39,00,00,00") << "49";
    }

    void valueOfOtherKind()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, text);

        writeWholeFile(m_dir->filePath("registry.reg"),
                       HiveHeader + "[HKEY_CURRENT_USER\\Orvane]\n\"Luminosity slider 1\"=" + line
                           + "\n\n");
        RecordingMessages messages;
        SettingsStore store(m_dir->filePath("registry.reg"), messages);
        if (!text.isEmpty()) {
            QCOMPARE(store.ReadSetting(Key, "Luminosity slider 1"), text);
            return;
        }
        try {
            // The name is given in another case, and the error quotes it as the caller spelled it.
            store.ReadSetting(Key, "luminosity SLIDER 1");
            QFAIL("no error raised");
        } catch (const TellarinError &error) {
            QCOMPARE(error.message(),
                     QStringLiteral("Invalid data type for 'luminosity SLIDER 1'"));
        }
        // A value of the wrong kind is thrown as an error, never shown as a message.
        QCOMPARE(messages.shown, QStringList());
        // The lock went with the failed call.
        QCOMPARE(store.ReadSetting(Key, "Orvane IP"), QString());
    }

    void keyCannotBeOpened_data()
    {
        QTest::addColumn<Unopenable>("kind");
        QTest::newRow("garbage file") << Unopenable::GarbageFile;
        QTest::newRow("folder below a regular file") << Unopenable::FolderBelowRegularFile;
        QTest::newRow("hive path is a folder") << Unopenable::HiveIsFolder;
        QTest::newRow("lock held by another instance") << Unopenable::LockHeldByOtherInstance;
        QTest::newRow("key with a line break") << Unopenable::KeyWithLineBreak;
        QTest::newRow("read-only file") << Unopenable::ReadOnlyFile;
        QTest::newRow("unreadable file") << Unopenable::UnreadableFile;
        QTest::newRow("FIFO") << Unopenable::Fifo;
        QTest::newRow("link to /dev/zero") << Unopenable::LinkToDevZero;
        QTest::newRow("17 MB file") << Unopenable::OversizedFile;
        QTest::newRow("invalid UTF-8") << Unopenable::InvalidUtf8;
    }

    void keyCannotBeOpened()
    {
        QFETCH(Unopenable, kind);

        const QByteArray goodHive
            = HiveHeader + "[HKEY_CURRENT_USER\\Orvane]\n\"Orvane IP\"=\"1.2.3.4\"\n\n";
        QString hive = m_dir->filePath("registry.reg");
        QString key = Key;
        QProcess *locker = nullptr;
        switch (kind) {
        case Unopenable::GarbageFile:
            // No quotes around the name or value, so the file does not parse although its header
            // is right.
            writeWholeFile(hive,
                           "Windows Registry Editor Version 5.00\n\n"
                           "[HKEY_CURRENT_USER\\Orvane]\nOrvane IP = 1.2.3.4\n");
            break;
        case Unopenable::FolderBelowRegularFile:
            writeWholeFile(m_dir->filePath("plain"), "a file, not a folder");
            // The path passes through a regular file, so its folders cannot be created.
            hive = m_dir->filePath("plain/tellarin/registry.reg");
            break;
        case Unopenable::HiveIsFolder:
            QVERIFY(QDir(m_dir->path()).mkdir("registry.reg"));
            break;
        case Unopenable::LockHeldByOtherInstance:
            writeWholeFile(hive, goodHive);
            // Another process holds the lock throughout and is let go at the end by closing its
            // input.
            locker = startInstance(this, "locker", hive);
            QVERIFY(locker->waitForReadyRead(10000));
            break;
        case Unopenable::KeyWithLineBreak:
            writeWholeFile(hive, goodHive);
            // A line break cannot appear in a section header, so such a key cannot be opened.
            key = "Orv\nane";
            break;
        case Unopenable::ReadOnlyFile:
            writeWholeFile(hive, goodHive);
            // Even the read reports the key as unopenable when the file cannot be written.
            QVERIFY(QFile::setPermissions(hive, QFile::ReadOwner));
            break;
        case Unopenable::UnreadableFile:
            if (geteuid() != 0) {
                writeWholeFile(hive, goodHive);
                QVERIFY(QFile::setPermissions(hive, QFile::WriteOwner));
                break;
            }
            // Permissions do not stop root; links that lead round to each other
            // do, and a store that took them for a missing file would write a
            // new file over the link it was given.
            QVERIFY(QFile::link(m_dir->filePath("loop.reg"), hive));
            QVERIFY(QFile::link(hive, m_dir->filePath("loop.reg")));
            break;
        case Unopenable::Fifo:
            // A FIFO is not a regular file and must be refused without blocking the test.
            QCOMPARE(mkfifo(QFile::encodeName(hive).constData(), 0600), 0);
            break;
        case Unopenable::LinkToDevZero:
            // Endless zeros, which must be refused rather than read.
            QVERIFY(QFile::link("/dev/zero", hive));
            break;
        case Unopenable::OversizedFile: {
            // Good contents, only too many of them.
            QByteArray big = goodHive;
            const QByteArray filler = "; " + QByteArray(1000, 'x') + "\n";
            // Grown past 17,000,000 bytes with 1003-byte comment lines ("; ", 1000 x and a
            // newline), with valid contents otherwise.
            while (big.size() <= 17 * 1000 * 1000)
                big += filler;
            writeWholeFile(hive, big);
            break;
        }
        case Unopenable::InvalidUtf8:
            // A lone 0xE9 byte is not valid UTF-8, so the whole file is refused although the key
            // read lies in the good part.
            writeWholeFile(hive, goodHive + "[HKEY_CURRENT_USER\\Caf\xe9]\n");
            break;
        }
        // A snapshot of the whole folder, so any created, changed or removed file, lock and
        // temporary included, fails the test.
        const auto before = folderSnapshot(m_dir->path());

        RecordingMessages messages;
        SettingsStore store(hive, messages);
        // The message names the key as passed, line break included.
        const QStringList once {QStringLiteral("message: Error opening/creating key : ") + key};
        QCOMPARE(store.ReadSetting(key, "Orvane IP"), QString());
        // Each failing call shows the message once and returns normally; the write does not throw.
        QCOMPARE(messages.takeAll(), once);
        store.WriteSetting(key, "Orvane IP", "5.6.7.8");
        QCOMPARE(messages.takeAll(), once);
        // Nothing waits to be written later either.
        QVERIFY(!store.hasUnsavedChanges());
        QCOMPARE(folderSnapshot(m_dir->path()), before);

        if (locker) {
            locker->closeWriteChannel();
            QVERIFY(locker->waitForFinished());
        }
        // Gives the owner read and write again so the temporary folder can be removed after the
        // read-only and unreadable rows.
        QFile::setPermissions(hive, QFile::ReadOwner | QFile::WriteOwner);
    }

    // A disk that refuses the new file: the hive opened fine, so the write itself fails.
    void refusedWriteRaisesAndKeepsFile()
    {
        RecordingMessages messages;
        SettingsStore store(m_hive, messages);
        store.WriteSetting(Key, "Orvane IP", "1.2.3.4");
        QVERIFY(store.flush());
        const auto before = folderSnapshot(m_dir->path());

        rlimit saved {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 1024;
        // A 1024-byte file size limit makes saving the 5000-character value fail; SIGXFSZ is
        // ignored so the write returns an error instead of the signal ending the test process.
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        try {
            store.WriteSetting(Key, "Big", QString(5000, QLatin1Char('x')));
            store.flushOrRaise();
        } catch (const TellarinError &e) {
            error = e.message();
        }
        // Limit and handler are restored before any check, so a failing check cannot leave them
        // set for later tests.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedHandler);

        // The failure comes as an error from flushOrRaise, not as a shown message, and leaves no
        // temporary behind.
        QCOMPARE(error, QStringLiteral("Failed to set data for 'Big'"));
        QCOMPARE(messages.shown, QStringList());
        QCOMPARE(folderSnapshot(m_dir->path()), before);
    }

    void nameTheFileCannotHoldIsRefused()
    {
        RecordingMessages messages;
        SettingsStore store(m_hive, messages);
        store.WriteSetting(Key, "Orvane IP", "1.2.3.4");
        const QByteArray before = readWholeFile(m_hive);
        // A line break and an unpaired UTF-16 surrogate cannot be written into the file, so each
        // name is refused at once.
        for (const QString &name : {QStringLiteral("two\nlines"), QString(QChar(0xd800))}) {
            try {
                store.WriteSetting(Key, name, "x");
                QFAIL("no error raised");
            } catch (const TellarinError &error) {
                QCOMPARE(error.message(), QStringLiteral("Failed to set data for '%1'").arg(name));
            }
        }
        // The refused writes cause no save of the file.
        QCOMPARE(readWholeFile(m_hive), before);
    }

    void withKeyCreatesParentsAndSavesChanges()
    {
        RecordingMessages messages;
        SettingsStore store(m_hive, messages);
        const QString key = QStringLiteral("Software\\Orvane baud\\ComPort1");
        // withKey opens the key, creating missing parents, runs the function on the hive and saves
        // what it changed; it returns false when the hive cannot be opened.
        QVERIFY(store.withKey(key, [&](RegistryHive &hive) {
            QVERIFY(hive.hasKey(key));
            hive.setValue(key, RegistryValue::dword("CustomBaudRate", 250000));
        }));
        QVERIFY(store.flush());
        // Each parent gets its own empty section ahead of the key.
        QCOMPARE(readWholeFile(m_hive),
                 HiveHeader
                     + "[HKEY_CURRENT_USER\\Software]\n\n"
                       "[HKEY_CURRENT_USER\\Software\\Orvane baud]\n\n"
                       "[HKEY_CURRENT_USER\\Software\\Orvane baud\\ComPort1]\n"
                       "\"CustomBaudRate\"=dword:0003d090\n\n");

        writeWholeFile(m_hive, "garbage");
        bool ran = false;
        // On an unparsable file the function is not run, nothing is shown and the file stays as it
        // was.
        QVERIFY(!store.withKey(key, [&](RegistryHive &) { ran = true; }));
        QVERIFY(!ran);
        QCOMPARE(messages.shown, QStringList());
        QCOMPARE(readWholeFile(m_hive), QByteArray("garbage"));
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A helper role in the environment runs instead of the tests; without one the process runs the
    // test class.
    const QByteArray role = qgetenv(RoleVariable);
    if (role == "writer")
        return runWriter();
    if (role == "locker")
        return runLocker();
    if (role == "counter")
        return runCounter();
    TestSettingsStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settingsstore.moc"
