#include "serialline.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestSerialLine : public QObject
{
    Q_OBJECT

private slots:
    // A serial port opened at the link reaches the module: the frame written
    // twice, as the program writes it, is read twice, field for field.
    void readsTheNetworkSettings()
    {
        QTemporaryDir directory;
        const QString link = directory.filePath(QStringLiteral("ttyModule"));
        QString device;
        {
            SerialLine line(link);
            QStringList lines;
            connect(&line, &SerialLine::line, this, [&lines](const QString &l) { lines << l; });
            QString error;
            QVERIFY2(line.open(error), qPrintable(error));
            device = line.devicePath();
            QCOMPARE(QFileInfo(link).symLinkTarget(), device);

            QSerialPort port(link);
            port.setBaudRate(9600);
            QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
            const QByteArray frame = "#Home|Orvane|caf\xe9 au lait\r";
            port.write(frame + frame);
            QVERIFY(port.waitForBytesWritten(2000));
            port.close();
            const QString said = QStringLiteral("network settings: SSID \"Home\", device ID "
                                                "\"Orvane\", pass phrase \"café au lait\"");
            QTRY_COMPARE(lines.filter(said).size(), 2);
            QCOMPARE(lines.filter(QStringLiteral("skipped")).size(), 0);

            // The port can be opened again: the module stays there between uses.
            QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
            port.write("noise#|Orvane|\r");
            QVERIFY(port.waitForBytesWritten(2000));
            QTRY_COMPARE(lines.filter(QStringLiteral("SSID \"\"")).size(), 1);
            QCOMPARE(lines.filter(QStringLiteral("skipped 5 byte(s): \"noise\"")).size(), 1);
        }
        // Gone with the module.
        QVERIFY(!QFileInfo(link).isSymLink());
    }

    // What is already at the path is not the module's to replace, except a
    // link into /dev/pts an earlier run left behind.
    void leavesOtherFilesAlone()
    {
        QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("taken"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("mine");
        file.close();
        {
            SerialLine line(path);
            QString error;
            QVERIFY(!line.open(error));
            QVERIFY2(error.contains(QStringLiteral("already exists")), qPrintable(error));
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("mine"));

        const QString stale = directory.filePath(QStringLiteral("stale"));
        QVERIFY(QFile::link(QStringLiteral("/dev/pts/999999"), stale));
        SerialLine line(stale);
        QString error;
        QVERIFY2(line.open(error), qPrintable(error));
        QCOMPARE(QFileInfo(stale).symLinkTarget(), line.devicePath());
    }
};

QTEST_GUILESS_MAIN(TestSerialLine)
#include "tst_serialline.moc"
