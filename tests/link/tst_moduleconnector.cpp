#include "fakeclockmodule.h"
#include "link/moduleconnector.h"
#include "testloopback.h"

#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <unistd.h>

class TestModuleConnector : public QObject
{
    Q_OBJECT

private slots:
    // Reserved names fail without a name server being asked; a name that
    // merely mentions "invalid" is looked up like any other.
    void reservedInvalidNames_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("reserved");
        QTest::newRow("under .invalid") << "clock.invalid" << true;
        QTest::newRow("upper case, root dot") << "CLOCK.Invalid." << true;
        QTest::newRow("the domain itself") << "invalid" << true;
        QTest::newRow("surrounding blanks") << " clock.invalid " << true;
        QTest::newRow("label named invalid") << "invalid.example" << false;
        QTest::newRow("longer top-level label") << "clock.invalidx" << false;
        QTest::newRow("ends in the letters") << "notinvalid" << false;
    }

    void reservedInvalidNames()
    {
        QFETCH(QString, host);
        QFETCH(bool, reserved);
        QCOMPARE(ModuleConnector::isReservedInvalidName(host), reserved);
    }

    // Whatever a start ends in, it is told once, after the call; and an
    // attempt dropped by a new start or a cancel is never told at all, so an
    // error rule cannot run twice for one attempt.
    void outcomes_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("listening");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("accepted") << testLoopback(0, 95).toString() << true << "connected";
        QTest::newRow("refused") << testLoopback(0, 96).toString() << false << "failed";
        QTest::newRow("reserved name") << "module.invalid" << false << "lookupFailed";
    }

    void outcomes()
    {
        QFETCH(QString, host);
        QFETCH(bool, listening);
        QFETCH(QString, outcome);
        FakeClockModule module(testLoopback(0, 95));
        if (listening)
            QVERIFY(module.listen());
        ModuleConnector connector;
        QSignalSpy connected(&connector, &ModuleConnector::connected);
        QSignalSpy failed(&connector, &ModuleConnector::failed);
        QSignalSpy lookupFailed(&connector, &ModuleConnector::lookupFailed);
        const auto told = [&] { return connected.size() + failed.size() + lookupFailed.size(); };

        connector.start(host, 2000);
        connector.cancel();
        connector.start(host, 2000);
        connector.start(host, 2000);
        QCOMPARE(told(), 0);
        QVERIFY(connector.isConnecting() || outcome == "lookupFailed");
        QTRY_COMPARE_WITH_TIMEOUT(told(), 1, 10000);
        QTest::qWait(200);
        QCOMPARE(told(), 1);
        QVERIFY(!connector.isConnecting());
        if (outcome == "connected") {
            ::close(int(connected.at(0).at(0).value<qintptr>()));
            // Dropped attempts reached the module or not; the last one did.
            QVERIFY(module.connectionCount() >= 1);
        } else if (outcome == "failed") {
            QCOMPARE(failed.at(0).at(0).toInt(), ECONNREFUSED);
        } else {
            QCOMPARE(lookupFailed.at(0).at(0).value<QHostInfo::HostInfoError>(),
                     QHostInfo::HostNotFound);
        }

        connector.start(host, 2000);
        connector.cancel();
        QTest::qWait(200);
        QCOMPARE(told(), 1);
    }
};

QTEST_MAIN(TestModuleConnector)
#include "tst_moduleconnector.moc"
