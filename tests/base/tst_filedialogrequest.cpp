/*
 * Checks the text FileDialogRequest::refusalOf returns for a picked name, row by row over the two
 * request flags existingFolder and refuseReadOnly. An empty text means the name is accepted.
 */
#include "base/filedialogs.h"
#include "readonlyfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestFileDialogRequest : public QObject
{
    Q_OBJECT

private slots:
    // What a dialog refuses, by the name picked and what the request asks.
    void refusals_data()
    {
        QTest::addColumn<QString>("name"); // in a fresh folder holding "kept.log" and "ro.log"
        QTest::addColumn<bool>("existingFolder");
        QTest::addColumn<bool>("refuseReadOnly");
        QTest::addColumn<QString>("refusal");

        const QString noFolder = QStringLiteral("The folder of \"new.log\" does not exist.");
        const QString readOnly = QStringLiteral("\"ro.log\" is read-only. Choose another name.");
        QTest::newRow("new name") << "new.log" << true << true << "";
        QTest::newRow("writable file") << "kept.log" << true << true << "";
        // A missing folder is refused only when existingFolder is set, whatever refuseReadOnly
        // says; the text names the file, not the missing folder.
        QTest::newRow("missing folder") << "gone/new.log" << true << true << noFolder;
        QTest::newRow("missing folder asked of no one") << "gone/new.log" << false << true << "";
        // Two missing levels give the same refusal, naming only "new.log".
        QTest::newRow("missing folders") << "gone/deeper/new.log" << true << false << noFolder;
        // A read-only file is refused only when refuseReadOnly is set.
        QTest::newRow("read-only file") << "ro.log" << true << true << readOnly;
        QTest::newRow("read-only file, folder rule only") << "ro.log" << true << false << "";
        QTest::newRow("read-only file asked of no one") << "ro.log" << false << false << "";
    }

    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(bool, existingFolder);
        QFETCH(bool, refuseReadOnly);
        QFETCH(QString, refusal);

        QTemporaryDir dir;
        // Each file is created empty; its QFile closes it on going out of scope at the end of the
        // iteration.
        for (const char *file : {"kept.log", "ro.log"}) {
            QFile kept(dir.filePath(QLatin1String(file)));
            QVERIFY(kept.open(QIODevice::WriteOnly));
        }
        const ReadOnlyFile readOnly(dir.filePath(QStringLiteral("ro.log")));
        // Where ro.log could not be made read-only, the row is skipped with ReadOnlyFile's reason.
        if (!readOnly.failure().isEmpty())
            QSKIP(qPrintable(readOnly.failure()));

        FileDialogRequest request;
        request.existingFolder = existingFolder;
        request.refuseReadOnly = refuseReadOnly;
        QCOMPARE(request.refusalOf(dir.filePath(name)), refusal);
    }
};

QTEST_GUILESS_MAIN(TestFileDialogRequest)
#include "tst_filedialogrequest.moc"
