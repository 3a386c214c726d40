/*
 * Drives MqttPublisher against a local test broker and watches what arrives through
 * TestSubscriber. The same executable also acts as a child publisher: main checks an environment
 * variable and, if it is set, runs runPublisher instead of the tests. This lets one test kill a
 * real, connected process with SIGKILL and see the broker's will take effect. The tests cover
 * publishing and turning off, reporting a repeated failure once per cause, and the difference
 * after a crash between the node's status and a station's retained availability.
 */
#include "base/sample.h"
#include "service/mqttpublisher.h"
#include "testbroker.h"
#include "testloopback.h"
#include "testsubscriber.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

using namespace std::chrono_literals;
using Message = TestSubscriber::Message;

namespace {

// The test program doubles as a publishing program that can be killed.
constexpr auto BrokerVariable = "TELLARIN_TEST_MQTT_BROKER";

// Publishes to the broker named in the environment and says "connected"
// once the broker has taken it; runs until killed.
int runPublisher()
{
    // The lambda uses the publisher as its context object, so it runs in the publisher's thread
    // whenever the status changes. The line is flushed at once because the parent reads the
    // child's stdout while the child is still running.
    MqttPublisher publisher;
    MqttSettings settings;
    // The broker URL comes from the parent test. The node name child fixes the topics the parent
    // then inspects, tellarin/child/...
    settings.broker = qEnvironmentVariable(BrokerVariable);
    settings.node = QStringLiteral("child");
    QObject::connect(&publisher, &MqttPublisher::statusChanged, &publisher, [&publisher] {
        if (publisher.isConnected()) {
            std::fputs("connected\n", stdout);
            std::fflush(stdout);
        }
    });
    publisher.configure(settings);
    // Station 1 is marked online so that its retained availability exists for the parent to check
    // after the kill.
    publisher.setStationOnline(1, true);
    // Does not return on its own; the parent ends the process with SIGKILL.
    return QCoreApplication::exec();
}

// Uses the current time because these tests look only at humidity in the payloads.
Sample sampleOf(int humidity)
{
    return Sample {QDateTime::currentDateTime(), QStringLiteral("21,5"), 21.5, humidity};
}

} // namespace

// The publisher as the window uses it: everything crosses to the session's
// own thread and back.
class TestMqttPublisher : public QObject
{
    Q_OBJECT

private slots:
    void publishesFromItsOwnThread()
    {
        TestBroker broker(testLoopback(202, 1));
        // The broker's log is printed on failure to show why it did not start.
        QVERIFY2(broker.start(), qPrintable(broker.log()));
        TestSubscriber all(broker.address().toString(), broker.port());
        // Subscribing to tellarin/# catches the status, availability, reading and sample topics of
        // every node.
        QVERIFY(all.subscribe(QStringLiteral("tellarin/#")));

        MqttPublisher publisher;
        QSignalSpy status(&publisher, &MqttPublisher::statusChanged);
        MqttSettings settings;
        settings.broker = broker.url();
        settings.node = QStringLiteral("pub");
        publisher.configure(settings);
        // configure starts connecting without blocking, so the test polls isConnected for up to 10
        // s.
        QVERIFY(QTest::qWaitFor([&] { return publisher.isConnected(); }, 10000));
        QCOMPARE(publisher.status(), QStringLiteral("Connected to ") + broker.url());

        publisher.setStationOnline(2, true);
        publisher.publishReading(2, sampleOf(33));
        publisher.publishSample(2, sampleOf(34));
        // The sample is published last, and the checks below assume that once it has arrived, the
        // availability and the reading have arrived too.
        QVERIFY(all.waitWhileRunning([](const QList<Message> &got) {
            return std::any_of(got.begin(), got.end(),
                               [](const Message &m) { return m.topic.endsWith(u"clock2/sample"); });
        }));
        // constLast is used because connecting may already have published offline for station 2
        // before setStationOnline marked it online.
        QCOMPARE(
            all.messages(QStringLiteral("tellarin/pub/clock2/availability")).constLast().payload,
            "online");
        QVERIFY(all.messages(QStringLiteral("tellarin/pub/clock2/reading"))
                    .constFirst()
                    .payload.contains("\"humidity\":33"));
        QVERIFY(all.messages(QStringLiteral("tellarin/pub/clock2/sample"))
                    .constFirst()
                    .payload.contains("\"humidity\":34"));

        // Turned off: the broker hears goodbye.
        publisher.configure(MqttSettings {});
        // After the empty settings above, the status text is expected to contain off. A fresh
        // subscriber then fetches the retained status, which must read offline, showing that the
        // goodbye was both published and retained.
        QVERIFY(QTest::qWaitFor([&] { return publisher.status().contains(u"off"); }, 5000));
        QCOMPARE(TestSubscriber::retainedPayload(broker.address().toString(), broker.port(),
                                                 QStringLiteral("tellarin/pub/status")),
                 QByteArray("offline"));
    }

    // Retries fail the same way again and again; the user hears it once,
    // and again after the broker has been back in between.
    void aFailureIsToldOncePerCause()
    {
        TestBroker broker(testLoopback(202, 2));
        QVERIFY2(broker.start(), qPrintable(broker.log()));
        // Started once and then stopped, so the URL points at a port where nothing listens and
        // every attempt is refused.
        broker.stop();

        MqttPublisher publisher;
        // newFailure is the once-per-cause signal, counted apart from the status changes that
        // report every retry.
        QSignalSpy told(&publisher, &MqttPublisher::newFailure);
        QSignalSpy status(&publisher, &MqttPublisher::statusChanged);
        MqttSettings settings;
        settings.broker = broker.url();
        publisher.configure(settings);
        // The first attempt and two retries (after 1 s and 2 s).
        QVERIFY(QTest::qWaitFor(
            [&] {
                // The status text is read at argument index 0 here. Each retry yields a status
                // mentioning next attempt, so three such statuses mean the first attempt plus two
                // retries.
                return std::count_if(status.begin(), status.end(),
                                     [](const QList<QVariant> &change) {
                                         return change.at(0).toString().contains(u"next attempt");
                                     })
                    >= 3;
            },
            10000));
        // Three identical refusals must have produced a single newFailure.
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.at(0).at(0).toString().contains(u"connection refused"),
                 qPrintable(told.at(0).at(0).toString()));

        // Starting the broker lets a retry succeed. Stopping it after that connection is a new
        // cause, so a second newFailure is expected.
        QVERIFY2(broker.start(), qPrintable(broker.log()));
        QVERIFY(QTest::qWaitFor([&] { return publisher.isConnected(); }, 15000));
        broker.stop();
        QVERIFY(QTest::qWaitFor([&] { return told.size() == 2; }, 5000));
    }

    void willSaysOfflineWhenTheProgramIsKilled()
    {
        TestBroker broker(testLoopback(202, 3));
        QVERIFY2(broker.start(), qPrintable(broker.log()));

        // The child is this same executable. It sees the broker variable in its environment and
        // runs runPublisher instead of the tests.
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(BrokerVariable, broker.url());
        child.setProcessEnvironment(environment);
        // Only stderr is forwarded; stdout stays captured so that readAll can see the connected
        // line.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return child.readAll().contains("connected"); }, 10000));
        const QString host = broker.address().toString();
        // Before the kill, the retained status reads online.
        QCOMPARE(TestSubscriber::retainedPayload(host, broker.port(),
                                                 QStringLiteral("tellarin/child/status")),
                 QByteArray("online"));

        ::kill(pid_t(child.processId()), SIGKILL);
        // SIGKILL gives the child no chance to publish offline itself, so an offline status can
        // only come from the broker's will.
        QVERIFY(child.waitForFinished());
        // The broker publishes the will as soon as the socket closes.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return TestSubscriber::retainedPayload(host, broker.port(),
                                                       QStringLiteral("tellarin/child/status"))
                    == QByteArray("offline");
            },
            5000));
        // The station's own availability stays as it was; the status decides.
        QCOMPARE(TestSubscriber::retainedPayload(
                     host, broker.port(), QStringLiteral("tellarin/child/clock1/availability")),
                 QByteArray("online"));
    }
};

// Picks between the two roles before any test runs. The QCoreApplication is built in both roles
// because runPublisher needs its event loop.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Set only in the child started by willSaysOfflineWhenTheProgramIsKilled.
    if (qEnvironmentVariableIsSet(BrokerVariable))
        return runPublisher();
    TestMqttPublisher test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mqttpublisher.moc"
