/*
 * Tests the journal appender. It appends samples as CSV lines under a header, one file per clock
 * and local month, and creates files and folders for the owner alone. It closes a torn last line
 * and recreates a file removed while open. While the folder cannot be written it keeps samples in
 * a bounded queue, tells each cause once and flushes them in order later. It also checks that a
 * process killed mid-append leaves only whole lines. Expected bytes are built with JournalLine
 * rather than written out by hand, and Outage stages each unwritable journal between its begin()
 * and end().
 */
#include "log/journalappender.h"
#include "log/journalline.h"
#include "readonlyfile.h"
#include "recordingmessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Berlin is UTC+1 in winter, so every December sample here carries a +01:00 offset.
const QTimeZone Berlin("Europe/Berlin");

// A sample at that local time in Berlin, its temperature and humidity told
// apart by the minute.
Sample sampleAt(QDate date, QTime time)
{
    // Minute 2 gives "20,2", 20.2 and humidity 42; minute 59 gives "20,9", 20.9 and 99, so samples
    // within a ten-minute span differ in temperature and all differ in humidity.
    const int minute = time.minute();
    return Sample {QDateTime(date, time, Berlin), QStringLiteral("20,%1").arg(minute % 10),
                   20.0 + (minute % 10) / 10.0, 40 + minute};
}

QByteArray lineOf(const Sample &sample)
{
    return JournalLine::fromSample(sample)->toBytes();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty bytes, so a comparison fails instead of the test
    // aborting.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t modeOf(const QString &path)
{
    struct stat status
    {
    };
    // The mask keeps the permission bits plus setuid, setgid and sticky, dropping the file type; a
    // failed stat gives mode_t(-1), which matches no expected mode.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777
                                                                     : mode_t(-1);
}

QByteArray header()
{
    return JournalLine::Header.toByteArray();
}

struct Journal
{
    // The default folder is three levels below the temporary directory, so the appender has to
    // create data, data/tellarin and journal itself.
    explicit Journal(const QString &folderName = QStringLiteral("data/tellarin/journal"))
        : folder(dir.filePath(folderName))
    {
    }

    QString file(const QString &name) const { return folder + QLatin1Char('/') + name; }

    // dir is declared before folder because folder is built from dir's path; the whole tree is
    // removed when the Journal is destroyed.
    QTemporaryDir dir;
    QString folder;
    RecordingMessages messages;
};

// One way a journal cannot be written, begun and ended at will.
struct Outage
{
    enum Kind { FolderUnderAFile, DiskFull, ReadOnlyFolder };

    // blocked is the journal folder's parent, "blocked" for a folder of "blocked/journal".
    Outage(Kind kind, const Journal &journal)
        : kind(kind)
        , folder(journal.folder)
        , blocked(QFileInfo(journal.folder).path())
    {
    }

    // file: the journal file the next sample goes to.
    bool begin(const QString &file)
    {
        switch (kind) {
        case FolderUnderAFile: {
            // The parent folder is replaced by a plain file, so making the journal folder below it
            // fails with "Not a directory".
            QDir(blocked).removeRecursively();
            QFile plain(blocked);
            return plain.open(QIODevice::WriteOnly);
        }
        case DiskFull:
            blockedFile = file;
            // The journal file becomes a symlink to /dev/full, which opens fine but fails every
            // write with "No space left on device".
            return QDir().mkpath(folder) && QFile::link(QStringLiteral("/dev/full"), file);
        case ReadOnlyFolder:
            if (!QDir().mkpath(folder))
                return false;
            // The restriction lasts as long as readOnly lives; its failure text is empty on
            // success and otherwise explains why begin() returned false.
            readOnly = std::make_unique<ReadOnlyFile>(folder);
            failure = readOnly->failure();
            return failure.isEmpty();
        }
        // Reached only for a kind outside the enum.
        return false;
    }

    bool end()
    {
        switch (kind) {
        case FolderUnderAFile:
            return QFile::remove(blocked);
        case DiskFull:
            return QFile::remove(blockedFile);
        case ReadOnlyFolder:
            // The restriction is released first, then the folder gets back owner read, write and
            // search.
            readOnly.reset();
            return QFile::setPermissions(folder,
                                         QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        return false;
    }

    Kind kind;
    QString folder;
    QString blocked;
    QString blockedFile;
    std::unique_ptr<ReadOnlyFile> readOnly;
    QString failure;
};

} // namespace

class TestJournalAppender : public QObject
{
    Q_OBJECT

private slots:
    void appendsALineASampleUnderAHeader()
    {
        Journal j;
        const Sample first = sampleAt(QDate(2026, 12, 13), QTime(10, 0));
        const Sample second = sampleAt(QDate(2026, 12, 13), QTime(10, 1));
        {
            // Scoped so the appender is destroyed before the file is read for the second time.
            JournalAppender journal(j.folder, 2, j.messages);
            journal.append(first);
            // Each sample is in the file as soon as append() returns.
            QCOMPARE(fileBytes(j.file("clock2-2026-12.csv")), header() + lineOf(first));
            journal.append(second);
        }
        QCOMPARE(fileBytes(j.file("clock2-2026-12.csv")),
                 header() + lineOf(first) + lineOf(second));
        // Only the month file exists; no temporary or lock file is left in the folder.
        QCOMPARE(QDir(j.folder).entryList(QDir::Files), QStringList {"clock2-2026-12.csv"});
        QVERIFY(j.messages.shown.isEmpty());

        // Only the user reads the journal; the folders made for it are theirs alone.
        QCOMPARE(modeOf(j.file("clock2-2026-12.csv")), mode_t(0600));
        QCOMPARE(modeOf(j.folder), mode_t(0700));
        QCOMPARE(modeOf(j.dir.filePath("data/tellarin")), mode_t(0700));

        // A later run goes on in the same file, without a second header.
        const Sample third = sampleAt(QDate(2026, 12, 13), QTime(10, 2));
        // A temporary appender opening an existing file must see its header and add only the line.
        JournalAppender(j.folder, 2, j.messages).append(third);
        QCOMPARE(fileBytes(j.file("clock2-2026-12.csv")),
                 header() + lineOf(first) + lineOf(second) + lineOf(third));
    }

    void startsAFileEachMonthOfTheLocalDate()
    {
        Journal j;
        JournalAppender journal(j.folder, 1, j.messages);
        const Sample december = sampleAt(QDate(2026, 12, 31), QTime(23, 59));
        const Sample january = sampleAt(QDate(2027, 1, 1), QTime(0, 0));
        // Already January in UTC, still December where it was taken.
        const Sample newYork {
            QDateTime(QDate(2026, 12, 31), QTime(23, 0), QTimeZone("America/New_York")), "1,0", 1.0,
            50};
        // The New York sample comes after the January one, so the appender must go back to the
        // December file rather than stay on the last file it opened.
        journal.append(december);
        journal.append(january);
        journal.append(newYork);
        QCOMPARE(fileBytes(j.file("clock1-2026-12.csv")),
                 header() + lineOf(december) + lineOf(newYork));
        QCOMPARE(fileBytes(j.file("clock1-2027-01.csv")), header() + lineOf(january));
    }

    void closesATornLastLineAndStartsAfreshOnTheNext()
    {
        Journal j;
        QVERIFY(QDir().mkpath(j.folder));
        const QString name = j.file("clock1-2026-12.csv");
        const Sample whole = sampleAt(QDate(2026, 12, 13), QTime(10, 0));
        // The power went while the humidity 44 was being written.
        const QByteArray torn = header() + lineOf(whole) + "2026-12-13T10:01:00+01:00,20.1,4";
        {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(torn);
        }
        const Sample next = sampleAt(QDate(2026, 12, 13), QTime(10, 2));
        JournalAppender(j.folder, 1, j.messages).append(next);

        const QByteArray bytes = fileBytes(name);
        // The appender closes the torn line with a quote and a newline; the stray quote makes that
        // line fail to parse, so it can never be read as a sample.
        QCOMPARE(bytes, torn + "\"\n" + lineOf(next));
        // Dropping the final newline before splitting gives exactly header, whole line, torn line
        // and next line.
        const QList<QByteArray> lines = bytes.chopped(1).split('\n');
        QCOMPARE(lines.size(), 4);
        QVERIFY(JournalLine::parse(lines.at(1)));
        QVERIFY2(!JournalLine::parse(lines.at(2)), "the torn line reads as a sample");
        QVERIFY(JournalLine::parse(lines.at(3)));
    }

    void aFileRemovedWhileOpenIsMadeAgain()
    {
        Journal j;
        JournalAppender journal(j.folder, 1, j.messages);
        journal.append(sampleAt(QDate(2026, 12, 13), QTime(10, 0)));
        const QString name = j.file("clock1-2026-12.csv");
        // Renamed while the appender still holds it; the next append must notice and start a fresh
        // file with its own header.
        QVERIFY(QFile::rename(name, j.file("moved.csv")));
        const Sample next = sampleAt(QDate(2026, 12, 13), QTime(10, 1));
        journal.append(next);
        QCOMPARE(fileBytes(name), header() + lineOf(next));
        QVERIFY(j.messages.shown.isEmpty());
    }

    // What a journal that cannot be written does: each cause told once, the
    // samples kept, then written in order once writing works again.
    void keepsSamplesWhileTheJournalCannotBeWritten_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("cause");
        // As root, permissions stop nothing; these stop root too.
        QTest::newRow("folder under a file") << int(Outage::FolderUnderAFile) << "Not a directory";
        QTest::newRow("disk full") << int(Outage::DiskFull) << "No space left on device";
        QTest::newRow("read-only folder")
            << int(Outage::ReadOnlyFolder)
            << (::geteuid() == 0 ? "Read-only file system" : "Permission denied");
    }

    void keepsSamplesWhileTheJournalCannotBeWritten()
    {
        QFETCH(int, kind);
        QFETCH(QString, cause);
        // Gives Outage a parent folder "blocked" that it can replace with a file.
        Journal j(QStringLiteral("blocked/journal"));
        const QString december = j.file("clock1-2026-12.csv");
        const QString january = j.file("clock1-2027-01.csv");
        Outage outage(Outage::Kind(kind), j);
        QVERIFY2(outage.begin(december), qPrintable(outage.failure));

        JournalAppender journal(j.folder, 1, j.messages);
        // The outage spans the turn of the month.
        const QList<Sample> samples {sampleAt(QDate(2026, 12, 31), QTime(23, 58)),
                                     sampleAt(QDate(2026, 12, 31), QTime(23, 59)),
                                     sampleAt(QDate(2027, 1, 1), QTime(0, 0))};
        for (const Sample &sample : samples)
            journal.append(sample);
        // Nothing was written, and only one message names the December file, although the samples
        // belong to two files.
        QCOMPARE(journal.waitingCount(), 3);
        QCOMPARE(j.messages.takeAll(),
                 QStringList {QStringLiteral("error: Samples of Clock 1 cannot be written to the "
                                             "journal \"%1\". %2. They are kept and written as "
                                             "soon as that works again.")
                                  .arg(december, cause)});

        // Writable again: the next sample writes all that waited, in order.
        QVERIFY(outage.end());
        const Sample after = sampleAt(QDate(2027, 1, 1), QTime(0, 1));
        journal.append(after);
        QCOMPARE(journal.waitingCount(), 0);
        // The flushed samples are sorted into their own months, each new file starting with a
        // header.
        QCOMPARE(fileBytes(december), header() + lineOf(samples[0]) + lineOf(samples[1]));
        QCOMPARE(fileBytes(january), header() + lineOf(samples[2]) + lineOf(after));
        QVERIFY(j.messages.shown.isEmpty());

        // A new outage of the same cause is told again.
        QVERIFY(QFile::remove(january));
        QVERIFY2(outage.begin(january), qPrintable(outage.failure));
        journal.append(sampleAt(QDate(2027, 1, 1), QTime(0, 2)));
        QCOMPARE(j.messages.takeAll().size(), 1);
        QVERIFY(outage.end());
    }

    void keepsAtMostTheNewestSamplesAndSaysSo()
    {
        // A plain file stands where the "blocked" folder should be, so every append fails until it
        // is removed.
        Journal j(QStringLiteral("blocked/journal"));
        const QString blocked = j.dir.filePath("blocked");
        {
            QFile file(blocked);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        JournalAppender journal(j.folder, 2, j.messages);
        // With room for three, six appends drop minutes 0, 1 and 2 and keep minutes 3, 4 and 5.
        journal.setMaximumWaiting(3);
        QList<Sample> samples;
        for (int minute = 0; minute < 6; ++minute) {
            samples << sampleAt(QDate(2026, 12, 13), QTime(10, minute));
            journal.append(samples.last());
        }
        QCOMPARE(journal.waitingCount(), 3);
        const QStringList shown = j.messages.takeAll();
        // The first message tells the cause; the second is the drop notice, given once for all
        // three dropped samples.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(1),
                 QStringLiteral("error: Samples of Clock 2 have not been written to the journal "
                                "for a year; the oldest are dropped to make room for new ones."));

        QVERIFY(QFile::remove(blocked));
        const Sample after = sampleAt(QDate(2026, 12, 13), QTime(10, 6));
        journal.append(after);
        // The dropped minutes 0 to 2 never reach the file.
        QCOMPARE(fileBytes(j.file("clock2-2026-12.csv")),
                 header() + lineOf(samples[3]) + lineOf(samples[4]) + lineOf(samples[5])
                     + lineOf(after));
    }

    // A process killed at any moment while it appends: every whole line is a
    // sample, and every sample whose append had returned is in the file.
    void survivesBeingKilledWhileAppending()
    {
        Journal j;
        constexpr int Runs = 15;
        // Run n starts at n × 100000 s, so runs never share a second; the last run starts
        // 1,400,000 s (about 16 days) after 1 December, so every sample lands in the December
        // file.
        constexpr long RunSpan = 100000;
        QList<long> lastReported;
        for (int run = 0; run < Runs; ++run) {
            QProcess child;
            child.start(QStringLiteral(JOURNAL_APPEND_CHILD),
                        {j.folder, QString::number(run * RunSpan)});
            QVERIFY(child.waitForStarted());
            // Waiting for output ensures at least one append has returned before the kill.
            QVERIFY(child.waitForReadyRead(5000));
            // A random 5 to 59 ms delay spreads the kills over different points of an append.
            QTest::qWait(QRandomGenerator::global()->bounded(5, 60));
            child.kill();
            QVERIFY(child.waitForFinished());
            // A killed child ends in a crash exit, never a normal one.
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            const QList<QByteArray> reported = child.readAllStandardOutput().split('\n');
            // The last entry is whatever followed the last whole number.
            QVERIFY(reported.size() >= 2);
            // Output "0\n1\n" splits into "0", "1" and "", so the second-to-last entry, 1, is the
            // last reported sample.
            lastReported << reported.at(reported.size() - 2).toLong();
            // Empty standard error means the appender reported no problem during the run.
            QVERIFY(child.readAllStandardError().isEmpty());
        }

        const QByteArray bytes = fileBytes(j.file("clock1-2026-12.csv"));
        QVERIFY(bytes.startsWith(header()));
        const QDateTime start(QDate(2026, 12, 1), QTime(0, 0), QTimeZone(3600));
        QList<long> seconds;
        // Every element but the last is a whole line; the last must be empty because the file ends
        // in a newline.
        const QList<QByteArray> lines = bytes.sliced(header().size()).split('\n');
        for (qsizetype at = 0; at + 1 < lines.size(); ++at) {
            const std::optional<JournalLine> line = JournalLine::parse(lines.at(at));
            QVERIFY2(line, lines.at(at).constData());
            // The time is rebuilt with the offset written in the line; 2026-12-01T00:00:05+01:00
            // gives 5.
            seconds << long(start.secsTo(
                QDateTime(line->date(), line->time(), QTimeZone(line->offsetMinutes() * 60))));
        }
        QVERIFY2(lines.constLast().isEmpty(), "a torn last line");

        // Each run wrote a gapless run of its samples, holding every one it
        // reported and at most the one it was writing besides.
        qsizetype at = 0;
        for (int run = 0; run < Runs; ++run) {
            const long first = run * RunSpan;
            long expected = first;
            // Runs appended one after another, so each run's seconds form one block of the file in
            // order.
            while (at < seconds.size() && seconds.at(at) < first + RunSpan) {
                QCOMPARE(seconds.at(at), expected);
                ++expected;
                ++at;
            }
            // The file may hold one sample more than was reported, when the append returned but
            // the kill came before its number was printed.
            QVERIFY(expected - 1 >= lastReported.at(run));
            QVERIFY(expected - 1 <= lastReported.at(run) + 1);
        }
        // No line lies outside every run's block.
        QCOMPARE(at, seconds.size());
    }
};

QTEST_GUILESS_MAIN(TestJournalAppender)
#include "tst_journalappender.moc"
