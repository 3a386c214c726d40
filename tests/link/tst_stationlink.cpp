#include "base/errordisplay.h"
#include "fakeclockmodule.h"
#include "link/stationlink.h"
#include "recordingmessages.h"
#include "testloopback.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;
using State = StationLink::State;

namespace {

// Each case runs its module on an address of its own.
QHostAddress moduleAddress(int n)
{
    return testLoopback(20, n);
}

// A link whose failures are waited out for no time at all, unless a case
// asks for the real pause.
struct LinkFixture
{
    explicit LinkFixture(std::chrono::milliseconds pause = 0ms)
    {
        link.setFailurePause(pause);
        QObject::connect(&link, &StationLink::stateChanged, &link,
                         [this](State state) { states << state; });
    }

    // Aims the link at a listening module and connects.
    void connectTo(FakeClockModule &module)
    {
        QVERIFY(module.listen());
        link.setHost(module.address().toString());
        link.open();
        QCOMPARE(link.state(), State::Trying);
        QTRY_COMPARE(link.state(), State::Connected);
        QVERIFY(link.socketUp());
    }

    RecordingMessages messages;
    StationLink link {messages};
    QList<State> states;
};

} // namespace

Q_DECLARE_METATYPE(FakeClockModule::OnAccept)

class TestStationLink : public QObject
{
    Q_OBJECT

private slots:
    void connectsAndCloses()
    {
        LinkFixture f;
        FakeClockModule module(moduleAddress(1));
        f.connectTo(module);
        QCOMPARE(f.states, (QList<State> {State::Trying, State::Connected}));

        f.link.sendTwice("8|");
        QVERIFY(module.waitForReceived(4));
        QCOMPARE(module.received(), QByteArray("8|8|"));

        QSignalSpy closed(&f.link, &StationLink::socketClosed);
        f.link.close();
        QCOMPARE(closed.size(), 1);
        QCOMPARE(f.link.state(), State::Disconnected);
        QTRY_VERIFY(!module.hasLink());
        QVERIFY(f.messages.shown.isEmpty());
        QCOMPARE(f.link.failureCount(), 0);
    }

    // The module closes the link: the socket is down but the state stays
    // "Connected" until the user disconnects; sends leave nothing.
    void moduleClosingLeavesTheStateConnected()
    {
        LinkFixture f;
        FakeClockModule module(moduleAddress(2));
        f.connectTo(module);
        QSignalSpy closed(&f.link, &StationLink::socketClosed);

        module.closeLink();
        QTRY_COMPARE(closed.size(), 1);
        QCOMPARE(f.link.state(), State::Connected);
        QVERIFY(!f.link.socketUp());
        QCOMPARE(f.link.failureCount(), 0);
        f.link.send("8|");
        QTest::qWait(50);
        QVERIFY(f.messages.shown.isEmpty());

        f.link.close();
        QCOMPARE(f.link.state(), State::Disconnected);
        f.link.open();
        QVERIFY(module.waitForConnection(2));
        QTRY_COMPARE(f.link.state(), State::Connected);
    }

    void openWhileTryingChangesNothing()
    {
        LinkFixture f;
        FakeClockModule module(moduleAddress(3));
        QVERIFY(module.listen());
        f.link.setHost(module.address().toString());
        f.link.open();
        f.link.open();
        QTRY_COMPARE(f.link.state(), State::Connected);
        QTest::qWait(50);
        QCOMPARE(module.connectionCount(), 1);
        QCOMPARE(f.states, (QList<State> {State::Trying, State::Connected}));
    }

    void nothingLeavesWhileNotConnected()
    {
        LinkFixture f;
        FakeClockModule module(moduleAddress(4));
        QVERIFY(module.listen());
        f.link.setHost(module.address().toString());
        f.link.send("8|");
        f.link.open();
        f.link.send("8|"); // trying: nothing leaves either
        QTRY_COMPARE(f.link.state(), State::Connected);
        f.link.send("6101********|");
        QVERIFY(module.waitForReceived(13));
        QTest::qWait(50);
        QCOMPARE(module.received(), QByteArray("6101********|"));
    }

    void refusingModuleCostsFiveAttempts()
    {
        LinkFixture f;
        FakeClockModule module(moduleAddress(5));
        QVERIFY(module.listen());
        module.refuse();
        f.link.setHost(module.address().toString());
        // Each refused connection request ends in one failure of the connector.
        QSignalSpy attempts(f.link.connector(), &ModuleConnector::failed);

        f.link.open();
        QTRY_COMPARE(f.link.failureCount(), 5);
        QTest::qWait(100);
        QCOMPARE(f.link.state(), State::Disconnected);
        QCOMPARE(attempts.size(), 5);
        QVERIFY(f.messages.shown.isEmpty());

        // The sixth failure, not the fifth, tells the user; nothing is retried.
        attempts.clear();
        f.link.open();
        QTRY_COMPARE(f.link.failureCount(), 6);
        QTest::qWait(100);
        QCOMPARE(attempts.size(), 1);
        QCOMPARE(f.messages.takeAll(), QStringList {"information: Failed to join network !"});
        QCOMPARE(f.link.state(), State::Disconnected);

        attempts.clear();
        f.link.open();
        QTRY_COMPARE(f.link.failureCount(), 7);
        QTest::qWait(100);
        QCOMPARE(attempts.size(), 1);
        QVERIFY(f.messages.shown.isEmpty());

        // A module that answers again is joined; the counter stays.
        QVERIFY(module.listen());
        f.link.open();
        QTRY_COMPARE(f.link.state(), State::Connected);
        QCOMPARE(f.link.failureCount(), 7);
    }

    // The pause after each failure is a second on a timer: the attempts come
    // a second apart, and the event loop runs on through every pause.
    void failuresAreWaitedOutWithoutBlocking()
    {
        LinkFixture f(StationLink::FailurePause);
        FakeClockModule module(moduleAddress(6));
        QVERIFY(module.listen());
        module.refuse();
        f.link.setHost(module.address().toString());
        QElapsedTimer clock;
        QList<qint64> attemptTimes;
        QObject::connect(&f.link, &StationLink::stateChanged, &f.link, [&](State state) {
            if (state == State::Trying)
                attemptTimes << clock.elapsed();
        });
        qint64 longestGap = 0;
        qint64 lastBeat = 0;
        QTimer heartbeat;
        QObject::connect(&heartbeat, &QTimer::timeout, &heartbeat, [&] {
            longestGap = std::max(longestGap, clock.elapsed() - lastBeat);
            lastBeat = clock.elapsed();
        });

        clock.start();
        heartbeat.start(20ms);
        f.link.open();
        QVERIFY(f.link.failurePending() || f.link.state() == State::Trying);
        QTRY_COMPARE_WITH_TIMEOUT(f.link.failureCount(), 5, 10000);
        heartbeat.stop();

        QCOMPARE(attemptTimes.size(), 5);
        for (int i = 1; i < attemptTimes.size(); ++i) {
            const qint64 gap = attemptTimes.at(i) - attemptTimes.at(i - 1);
            QVERIFY2(gap >= 1000 && gap < 1800, qPrintable(QString::number(gap)));
        }
        QVERIFY2(longestGap < 500, qPrintable(QString::number(longestGap)));
        QCOMPARE(f.link.state(), State::Disconnected);
    }

    // Closing while a failure is waited out ends the retries: the failure
    // counts and is reported, and no new attempt is made.
    void closingDuringThePauseEndsTheRetries()
    {
        LinkFixture f(StationLink::FailurePause);
        f.link.setHost(QString());
        f.link.open();
        QVERIFY(f.link.failurePending());
        QCOMPARE(f.link.state(), State::Disconnected);
        QCOMPARE(f.link.failureCount(), 0);

        f.link.close();
        QVERIFY(!f.link.failurePending());
        QCOMPARE(f.link.failureCount(), 1);
        QCOMPARE(f.messages.takeAll(), QStringList {"error: No address specified."});
        QTest::qWait(1200);
        QCOMPARE(f.link.failureCount(), 1);
        QCOMPARE(f.link.state(), State::Disconnected);
        QCOMPARE(f.states, (QList<State> {State::Trying, State::Disconnected}));

        // The next attempt starts afresh, its retries included.
        f.link.setFailurePause(0ms);
        f.link.open();
        QTRY_COMPARE(f.link.failureCount(), 5);
    }

    // A module that crashes or reboots resets the link: that is a failed
    // receive on a link that was up, not a close, so the error rule runs, its
    // retry joins the module again, and the reset is reported after the rule.
    void aModuleResettingTheLinkRunsTheErrorRule_data()
    {
        QTest::addColumn<bool>("frameReadFirst");
        QTest::addColumn<int>("address");
        QTest::newRow("after a frame was read") << true << 7;
        QTest::newRow("with a frame in flight") << false << 8;
    }

    void aModuleResettingTheLinkRunsTheErrorRule()
    {
        QFETCH(bool, frameReadFirst);
        QFETCH(int, address);
        LinkFixture f;
        FakeClockModule module(moduleAddress(address));
        f.connectTo(module);
        QList<int> countersAtReport;
        f.messages.onShown = [&] { countersAtReport << f.link.failureCount(); };

        module.send("23.4 56");
        if (frameReadFirst)
            QTRY_COMPARE(f.link.lastFrame(), QStringLiteral("23.4 56"));
        module.resetLink();
        QTRY_COMPARE_WITH_TIMEOUT(countersAtReport.size(), 1, 10000);
        QCOMPARE(countersAtReport, QList<int> {1});
        QCOMPARE(f.messages.takeAll(),
                 QStringList {"error: Windows socket error: An existing connection was forcibly "
                              "closed by the remote host (10054), on API 'recv'"});
        QVERIFY(module.waitForConnection(2, 10000));
        QTRY_COMPARE(f.link.state(), State::Connected);
        QCOMPARE(f.link.failureCount(), 1);
    }

    // A module that drops every connection as soon as it has accepted it:
    // every attempt is one connection request and one failure, so the link
    // gives up after five, whether the drop is seen while connecting or
    // after the connection was reported.
    void aModuleDroppingEveryConnectionCostsFiveAttempts_data()
    {
        QTest::addColumn<FakeClockModule::OnAccept>("onAccept");
        QTest::addColumn<int>("address");
        QTest::newRow("reset on accept") << FakeClockModule::OnAccept::Reset << 9;
        QTest::newRow("closed on accept") << FakeClockModule::OnAccept::Close << 10;
    }

    void aModuleDroppingEveryConnectionCostsFiveAttempts()
    {
        QFETCH(FakeClockModule::OnAccept, onAccept);
        QFETCH(int, address);
        LinkFixture f;
        FakeClockModule module(moduleAddress(address));
        QVERIFY(module.listen());
        module.setOnAccept(onAccept);
        f.link.setHost(module.address().toString());
        // A connected link the first sends find dead must be dead for them.
        QObject::connect(&f.link, &StationLink::stateChanged, &f.link, [&](State state) {
            if (state == State::Connected)
                f.link.sendTwice("6101********|");
        });

        f.link.open();
        QTRY_COMPARE_WITH_TIMEOUT(f.link.failureCount(), 5, 10000);
        QTest::qWait(300);
        QCOMPARE(module.connectionCount(), 5);
        QCOMPARE(f.link.failureCount(), 5);
        QCOMPARE(f.link.state(), State::Disconnected);
        // Each failure is a reset of the link, reported once.
        const QStringList shown = f.messages.takeAll();
        QCOMPARE(shown.size(), 5);
        for (const QString &report : shown)
            QVERIFY2(report.startsWith(QStringLiteral("error: ")) && report.contains("10054"),
                     qPrintable(report));
    }

    // A name that cannot be resolved fails each attempt at the lookup; its
    // report follows the rule that has already started the retry. Names
    // under .invalid never resolve and are never sent to a name server.
    void anUnresolvableNameIsReportedAfterTheErrorRule()
    {
        LinkFixture f;
        f.link.setHost(QStringLiteral("clock-module.invalid"));
        QList<int> countersAtReport;
        QList<State> statesAtReport;
        f.messages.onShown = [&] {
            countersAtReport << f.link.failureCount();
            statesAtReport << f.link.state();
        };

        f.link.open();
        QTRY_COMPARE_WITH_TIMEOUT(f.link.failureCount(), 5, 10000);
        QTest::qWait(100);
        QCOMPARE(countersAtReport, (QList<int> {1, 2, 3, 4, 5}));
        QCOMPARE(statesAtReport,
                 (QList<State> {State::Trying, State::Trying, State::Trying, State::Trying,
                                State::Disconnected}));
        QCOMPARE(f.messages.takeAll(),
                 QStringList(5,
                             "error: Windows socket error: No such host is known (11001), on "
                             "API 'ASync Lookup'"));
        QCOMPARE(f.link.state(), State::Disconnected);
    }

    void anAttemptThatHangsTimesOut()
    {
        // A listener whose accept queue is full drops new connection requests,
        // so an attempt neither connects nor fails on its own.
        const QHostAddress address = moduleAddress(11);
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(listener >= 0);
        const int yes = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in where {};
        where.sin_family = AF_INET;
        where.sin_port = htons(StationLink::ModulePort);
        where.sin_addr.s_addr = htonl(address.toIPv4Address());
        QVERIFY(::bind(listener, reinterpret_cast<sockaddr *>(&where), sizeof where) == 0);
        QVERIFY(::listen(listener, 0) == 0);
        QTcpSocket filler;
        filler.connectToHost(address, StationLink::ModulePort);
        QVERIFY(filler.waitForConnected(2000));

        LinkFixture f;
        f.link.setHost(address.toString());
        f.link.setConnectTimeout(200ms);
        f.link.open();
        QTRY_COMPARE_WITH_TIMEOUT(f.link.failureCount(), 5, 10000);
        QCOMPARE(f.link.state(), State::Disconnected);
        QVERIFY(f.messages.shown.isEmpty()); // timed out is silent, like refused
        ::close(listener);
    }

    // With no address every attempt fails at once; the chain of retries
    // reports the failure once, at its end.
    void emptyHostFailsAtOnceAndReportsOnce()
    {
        LinkFixture f;
        f.link.setHost(QString());
        f.link.open();
        QTRY_COMPARE(f.link.failureCount(), 5);
        QTest::qWait(50);
        QCOMPARE(f.link.state(), State::Disconnected);
        QCOMPARE(f.messages.takeAll(), QStringList {"error: No address specified."});

        f.link.open();
        QTRY_COMPARE(f.link.failureCount(), 6);
        QTest::qWait(50);
        QCOMPARE(f.messages.takeAll(),
                 (QStringList {"information: Failed to join network !",
                               "error: No address specified."}));
        QCOMPARE(f.link.state(), State::Disconnected);
    }

    void theHostIsKeptWhileTheSocketIsUp()
    {
        LinkFixture f;
        FakeClockModule module(moduleAddress(12));
        f.connectTo(module);
        const QString before = f.link.host();

        // The same host in other letters is no change.
        f.link.setHost(before.toUpper());
        QVERIFY(!runAction(f.messages, [&] { f.link.setHost(QStringLiteral("127.0.0.99")); }));
        QCOMPARE(f.messages.takeAll(),
                 QStringList {"error: Can't change value while socket is active."});
        QCOMPARE(f.link.host().toLower(), before.toLower());
        QCOMPARE(f.link.state(), State::Connected);

        f.link.close();
        f.link.setHost(QStringLiteral("127.0.0.99"));
        QCOMPARE(f.link.host(), QStringLiteral("127.0.0.99"));
    }

    void framesAreReadAsTheyArrive()
    {
        LinkFixture f;
        FakeClockModule module(moduleAddress(13));
        f.connectTo(module);
        QList<ReadingFrame> frames;
        QObject::connect(&f.link, &StationLink::frameReceived, &f.link,
                         [&](const ReadingFrame &frame) { frames << frame; });

        module.send("*HELLO");
        QTRY_COMPARE(frames.size(), 1);
        QVERIFY(!frames.at(0).carriesReading);
        QCOMPARE(f.link.lastFrame(), QStringLiteral("*HELLO"));
        module.send("23.4 56");
        QTRY_COMPARE(frames.size(), 2);
        QCOMPARE(frames.at(1).temperatureText, QStringLiteral("23,4"));
        QCOMPARE(frames.at(1).humidity, 56);

        // A readable notification with nothing waiting is an empty frame.
        f.link.readFrame();
        QCOMPARE(frames.size(), 3);
        QVERIFY(frames.at(2).carriesReading);
        QCOMPARE(f.link.lastFrame(), QString());
    }

    // The last frame keeps whatever one read brings, cut at a NUL.
    void longAndCutFrames_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("raw");

        const QByteArray filler(1024 * 1024, 'x');
        QTest::newRow("1 MB frame")
            << QByteArray("23.4 56" + filler) << QString::fromLatin1("23.4 56" + filler);
        QTest::newRow("1 MB frame cut by a NUL")
            << QByteArray("31.5 62") + '\0' + filler << "31.5 62";
        QTest::newRow("NUL inside the humidity") << QByteArray("27.5 6") + '\0' + "1 33.3 44"
                                                 << "27.5 6";
    }

    void longAndCutFrames()
    {
        QFETCH(QByteArray, frame);
        RecordingMessages messages;
        StationLink link(messages);
        link.takeFrame(frame);
        QTEST(link.lastFrame(), "raw");
    }

    void aFloodingModuleKeepsEachReadSmall()
    {
        LinkFixture f;
        FakeClockModule module(moduleAddress(14));
        f.connectTo(module);
        qsizetype longest = 0;
        QObject::connect(&f.link, &StationLink::frameReceived, &f.link,
                         [&] { longest = std::max(longest, f.link.lastFrame().size()); });
        module.send(QByteArray("31.0 62") + QByteArray(1024 * 1024, 'x'));
        QTest::qWait(500);
        QTRY_COMPARE_WITH_TIMEOUT(f.link.socket()->bytesAvailable(), qint64(0), 20000);
        module.send("22.0 44");
        QTRY_COMPARE_WITH_TIMEOUT(f.link.lastFrame(), QStringLiteral("22.0 44"), 20000);
        QVERIFY(longest <= StationLink::ReadChunk);
    }
};

QTEST_MAIN(TestStationLink)
#include "tst_stationlink.moc"
