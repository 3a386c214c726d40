/*
 * Checks LogExportAction::exportTable, which asks the file dialogs for a workbook name and then
 * writes the grid there or reports why it could not. ScriptedFileDialogs records each request,
 * answers from a list and records each pick it refuses, while RecordingMessages collects what the
 * action shows. The data table lists picks in a folder holding a read-only workbook and a
 * subfolder, together with the refusals, messages and files each must produce. Every case also
 * checks that the read-only workbook keeps its bytes and that no override cursor is left.
 */
#include "log/logexportaction.h"
#include "log/loggrid.h"
#include "readonlyfile.h"
#include "recordingmessages.h"
#include "scriptedfiledialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestLogExportAction : public QObject
{
    Q_OBJECT

private slots:
    // No answer is scripted, so the dialog is cancelled and only the request it received is
    // checked.
    void asksForAnExcelFileName()
    {
        ScriptedFileDialogs dialogs;
        RecordingMessages messages;
        LogExportAction action(dialogs, messages, nullptr);
        LogGrid grid;

        action.exportTable(grid);

        QCOMPARE(dialogs.requests.size(), 1);
        const FileDialogRequest &request = dialogs.requests.first();
        // The .xls filter comes first with xls as the default suffix; .xlsx is offered second.
        QCOMPARE(request.filters.value(0), QStringLiteral("Excel files(*.xls)"));
        QVERIFY(request.filters.value(1).contains(QLatin1String("(*.xlsx)")));
        QCOMPARE(request.defaultSuffix, QStringLiteral("xls"));
        // The dialog must confirm overwriting, require an existing folder and refuse read-only
        // files; the data rows rely on the last two.
        QVERIFY(request.confirmOverwrite);
        QVERIFY(request.existingFolder);
        QVERIFY(request.refuseReadOnly);
    }

    // Names picked in turn in a folder holding the read-only workbook
    // "ro.xls" and the folder "sub"; the dialog refuses what it must and
    // the user picks again or cancels.
    void writesOrReportsAndAlwaysRestoresTheCursor_data()
    {
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("files");

        const QStringList untouched {"ro.xls"};
        QTest::newRow("written") << QStringList {"log.xls"} << QStringList() << QStringList()
                                 << QStringList {"log.xls", "ro.xls"};
        QTest::newRow("cancelled") << QStringList() << QStringList() << QStringList() << untouched;
        // "gone" does not exist, so the dialog refuses the first pick and accepts the second.
        QTest::newRow("missing folder refused, then a name taken")
            << QStringList {"gone/log.xls", "log.xls"}
            << QStringList {"The folder of \"log.xls\" does not exist."} << QStringList()
            << QStringList {"log.xls", "ro.xls"};
        QTest::newRow("read-only workbook refused, then cancelled")
            << QStringList {"ro.xls"}
            << QStringList {"\"ro.xls\" is read-only. Choose another name."} << QStringList()
            << untouched;
        // The dialog does not refuse a folder, so the write itself fails and its error is shown.
        QTest::newRow("a folder")
            << QStringList {"sub"} << QStringList()
            << QStringList {"error: Cannot create file \"<dir>/sub\". Is a directory."}
            << untouched;
    }
    void writesOrReportsAndAlwaysRestoresTheCursor()
    {
        QFETCH(QStringList, picked);
        QFETCH(QStringList, refused);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, files);
        QTemporaryDir directory;
        QVERIFY(QDir(directory.path()).mkdir(QStringLiteral("sub")));
        const QString readOnlyPath = directory.filePath(QStringLiteral("ro.xls"));
        {
            QFile workbook(readOnlyPath);
            QVERIFY(workbook.open(QIODevice::WriteOnly));
            workbook.write("kept");
        }
        // When the file cannot be made read-only the case is skipped, since the refusal rows
        // depend on it.
        const ReadOnlyFile readOnly(readOnlyPath);
        if (!readOnly.failure().isEmpty())
            QSKIP(qPrintable(readOnly.failure()));
        ScriptedFileDialogs dialogs;
        for (const QString &name : picked)
            dialogs.answers << directory.filePath(name);
        RecordingMessages messages;
        LogExportAction action(dialogs, messages, nullptr);
        LogGrid grid;
        // One filled cell gives the written workbook some content.
        grid.setCells(2, 1, QStringLiteral("21,5"));

        action.exportTable(grid);

        QCOMPARE(dialogs.refusals, refused);
        // The temporary path is replaced by <dir> so the expected messages stay fixed.
        QCOMPARE(messages.shown.replaceInStrings(directory.path(), QStringLiteral("<dir>")), shown);
        // Hidden files are listed too, so a stray temporary file would make the comparison fail.
        QCOMPARE(QDir(directory.path()).entryList(QDir::Files | QDir::Hidden), files);
        QFile workbook(readOnlyPath);
        QVERIFY(workbook.open(QIODevice::ReadOnly));
        QCOMPARE(workbook.readAll(), QByteArray("kept"));
        // The cursor must be restored on every path, the error path included.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }
};

QTEST_MAIN(TestLogExportAction)
#include "tst_logexportaction.moc"
