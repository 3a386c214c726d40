#include "log/logexportaction.h"
#include "log/loggrid.h"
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
    void asksForAnExcelFileName()
    {
        ScriptedFileDialogs dialogs;
        RecordingMessages messages;
        LogExportAction action(dialogs, messages, nullptr);
        LogGrid grid;

        action.exportTable(grid);

        QCOMPARE(dialogs.requests.size(), 1);
        const FileDialogRequest &request = dialogs.requests.first();
        QCOMPARE(request.filters.value(0), QStringLiteral("Excel files(*.xls)"));
        QVERIFY(request.filters.value(1).contains(QLatin1String("(*.xlsx)")));
        QCOMPARE(request.defaultSuffix, QStringLiteral("xls"));
        QVERIFY(request.confirmOverwrite);
    }

    void writesOrReportsAndAlwaysRestoresTheCursor_data()
    {
        QTest::addColumn<QString>("answer"); // relative to a fresh folder; "<cancel>" for Cancel
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("written") << "log.xls" << QStringList() << QStringList {"log.xls"};
        QTest::newRow("cancelled") << "<cancel>" << QStringList() << QStringList();
        QTest::newRow("folder gone")
            << "gone/log.xls"
            << QStringList {"error: Cannot create file \"<dir>/gone/log.xls\". "
                            "No such file or directory."}
            << QStringList();
    }
    void writesOrReportsAndAlwaysRestoresTheCursor()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, files);
        QTemporaryDir directory;
        ScriptedFileDialogs dialogs;
        if (answer != QLatin1String("<cancel>"))
            dialogs.answers << directory.filePath(answer);
        RecordingMessages messages;
        LogExportAction action(dialogs, messages, nullptr);
        LogGrid grid;
        grid.setCells(2, 1, QStringLiteral("21,5"));

        action.exportTable(grid);

        QCOMPARE(messages.shown.replaceInStrings(directory.path(), QStringLiteral("<dir>")), shown);
        QCOMPARE(QDir(directory.path()).entryList(QDir::Files | QDir::Hidden), files);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }
};

QTEST_MAIN(TestLogExportAction)
#include "tst_logexportaction.moc"
