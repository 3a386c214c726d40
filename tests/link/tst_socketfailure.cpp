/*
 * Checks the functions in socketfailure.h, which turn a Qt socket error, a connect errno or a host
 * lookup error into a SocketFailure. A SocketFailure holds a Windows Sockets code and its report
 * text. socketFailureFor also takes whether the link was already up. Before that, most of the
 * listed errors give a short "Asynchronous socket error" report; after it, the report is the full
 * message naming the call that failed. A close by the peer yields no failure. The last two tests
 * use FakeClockModule to cause real errors and pass what Qt reports through the same mapping.
 */
#include "fakeclockmodule.h"
#include "link/socketfailure.h"
#include "testloopback.h"

#include <QMetaEnum>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <cerrno>

using Error = QAbstractSocket::SocketError;

class TestSocketFailure : public QObject
{
    Q_OBJECT

private slots:
    void mapping_data()
    {
        QTest::addColumn<Error>("error");
        QTest::addColumn<bool>("linkWasUp");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("report");

        // Before the link is up, ConnectionRefusedError maps to 10061 with the short report. A
        // failed name lookup gets the full message on the lookup call instead.
        QTest::newRow("refused") << Error::ConnectionRefusedError << false << 10061
                                 << "Asynchronous socket error 10061";
        QTest::newRow("timed out")
            << Error::SocketTimeoutError << false << 10060 << "Asynchronous socket error 10060";
        QTest::newRow("host not found")
            << Error::HostNotFoundError << false << 11001
            << "Windows socket error: No such host is known (11001), on API 'ASync Lookup'";
        QTest::newRow("unreachable")
            << Error::NetworkError << false << 10065 << "Asynchronous socket error 10065";
        QTest::newRow("access") << Error::SocketAccessError << false << 10013
                                << "Asynchronous socket error 10013";
        QTest::newRow("resources")
            << Error::SocketResourceError << false << 10055 << "Asynchronous socket error 10055";
        // Once the link was up, the same Qt error can map to a different code, and the report
        // names the call: NetworkError gives 10053 on recv here, where it gave 10065 before the
        // link.
        QTest::newRow("link up, network failure")
            << Error::NetworkError << true << 10053
            << "Windows socket error: An established connection was aborted by the software in "
               "your host machine (10053), on API 'recv'";
        // Running out of buffers on a link that is up is reported on 'send', and timing out on
        // 'recv'.
        QTest::newRow("link up, out of buffers")
            << Error::SocketResourceError << true << 10055
            << "Windows socket error: An operation on a socket could not be performed because the "
               "system lacked sufficient buffer space or because a queue was full (10055), on API "
               "'send'";
        QTest::newRow("link up, timed out")
            << Error::SocketTimeoutError << true << 10060
            << "Windows socket error: A connection attempt failed because the connected party did "
               "not properly respond after a period of time, or established connection failed "
               "because connected host has failed to respond (10060), on API 'recv'";
    }

    void mapping()
    {
        QFETCH(Error, error);
        QFETCH(bool, linkWasUp);
        // The result tests as false when there is nothing to report; otherwise it is dereferenced
        // for the code and report.
        const auto failure = socketFailureFor(error, linkWasUp);
        QVERIFY(failure);
        QTEST(failure->code, "code");
        QTEST(failure->report, "report");
    }

    void orderlyCloseIsNoFailure()
    {
        // A close by the peer gives no failure whether or not the link was up.
        QVERIFY(!socketFailureFor(Error::RemoteHostClosedError, true));
        QVERIFY(!socketFailureFor(Error::RemoteHostClosedError, false));
    }

    // Every error Qt can report gets a code and a finished report.
    void everyErrorIsCovered()
    {
        // Every enumerator of QAbstractSocket::SocketError is walked through QMetaEnum, so none
        // can be left out of the mapping unnoticed.
        const QMetaEnum errors = QMetaEnum::fromType<Error>();
        for (int index = 0; index < errors.keyCount(); ++index) {
            const auto error = Error(errors.value(index));
            if (error == Error::RemoteHostClosedError)
                continue;
            for (const bool up : {false, true}) {
                const auto failure = socketFailureFor(error, up);
                QVERIFY2(failure, errors.key(index));
                QVERIFY2(failure->code != 0, errors.key(index));
                // For both link states, the report must carry the code's digits and must not fall
                // back to "Unknown error" text.
                QVERIFY2(failure->report.contains(QString::number(failure->code)),
                         errors.key(index));
                QVERIFY2(!failure->report.contains(QLatin1String("Unknown error")),
                         errors.key(index));
            }
        }
    }

    void ownFailures()
    {
        const SocketFailure timeout = connectTimeoutFailure();
        // The two failures raised without a Qt error: the connect timeout uses 10060 with the
        // short report, and a missing address uses 1110.
        QCOMPARE(timeout.code, 10060);
        QCOMPARE(timeout.report, QStringLiteral("Asynchronous socket error 10060"));

        const SocketFailure noAddress = noAddressFailure();
        QCOMPARE(noAddress.code, 1110);
        QCOMPARE(noAddress.report, QStringLiteral("No address specified"));
    }

    void connectFailures_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("code");
        // connectFailureFor maps an errno from a connect attempt to a Windows Sockets code with
        // the short report. An errno outside these, such as EIO, gives 10050.
        QTest::newRow("refused") << int(ECONNREFUSED) << 10061;
        QTest::newRow("timed out") << int(ETIMEDOUT) << 10060;
        QTest::newRow("reset while connecting") << int(ECONNRESET) << 10054;
        QTest::newRow("network unreachable") << int(ENETUNREACH) << 10051;
        QTest::newRow("host unreachable") << int(EHOSTUNREACH) << 10065;
        QTest::newRow("anything else") << int(EIO) << 10050;
    }

    void connectFailures()
    {
        QFETCH(int, error);
        QFETCH(int, code);
        const SocketFailure failure = connectFailureFor(error);
        QCOMPARE(failure.code, code);
        QCOMPARE(failure.report, QStringLiteral("Asynchronous socket error %1").arg(code));
    }

    void resetOfALinkThatWasUp()
    {
        const QString text = QStringLiteral(
            "Windows socket error: An existing connection was forcibly closed by the remote host "
            "(10054), on API '%1'");
        // A reset always gives 10054. The argument only picks whether the report names recv
        // (false) or send (true).
        QCOMPARE(connectionResetFailure(false).code, 10054);
        QCOMPARE(connectionResetFailure(false).report, text.arg("recv"));
        QCOMPARE(connectionResetFailure(true).report, text.arg("send"));
    }

    void lookupFailures()
    {
        // NoError gives no failure. HostNotFound maps to 11001, and UnknownError is reported as
        // the temporary lookup error 11002.
        QVERIFY(!hostLookupFailureFor(QHostInfo::NoError));
        QCOMPARE(hostLookupFailureFor(QHostInfo::HostNotFound)->code, 11001);
        const auto temporary = hostLookupFailureFor(QHostInfo::UnknownError);
        QCOMPARE(temporary->code, 11002);
        QCOMPARE(temporary->report,
                 QStringLiteral("Windows socket error: This is usually a temporary error during "
                                "hostname resolution and means that the local server did not "
                                "receive a response from an authoritative server (11002), on API "
                                "'ASync Lookup'"));
    }

    // What Qt really reports for the two cases a station meets most.
    void refusedAttemptIsSilentCode()
    {
        FakeClockModule module(testLoopback(0, 201));
        QVERIFY(module.listen());
        // Since the module refuses, the socket's error is exactly what Qt reports for a refused
        // attempt, and it must map to 10061.
        module.refuse();

        QTcpSocket socket;
        QSignalSpy errors(&socket, &QAbstractSocket::errorOccurred);
        socket.connectToHost(module.address(), 2000);
        QTRY_COMPARE(errors.size(), 1);
        const auto failure = socketFailureFor(socket.error(), false);
        QVERIFY(failure);
        QCOMPARE(failure->code, 10061);
    }

    void moduleClosingTheLinkIsNoFailure()
    {
        FakeClockModule module(testLoopback(0, 202));
        QVERIFY(module.listen());

        QTcpSocket socket;
        QSignalSpy errors(&socket, &QAbstractSocket::errorOccurred);
        QSignalSpy disconnected(&socket, &QAbstractSocket::disconnected);
        socket.connectToHost(module.address(), 2000);
        QVERIFY(module.waitForConnection());
        // The module accepting is not enough; the client socket must also reach ConnectedState
        // before the link is closed.
        QTRY_COMPARE(socket.state(), QAbstractSocket::ConnectedState);

        module.closeLink();
        QTRY_COMPARE(disconnected.size(), 1);
        // Qt reports the orderly close as exactly one RemoteHostClosedError alongside
        // disconnected, and that error must map to no failure.
        QCOMPARE(errors.size(), 1);
        QCOMPARE(socket.error(), Error::RemoteHostClosedError);
        QVERIFY(!socketFailureFor(socket.error(), true));
    }
};

QTEST_GUILESS_MAIN(TestSocketFailure)
#include "tst_socketfailure.moc"
