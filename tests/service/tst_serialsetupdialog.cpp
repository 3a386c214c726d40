/*
 * Checks that SerialSetupDialog::inPortOrder sorts port names as people read them. Runs of digits
 * compare by their value, even past the range of any integer type, and other text compares by
 * name. A name that is a prefix of another comes first, and names whose numbers differ only in
 * leading zeros are both kept.
 */
#include "service/serialsetupdialog.h"

#include <QTest>

class TestSerialSetupDialog : public QObject
{
    Q_OBJECT

private slots:
    void portsInTheOrderPeopleReadThem_data()
    {
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QStringList>("listed");

        QTest::newRow("numbers by value") << QStringList {"ttyS10", "ttyS2", "ttyS1", "ttyS0"}
                                          << QStringList {"ttyS0", "ttyS1", "ttyS2", "ttyS10"};
        QTest::newRow("kinds by name, then numbers")
            << QStringList {"ttyUSB10", "ttyS3", "ttyUSB9", "ttyACM0"}
            << QStringList {"ttyACM0", "ttyS3", "ttyUSB9", "ttyUSB10"};
        QTest::newRow("a name that is a prefix comes first")
            << QStringList {"ttyS1x", "ttyS1", "tty"} << QStringList {"tty", "ttyS1", "ttyS1x"};
        // Both spellings of the value 2 stay in the list, with "ttyS02" ahead of "ttyS2" and both
        // before "ttyS10".
        QTest::newRow("leading zeros: same value, both kept")
            << QStringList {"ttyS02", "ttyS10", "ttyS2"}
            << QStringList {"ttyS02", "ttyS2", "ttyS10"};
        // A 21-digit number must sort after a 20-digit one, so digit runs cannot be compared by
        // converting them to an integer.
        QTest::newRow("numbers longer than any integer")
            << QStringList {"p123456789012345678901", "p99999999999999999999"}
            << QStringList {"p99999999999999999999", "p123456789012345678901"};
        QTest::newRow("none") << QStringList {} << QStringList {};
    }

    void portsInTheOrderPeopleReadThem()
    {
        QFETCH(QStringList, found);
        QFETCH(QStringList, listed);
        QCOMPARE(SerialSetupDialog::inPortOrder(found), listed);
    }
};

// QTEST_MAIN rather than the GUI-less form, because the class under test is a dialog.
QTEST_MAIN(TestSerialSetupDialog)
#include "tst_serialsetupdialog.moc"
