/*
 * Checks FakeClockModule, a TCP listener on a loopback address that records what clients send and
 * can send back. A test builds it on a testLoopback address and calls listen. It then connects a
 * QTcpSocket to port 2000 and waits through the module's own helpers: waitForConnection,
 * waitForReceived on a running byte total, and received or receivedChunks for the bytes so far.
 * send goes to the latest connection, closeLink drops it, and refuse turns new connections away
 * until listen is called again.
 */
#include "fakeclockmodule.h"
#include "testloopback.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

// The fake module is what the station tests trust to tell what went over
// the wire, so it gets a check of its own.
class TestFakeClockModule : public QObject
{
    Q_OBJECT

private slots:
    void bothWaysThenClose()
    {
        FakeClockModule module(testLoopback(0, 203));
        QVERIFY(module.listen());
        QSignalSpy arrivals(&module, &FakeClockModule::bytesReceived);

        QTcpSocket client;
        client.connectToHost(module.address(), 2000);
        QVERIFY(client.waitForConnected(5000));
        QVERIFY(module.waitForConnection());
        QCOMPARE(module.connectionCount(), 1);
        QVERIFY(module.hasLink());

        client.write("8|");
        // waitForReceived takes the running total of bytes received, not the size of the latest
        // write: 2 after the first write, 5 after the second.
        QVERIFY(module.waitForReceived(2));
        client.write("8|\x80");
        QVERIFY(module.waitForReceived(5));
        QCOMPARE(module.received(), QByteArray("8|8|\x80"));
        // receivedChunks keeps one entry per arrival, matching the two bytesReceived signals,
        // while received joins them into one array.
        QCOMPARE(module.receivedChunks(), (QList<QByteArray> {"8|", "8|\x80"}));
        QCOMPARE(arrivals.size(), 2);

        module.send("23.4 56");
        // QTRY_COMPARE runs the event loop until the seven bytes reach the client or its timeout
        // passes.
        QTRY_COMPARE(client.bytesAvailable(), 7);
        QCOMPARE(client.readAll(), QByteArray("23.4 56"));

        QSignalSpy disconnected(&client, &QAbstractSocket::disconnected);
        module.closeLink();
        QVERIFY(!module.hasLink());
        QTRY_COMPARE(disconnected.size(), 1);

        // The recorded bytes outlive closeLink; only clearReceived empties both views.
        module.clearReceived();
        QVERIFY(module.received().isEmpty());
        QVERIFY(module.receivedChunks().isEmpty());
    }

    void bytesFromEveryConnectionAreKept()
    {
        FakeClockModule module(testLoopback(0, 204));
        QVERIFY(module.listen());

        QTcpSocket first;
        first.connectToHost(module.address(), 2000);
        QVERIFY(first.waitForConnected(5000));
        first.write("one");
        QVERIFY(module.waitForReceived(3));

        QTcpSocket second;
        second.connectToHost(module.address(), 2000);
        // Waits until two connections in total have been accepted.
        QVERIFY(module.waitForConnection(2));
        second.write("two");
        QVERIFY(module.waitForReceived(6));
        QCOMPARE(module.received(), QByteArray("onetwo"));

        // The latest connection is the current one.
        module.send("x");
        QTRY_COMPARE(second.bytesAvailable(), 1);
        QCOMPARE(first.bytesAvailable(), 0);
    }

    void refuseStopsNewConnections()
    {
        FakeClockModule module(testLoopback(0, 205));
        QVERIFY(module.listen());
        // After refuse, the next attempt ends in a connection refused error and is not counted.
        module.refuse();

        QTcpSocket client;
        QSignalSpy errors(&client, &QAbstractSocket::errorOccurred);
        client.connectToHost(module.address(), 2000);
        QTRY_COMPARE(errors.size(), 1);
        QCOMPARE(client.error(), QAbstractSocket::ConnectionRefusedError);
        QCOMPARE(module.connectionCount(), 0);
        // A 200 ms wait for the first connection must time out.
        QVERIFY(!module.waitForConnection(1, 200));

        // It can take connections again afterwards.
        QVERIFY(module.listen());
        client.connectToHost(module.address(), 2000);
        QVERIFY(module.waitForConnection());
    }

    void onlyLoopback()
    {
        // A wildcard address is rejected with this exact warning; ignoreMessage both silences it
        // and makes the test fail if it never appears.
        QTest::ignoreMessage(QtWarningMsg,
                             "FakeClockModule only listens on loopback, not on 0.0.0.0");
        FakeClockModule module {QHostAddress(QHostAddress::AnyIPv4)};
        QVERIFY(!module.listen());
    }

    void sendWithoutLinkDoesNothing()
    {
        FakeClockModule module(testLoopback(0, 206));
        QVERIFY(module.listen());
        QVERIFY(!module.hasLink());
        // send and closeLink with no connection must return without effect and without adding a
        // connection.
        module.send("ignored");
        module.closeLink();
        QCOMPARE(module.connectionCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestFakeClockModule)
#include "tst_fakeclockmodule.moc"
