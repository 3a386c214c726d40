/*
 * Checks LogFileActions: New, Open, Save and Save As over two station tables. The Toolbar fixture
 * wires the actions to scripted dialogs, recorded messages, a TimeFormat and two callbacks, one
 * always giving the first grid and the other the grid of the tab in active. Save As and New ask
 * for a name and keep it as lastFileName, which Save then reuses for whichever table is active
 * without asking. Open loads into the active table, picks the log or journal reader by the filter
 * the file was chosen under, and names nothing for Save. Expected bytes come from saving a grid
 * directly with SaveToFile.
 */
#include "log/logfileactions.h"
#include "log/loggrid.h"
#include "recordingmessages.h"
#include "scriptedfiledialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file fails the comparison.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two stations' tables, the tab in front, and the actions over them.
struct Toolbar
{
    // The two grids differ in content and in row count, so saving the wrong one shows.
    Toolbar()
    {
        grids[0].setCells(0, 1, QStringLiteral("station one"));
        grids[0].addRow();
        grids[1].setCells(0, 1, QStringLiteral("station two"));
    }

    // What a save of that station's table writes.
    QByteArray savedBytes(int station)
    {
        // Removed again afterwards, so files() lists only what the actions wrote.
        const QString path = dir.filePath(QStringLiteral("expected.log"));
        grids[station - 1].SaveToFile(path);
        const QByteArray bytes = fileBytes(path);
        QFile::remove(path);
        return bytes;
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files); }

    QTemporaryDir dir;
    LogGrid grids[2];
    // Counted from 1, like the station numbers; the second callback indexes active - 1.
    int active = 1;
    ScriptedFileDialogs dialogs;
    RecordingMessages messages;
    // The first callback gives station one whatever the tab, as New needs; the second gives the
    // table in front.
    LogFileActions actions {dialogs, messages,
                            TimeFormat(QStringLiteral("%H:%M:%S"), QStringLiteral("%d/%m/%Y")),
                            [this] { return &grids[0]; }, [this] { return &grids[active - 1]; }};
};

} // namespace

class TestLogFileActions : public QObject
{
    Q_OBJECT

private slots:
    // With no name yet, Save tries to create a file with an empty name, fails with an error and
    // opens no dialog.
    void saveBeforeAnyNameFailsAndWritesNothing()
    {
        Toolbar t;
        t.actions.saveLog();
        QCOMPARE(t.messages.shown,
                 QStringList {"error: Cannot create file \"\". No such file or directory."});
        QVERIFY(t.dialogs.requests.isEmpty());
        QVERIFY(t.files().isEmpty());
    }

    void saveAsNamesTheFileThatSaveRewrites()
    {
        Toolbar t;
        const QString name = t.path(QStringLiteral("shared.log"));
        t.dialogs.answers = {name};
        t.actions.saveLogAs();
        QCOMPARE(fileBytes(name), t.savedBytes(1));

        // Save on the other tab writes that table into the same file, asking nothing.
        t.active = 2;
        t.actions.saveLog();
        QCOMPARE(fileBytes(name), t.savedBytes(2));
        QCOMPARE(t.dialogs.requests.size(), 1);
        QVERIFY(t.messages.shown.isEmpty());

        // The dialog offers the last name next time.
        t.actions.saveLogAs();
        // The second request offers the name chosen the first time.
        QCOMPARE(t.dialogs.requests.at(1).fileName, name);
        QCOMPARE(t.dialogs.requests.at(1).filters, QStringList {"Log files(*.log)"});
        QVERIFY(t.dialogs.requests.at(1).confirmOverwrite);
        QCOMPARE(t.actions.lastFileName(), name);
    }

    void newSavesStationOneWhateverTheTab()
    {
        Toolbar t;
        t.active = 2;
        const QString name = t.path(QStringLiteral("new.log"));
        t.dialogs.answers = {name};
        // Station one is saved even though tab two is in front.
        t.actions.newLog();
        QCOMPARE(fileBytes(name), t.savedBytes(1));
        // New's name is the save dialog's too.
        t.actions.saveLog();
        QCOMPARE(fileBytes(name), t.savedBytes(2));
    }

    void cancelledDialogsDoNothing()
    {
        Toolbar t;
        t.dialogs.answers = {t.path(QStringLiteral("first.log"))};
        t.actions.saveLogAs();
        // Each nullopt cancels one of the next three dialogs in turn.
        t.dialogs.answers = {std::nullopt, std::nullopt, std::nullopt};
        t.actions.newLog();
        t.actions.saveLogAs();
        t.actions.openLog();
        // Cancelling neither replaces the name nor writes or loads anything.
        QCOMPARE(t.actions.lastFileName(), t.path(QStringLiteral("first.log")));
        QCOMPARE(t.files(), QStringList {"first.log"});
        QVERIFY(t.messages.shown.isEmpty());
        QCOMPARE(t.grids[0].cell(0, 1), QStringLiteral("station one"));
    }

    void openLoadsIntoTheActiveTable()
    {
        Toolbar t;
        const QString name = t.path(QStringLiteral("two.log"));
        // Saved and then changed, so after the open the cell shows what the file held.
        t.grids[1].SaveToFile(name);
        t.grids[1].setCells(0, 1, QStringLiteral("changed since"));
        t.dialogs.answers = {name};
        t.active = 2;
        t.actions.openLog();
        QCOMPARE(t.grids[1].cell(0, 1), QStringLiteral("station two"));
        QCOMPARE(t.grids[0].cell(0, 1), QStringLiteral("station one"));
        // Opening names nothing for Save.
        QCOMPARE(t.actions.lastFileName(), QString());

        const FileDialogRequest &request = t.dialogs.requests.constFirst();
        // The filter texts are compared verbatim; the third one selects the journal reader.
        QCOMPARE(
            request.filters,
            (QStringList {"Log files (*.log)", "Excell files (*.xls)", "Sample journal (*.csv)"}));
        // Unlike export, Open does not require an existing folder.
        QVERIFY(!request.existingFolder);
    }

    // The filter the file is picked under decides how it is read.
    void openReadsAJournalPickedUnderItsFilter()
    {
        Toolbar t;
        const QString journal = t.path(QStringLiteral("clock1-2026-12.csv"));
        {
            QFile file(journal);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The second sample line is torn and closed with a quote, so it is skipped and two
            // samples remain.
            file.write("time,temperature,humidity\n"
                       "2026-12-13T10:00:00+01:00,21.5,44\n"
                       "2026-12-13T10:01:00+01:00,21.6,4\"\n"
                       "2026-12-13T10:02:00+01:00,21.7,45\n");
        }
        t.active = 2;
        t.dialogs.answers = {journal};
        // The filter reported along with the pick, which makes Open use the journal reader.
        t.dialogs.openFilters = {QStringLiteral("Sample journal (*.csv)")};
        t.actions.openLog();
        // Two samples, plus the title row and the empty row.
        QCOMPARE(t.grids[1].gridRowCount(), 4);
        QCOMPARE(t.grids[1].cell(0, 1), QStringLiteral("13.12.2026"));
        QCOMPARE(t.grids[1].cell(1, 2), QStringLiteral("10:02:00"));
        QCOMPARE(t.grids[1].cell(2, 2), QStringLiteral("21,7"));
        QCOMPARE(t.grids[1].cell(3, 2), QStringLiteral("45"));
        QCOMPARE(t.grids[0].cell(0, 1), QStringLiteral("station one"));
        // takeAll empties the record, so the isEmpty check below sees only the second open.
        QCOMPARE(t.messages.takeAll(),
                 QStringList {QStringLiteral("message: 1 line of \"%1\" is not a sample and was "
                                             "skipped.")
                                  .arg(journal)});

        // Under the log filter the same file goes through the log reader,
        // which takes its header for the size line: no number, size 1 x 1.
        t.dialogs.answers = {journal};
        t.actions.openLog();
        QCOMPARE(t.grids[1].gridRowCount(), 1);
        QCOMPARE(t.grids[1].ColCount(), 1);
        QVERIFY(t.messages.shown.isEmpty());
    }

    void openOfAMissingFileLeavesTheTable()
    {
        Toolbar t;
        const QString name = t.path(QStringLiteral("missing.log"));
        t.dialogs.answers = {name};
        t.actions.openLog();
        QCOMPARE(t.messages.shown,
                 QStringList {
                     QStringLiteral("error: Cannot open file \"%1\". No such file or directory.")
                         .arg(name)});
        QCOMPARE(t.grids[0].cell(0, 1), QStringLiteral("station one"));
        // Title row, the station one row and the row Toolbar added.
        QCOMPARE(t.grids[0].gridRowCount(), 3);
    }
};

QTEST_GUILESS_MAIN(TestLogFileActions)
#include "tst_logfileactions.moc"
