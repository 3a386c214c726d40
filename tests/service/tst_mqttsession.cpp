/*
 * Tests MqttSession directly against local test brokers and checks what a TestSubscriber sees
 * there. The helpers build samples with a fixed local time, pull humidity back out of JSON
 * payloads, and make settings for a broker, CA file included. The tests cover the announcement on
 * connect (status, each station's availability, and discovery configs or their emptying), emptying
 * configs that are no longer announced, readings limited to one a second, retained QoS 1 samples
 * queued while the broker is down and capped at MaxQueuedSamples, doubling retry delays, refusal
 * of a user and password, and TLS with and without a trusted CA.
 */
#include "base/sample.h"
#include "service/mqttpayloads.h"
#include "service/mqttsession.h"
#include "service/mqtttopics.h"
#include "testbroker.h"
#include "testloopback.h"
#include "testsubscriber.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using Message = TestSubscriber::Message;

// The session lives on the test's thread here, so its timers (the retries
// included) run only while the test waits for them: a broker can be stopped,
// fed and started again between two of its steps.
namespace {

// The time is fixed, so samplesAreRetainedWithQos1 can build its expected payload from the same
// value with isoLocalTime. The text field is fixed because no check reads it.
Sample sampleOf(int humidity, std::optional<double> temperature = 20.5)
{
    return Sample {QDateTime(QDate(2026, 12, 13), QTime(10, 0, 5)), QStringLiteral("20,5"),
                   temperature, humidity};
}

// Returns -1 when the payload is not a JSON object with a numeric humidity, such as an emptied
// config, so that such a message cannot pass as humidity 0.
int humidityOf(const Message &message)
{
    return QJsonDocument::fromJson(message.payload).object()[u"humidity"].toInt(-1);
}

QList<int> humidities(const QList<Message> &messages)
{
    QList<int> values;
    for (const Message &message : messages)
        values << humidityOf(message);
    return values;
}

// The CA file is always set. It matters only for a TLS broker, and tlsBroker clears it to test an
// untrusted certificate.
MqttSettings settingsFor(const TestBroker &broker, const QString &node = QStringLiteral("n1"))
{
    MqttSettings settings;
    settings.broker = broker.url();
    settings.node = node;
    settings.caFile = broker.caFile();
    return settings;
}

// Runs the event loop until the session has a connection, or has given up on one.
bool settles(MqttSession &session, QSignalSpy &failures)
{
    // Either a connection or the first failed signal ends the wait; false means neither came
    // within 10 s.
    return QTest::qWaitFor([&] { return session.isConnected() || !failures.isEmpty(); }, 10000);
}

} // namespace

class TestMqttSession : public QObject
{
    Q_OBJECT

private slots:
    void connectAnnouncesTheProgramAndItsStations_data()
    {
        QTest::addColumn<bool>("discovery");
        QTest::newRow("discovery on") << true;
        QTest::newRow("discovery off") << false;
    }

    void connectAnnouncesTheProgramAndItsStations()
    {
        QFETCH(bool, discovery);
        TestBroker broker(testLoopback(201, 1));
        QVERIFY2(broker.start(), qPrintable(broker.log()));
        TestSubscriber all(broker.address().toString(), broker.port());
        QVERIFY2(all.subscribe(), qPrintable(all.error()));

        // The version string given to the session comes back as sw_version in each discovery
        // config.
        MqttSession session(QStringLiteral("9.8"));
        QSignalSpy failures(&session, &MqttSession::failed);
        // Set before configure, so the first announcement already marks station 1 online and
        // station 2, never set, offline.
        session.setStationOnline(1, true);
        MqttSettings settings = settingsFor(broker);
        settings.discovery = discovery;
        session.configure(settings);
        QVERIFY(settles(session, failures));
        QCOMPARE(failures.size(), 0);

        // With discovery off the configs are emptied instead.
        QVERIFY(all.waitWhileRunning(
            [](const QList<Message> &messages) { return messages.size() >= 7; }));
        // The seven messages are one status, two availabilities and four configs (2 stations × 2
        // quantities). The extra wait lets any surplus message arrive, so the exact count below
        // can catch it.
        QTest::qWait(200);
        const QList<Message> messages = all.messages();
        QCOMPARE(messages.size(), 7);
        QCOMPARE(all.messages(QStringLiteral("tellarin/n1/status")).constFirst().payload, "online");
        QCOMPARE(
            all.messages(QStringLiteral("tellarin/n1/clock1/availability")).constFirst().payload,
            "online");
        QCOMPARE(
            all.messages(QStringLiteral("tellarin/n1/clock2/availability")).constFirst().payload,
            "offline");
        for (const QString &station : {QStringLiteral("clock1"), QStringLiteral("clock2")}) {
            for (const QString &quantity :
                 {QStringLiteral("temperature"), QStringLiteral("humidity")}) {
                const QString topic
                    = QStringLiteral("homeassistant/sensor/tellarin_n1_%1_%2/config")
                          .arg(station, quantity);
                const QList<Message> config = all.messages(topic);
                QCOMPARE(config.size(), 1);
                // Configs go out at QoS 1 whether they carry JSON or are empty.
                QCOMPARE(config[0].qos, 1);
                if (!discovery) {
                    // An empty retained payload is how a config is removed from the broker.
                    QCOMPARE(config[0].payload, QByteArray());
                    continue;
                }
                QJsonParseError error {};
                const QJsonObject object
                    = QJsonDocument::fromJson(config[0].payload, &error).object();
                QCOMPARE(error.error, QJsonParseError::NoError);
                QCOMPARE(object[u"state_topic"].toString(),
                         QStringLiteral("tellarin/n1/%1/reading").arg(station));
                QCOMPARE(object[u"device"].toObject()[u"sw_version"].toString(),
                         QStringLiteral("9.8"));
            }
        }

        // Retained, so whoever comes later learns them too.
        const QString host = broker.address().toString();
        QCOMPARE(TestSubscriber::retainedPayload(host, broker.port(),
                                                 QStringLiteral("tellarin/n1/status")),
                 QByteArray("online"));
        QCOMPARE(TestSubscriber::retainedPayload(host, broker.port(),
                                                 QStringLiteral("tellarin/n1/clock1/availability")),
                 QByteArray("online"));
        // retainedPayload yields an optional, and turning it into bool asks only whether a
        // retained config exists. That must match discovery, because an emptied config leaves
        // nothing retained.
        QCOMPARE(bool(TestSubscriber::retainedPayload(
                     host, broker.port(),
                     QStringLiteral("homeassistant/sensor/tellarin_n1_clock2_humidity/config"))),
                 discovery);

        // A station's link going down and up is told, retained.
        all.clear();
        // Two changes give two messages: each call publishes its own station's retained
        // availability.
        session.setStationOnline(1, false);
        session.setStationOnline(2, true);
        QVERIFY(all.waitWhileRunning([](const QList<Message> &got) { return got.size() >= 2; }));
        QCOMPARE(TestSubscriber::retainedPayload(host, broker.port(),
                                                 QStringLiteral("tellarin/n1/clock1/availability")),
                 QByteArray("offline"));
        QCOMPARE(TestSubscriber::retainedPayload(host, broker.port(),
                                                 QStringLiteral("tellarin/n1/clock2/availability")),
                 QByteArray("online"));

        // Closing says goodbye: offline, retained, without waiting for a will.
        session.stop();
        // Checked straight after stop with no wait, so stop must already have published the
        // retained offline status by the time it returns.
        QCOMPARE(TestSubscriber::retainedPayload(host, broker.port(),
                                                 QStringLiteral("tellarin/n1/status")),
                 QByteArray("offline"));
    }

    // Configs stay on the broker until they are emptied, and Home Assistant
    // keeps their sensors (unavailable) as long as they do. Node n1 announced
    // them first; then the settings changed, in the same session, at the next
    // start or while the broker was down.
    void configsNoLongerAnnouncedAreEmptied_data()
    {
        // emptied lists the nodes whose four configs must be cleared, and announced names the node
        // expected to publish new ones (empty when discovery is off). With discovery off, the
        // current node's configs are emptied too, so "renamed and switched off" empties both n1
        // and n2.
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("discovery");
        QTest::addColumn<QStringList>("emptied");
        QTest::addColumn<QString>("announced");

        QTest::newRow("switched off") << "same session"
                                      << "n1" << false << QStringList {"n1"} << "";
        QTest::newRow("off at the next start") << "next start"
                                               << "n1" << false << QStringList {"n1"} << "";
        QTest::newRow("renamed") << "same session"
                                 << "n2" << true << QStringList {"n1"} << "n2";
        QTest::newRow("renamed and switched off")
            << "same session"
            << "n2" << false << QStringList {"n1", "n2"} << "";
        QTest::newRow("renamed while the broker is down")
            << "broker down"
            << "n2" << true << QStringList {"n1"} << "n2";
    }

    void configsNoLongerAnnouncedAreEmptied()
    {
        QFETCH(QString, when);
        QFETCH(QString, node);
        QFETCH(bool, discovery);
        QFETCH(QStringList, emptied);
        QFETCH(QString, announced);

        TestBroker::Options options;
        // Retained messages outlive a restart of the broker.
        options.persistent = true;
        TestBroker broker(testLoopback(201, 9), options);
        QVERIFY2(broker.start(), qPrintable(broker.log()));
        const QString host = broker.address().toString();
        // Held in a unique_ptr so the broker-down row can replace it with a fresh subscriber after
        // the restart.
        auto configs = std::make_unique<TestSubscriber>(host, broker.port());
        QVERIFY(configs->subscribe(QStringLiteral("homeassistant/#")));

        // Held in a unique_ptr so the next-start row can destroy this session and build a new one.
        auto session = std::make_unique<MqttSession>(QStringLiteral("1"));
        QSignalSpy failures(session.get(), &MqttSession::failed);
        session->configure(settingsFor(broker));
        QVERIFY(settles(*session, failures));
        // The four configs of node n1 (two stations × two quantities) are the starting state.
        // Clearing them means only later messages count.
        QVERIFY(
            configs->waitWhileRunning([](const QList<Message> &got) { return got.size() >= 4; }));
        configs->clear();

        MqttSettings changed = settingsFor(broker, node);
        changed.discovery = discovery;
        // Same session reconfigures while connected, and next start hands the changed settings to
        // a new session. Otherwise the broker goes down before the settings change.
        if (when == u"same session") {
            session->configure(changed);
        } else if (when == u"next start") {
            session.reset();
            session = std::make_unique<MqttSession>(QStringLiteral("1"));
            session->configure(changed);
        } else {
            broker.stop();
            // The first failure shows the session has noticed the broker is gone. A second failure
            // after configure shows the new settings were tried while it was still down.
            QVERIFY(QTest::qWaitFor([&] { return !failures.isEmpty(); }, 5000));
            session->configure(changed);
            QVERIFY(QTest::qWaitFor([&] { return failures.size() >= 2; }, 5000));
            QVERIFY2(broker.start(), qPrintable(broker.log()));
            // A new subscriber, because the old one lost its connection with the broker. It also
            // receives the retained configs, which sent() filters out.
            configs = std::make_unique<TestSubscriber>(host, broker.port());
            QVERIFY(configs->subscribe(QStringLiteral("homeassistant/#")));
        }

        // What the session sent, not what the broker held for a new subscriber.
        const auto sent = [&configs] {
            QList<Message> live;
            for (const Message &message : configs->messages()) {
                if (!message.retained)
                    live << message;
            }
            return live;
        };
        // Each node touched adds four messages. For example, renamed and switched off expects 4 ×
        // (2 + 0) = 8, and renamed expects 4 × (1 + 1) = 8.
        const qsizetype expected = 4 * (emptied.size() + (announced.isEmpty() ? 0 : 1));
        QVERIFY(QTest::qWaitFor([&] { return sent().size() >= expected; }, 10000));
        QTest::qWait(200);
        const QList<Message> messages = sent();
        QCOMPARE(messages.size(), expected);
        for (qsizetype i = 0; i < messages.size(); ++i) {
            const Message &message = messages[i];
            // All emptied configs must come before the new announcement: the first 4 ×
            // emptied.size() messages are empty and the rest carry JSON.
            const bool empty = i < 4 * emptied.size();
            QCOMPARE(message.payload.isEmpty(), empty);
            QCOMPARE(message.qos, 1);
            // A topic such as homeassistant/sensor/tellarin_n1_clock1_humidity/config splits on
            // underscores into tellarin-prefix, n1, clock1 and humidity/config, so section 1 is
            // the node name.
            const QString owner = message.topic.section(u'_', 1, 1);
            QVERIFY2(empty ? emptied.contains(owner) : owner == announced,
                     qPrintable(message.topic));
        }
        for (const QString &gone : emptied) {
            const MqttTopics topics(gone);
            // For every station up to MqttSession::Stations and both quantities, no retained
            // config may remain under an emptied node.
            for (int station = 1; station <= MqttSession::Stations; ++station) {
                for (const auto quantity :
                     {MqttTopics::Quantity::Temperature, MqttTopics::Quantity::Humidity})
                    QCOMPARE(TestSubscriber::retainedPayload(host, broker.port(),
                                                             topics.discovery(station, quantity)),
                             std::nullopt);
            }
        }
        // Station 2's humidity config stands for the new node's retained announcement.
        if (!announced.isEmpty()) {
            QVERIFY(TestSubscriber::retainedPayload(
                host, broker.port(),
                MqttTopics(announced).discovery(2, MqttTopics::Quantity::Humidity)));
        }
    }

    void readingsAtMostOnceASecondTheLatestWinning()
    {
        TestBroker broker(testLoopback(201, 2));
        QVERIFY2(broker.start(), qPrintable(broker.log()));
        TestSubscriber readings(broker.address().toString(), broker.port());
        QVERIFY(readings.subscribe(QStringLiteral("tellarin/n1/+/reading")));

        MqttSession session(QStringLiteral("1"));
        QSignalSpy failures(&session, &MqttSession::failed);
        // Before there is a broker, readings are dropped, not kept.
        session.takeReading(1, sampleOf(99));
        // The reading 99 taken above must not appear after connecting; the humidity check below
        // would show it first.
        session.configure(settingsFor(broker));
        QVERIFY(settles(session, failures));

        // Five readings in one burst for station 1: the first goes out at once, and the rest wait
        // out the one-second interval, each replacing the one before, so only 5 follows.
        for (int humidity = 1; humidity <= 5; ++humidity)
            session.takeReading(1, sampleOf(humidity));
        // Station 2's reading is counted on its own topic and must arrive exactly once.
        session.takeReading(2, sampleOf(50));
        QVERIFY(readings.waitWhileRunning([](const QList<Message> &got) { return got.size() >= 3; },
                                          3s));
        // Waits past another interval so that a third station 1 reading, if one were sent, would
        // be seen.
        QTest::qWait(1300);
        const QList<Message> station1
            = readings.messages(QStringLiteral("tellarin/n1/clock1/reading"));
        QCOMPARE(humidities(station1), (QList<int> {1, 5}));
        // 900 ms rather than 1 s leaves room for timer and delivery jitter.
        QVERIFY(station1[1].arrived - station1[0].arrived >= 900ms);
        QCOMPARE(humidities(readings.messages(QStringLiteral("tellarin/n1/clock2/reading"))),
                 QList<int> {50});
        // Readings go out at QoS 0 and are not retained, unlike samples.
        QCOMPARE(station1[0].qos, 0);
        QVERIFY(!TestSubscriber::retainedPayload(broker.address().toString(), broker.port(),
                                                 QStringLiteral("tellarin/n1/clock1/reading")));
    }

    void samplesAreRetainedWithQos1()
    {
        TestBroker broker(testLoopback(201, 3));
        QVERIFY2(broker.start(), qPrintable(broker.log()));
        MqttSession session(QStringLiteral("1"));
        QSignalSpy failures(&session, &MqttSession::failed);
        session.configure(settingsFor(broker));
        QVERIFY(settles(session, failures));

        // An empty temperature is expected as null in the retained sample.
        session.takeSample(2, sampleOf(41, std::nullopt));
        // queuedSamples drops to 0 once the publish has been dealt with, so the retained payload
        // can be fetched without racing it.
        QVERIFY(QTest::qWaitFor([&] { return session.queuedSamples(2) == 0; }, 5000));
        QCOMPARE(TestSubscriber::retainedPayload(broker.address().toString(), broker.port(),
                                                 QStringLiteral("tellarin/n1/clock2/sample")),
                 QByteArray("{\"temperature\":null,\"humidity\":41,\"time\":\"")
                     + isoLocalTime(sampleOf(41).time).toLatin1() + "\"}");
    }

    void samplesTakenWhileTheBrokerIsDownArriveInOrderAfterItsRestart()
    {
        TestBroker::Options options;
        options.persistent = true;
        TestBroker broker(testLoopback(201, 4), options);
        QVERIFY2(broker.start(), qPrintable(broker.log()));
        TestSubscriber::Options subscriberOptions;
        // A persistent client id, together with the persistent broker, keeps this subscriber's
        // subscription across the broker restart.
        subscriberOptions.persistentId = QStringLiteral("restart-watcher");
        TestSubscriber samples(broker.address().toString(), broker.port(), subscriberOptions);
        QVERIFY(samples.subscribe(QStringLiteral("tellarin/n1/clock1/sample")));

        MqttSession session(QStringLiteral("1"));
        QSignalSpy failures(&session, &MqttSession::failed);
        QSignalSpy status(&session, &MqttSession::statusChanged);
        session.configure(settingsFor(broker));
        QVERIFY(settles(session, failures));
        session.takeSample(1, sampleOf(1));
        QVERIFY(samples.waitWhileRunning([](const QList<Message> &got) { return !got.isEmpty(); }));
        // Acknowledged, so not sent again (a sample whose acknowledgement is
        // lost with the connection is, as QoS 1 allows).
        QVERIFY(QTest::qWaitFor([&] { return session.queuedSamples(1) == 0; }, 5000));

        broker.stop();
        QVERIFY(QTest::qWaitFor([&] { return !failures.isEmpty(); }, 5000));
        // Three samples taken while the broker is down all stay queued, in order.
        for (int humidity = 2; humidity <= 4; ++humidity)
            session.takeSample(1, sampleOf(humidity));
        QCOMPARE(session.queuedSamples(1), qsizetype(3));
        // A reading while away is not kept for later.
        session.takeReading(1, sampleOf(77));
        // The reading 77 taken above must not show up on the sample topic, which is checked to
        // hold exactly 1 to 4.
        QVERIFY2(broker.start(), qPrintable(broker.log()));

        QVERIFY(samples.waitWhileRunning([](const QList<Message> &got) { return got.size() >= 4; },
                                         20s));
        // Exactly 1 to 4 means nothing was lost, nothing was duplicated, and order was kept across
        // the restart.
        QCOMPARE(humidities(samples.messages()), (QList<int> {1, 2, 3, 4}));
        QVERIFY(QTest::qWaitFor([&] { return session.queuedSamples(1) == 0; }, 5000));
        // statusChanged carries a bool first; the last one being true means the session ended up
        // connected.
        QCOMPARE(status.last().at(0).toBool(), true);
    }

    void queueKeepsTheLastDayOfSamples()
    {
        TestBroker broker(testLoopback(201, 5));
        // Started once for its port, then down while the samples pile up.
        QVERIFY2(broker.start(), qPrintable(broker.log()));
        broker.stop();

        MqttSession session(QStringLiteral("1"));
        QSignalSpy failures(&session, &MqttSession::failed);
        session.configure(settingsFor(broker));
        QVERIFY(settles(session, failures));
        QVERIFY(!session.isConnected());
        // Takes 60 more than the limit. The queue keeps only the newest MaxQueuedSamples and drops
        // the oldest 60, so humidity 60 is the first one delivered.
        const int taken = int(MqttSession::MaxQueuedSamples) + 60;
        for (int humidity = 0; humidity < taken; ++humidity)
            session.takeSample(1, sampleOf(humidity));
        QCOMPARE(session.queuedSamples(1), MqttSession::MaxQueuedSamples);
        // Queues are kept per station, and station 2 took nothing.
        QCOMPARE(session.queuedSamples(2), qsizetype(0));

        QVERIFY2(broker.start(), qPrintable(broker.log()));
        TestSubscriber samples(broker.address().toString(), broker.port());
        QVERIFY(samples.subscribe(QStringLiteral("tellarin/n1/clock1/sample")));
        QVERIFY(samples.waitWhileRunning(
            [](const QList<Message> &got) { return got.size() >= MqttSession::MaxQueuedSamples; },
            20s));
        QList<int> expected;
        for (int humidity = 60; humidity < taken; ++humidity)
            expected << humidity;
        // Expected humidities run from 60 to taken − 1, the newest MaxQueuedSamples in the order
        // they were taken.
        QCOMPARE(humidities(samples.messages()), expected);
        QVERIFY(QTest::qWaitFor([&] { return session.queuedSamples(1) == 0; }, 5000));
    }

    // 1 s, 2 s, 4 s...: told in the status, each failure told as it happens.
    void retriesBackOffByDoubling()
    {
        TestBroker broker(testLoopback(201, 6));
        QVERIFY2(broker.start(), qPrintable(broker.log()));
        broker.stop();

        MqttSession session(QStringLiteral("1"));
        QSignalSpy failures(&session, &MqttSession::failed);
        QSignalSpy status(&session, &MqttSession::statusChanged);
        session.configure(settingsFor(broker));
        // Three failures within 9 s fits the delays of 1 s and 2 s before the third attempt.
        QVERIFY(QTest::qWaitFor([&] { return failures.size() >= 3; }, 9000));
        QStringList waits;
        for (const QList<QVariant> &change : std::as_const(status)) {
            // Here the status text is at argument index 1, and the delay is the part after next
            // attempt in, for example 2 s.
            const QString text = change.at(1).toString();
            if (text.contains(QStringLiteral("next attempt")))
                waits << text.section(QStringLiteral("next attempt in "), 1);
        }
        // Only the first three delays are checked.
        QCOMPARE(waits.mid(0, 3), (QStringList {"1 s", "2 s", "4 s"}));
        QVERIFY2(failures.at(0).at(0).toString().contains(QStringLiteral("connection refused")),
                 qPrintable(failures.at(0).at(0).toString()));
    }

    void brokerWithAUserAndPassword_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("refusal");

        // An empty refusal means the connection must succeed; otherwise it is text the first
        // failure must contain.
        QTest::newRow("right password") << "reader"
                                        << "s3cret"
                                        << "";
        QTest::newRow("wrong password") << "reader"
                                        << "guess"
                                        << "not authorised";
        // Connecting with no user at all must be refused in the same way as a wrong password.
        QTest::newRow("no user") << ""
                                 << ""
                                 << "not authorised";
    }

    void brokerWithAUserAndPassword()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, refusal);

        TestBroker::Options options;
        options.user = QStringLiteral("reader");
        options.password = QStringLiteral("s3cret");
        TestBroker broker(testLoopback(201, 7), options);
        QVERIFY2(broker.start(), qPrintable(broker.log()));

        MqttSession session(QStringLiteral("1"));
        QSignalSpy failures(&session, &MqttSession::failed);
        MqttSettings settings = settingsFor(broker);
        settings.user = user;
        settings.password = password;
        session.configure(settings);
        QVERIFY(settles(session, failures));
        if (refusal.isEmpty()) {
            QVERIFY(session.isConnected());
            QCOMPARE(failures.size(), 0);
        } else {
            QVERIFY(!session.isConnected());
            const QString reason = failures.at(0).at(0).toString();
            QVERIFY2(reason.contains(refusal), qPrintable(reason));
        }
    }

    void tlsBroker_data()
    {
        QTest::addColumn<bool>("trustItsCertificate");
        QTest::newRow("certificate trusted") << true;
        QTest::newRow("certificate unknown") << false;
    }

    void tlsBroker()
    {
        QFETCH(bool, trustItsCertificate);
        TestBroker::Options options;
        options.tls = true;
        TestBroker broker(testLoopback(201, 8), options);
        QVERIFY2(broker.start(), qPrintable(broker.log()));

        MqttSession session(QStringLiteral("1"));
        QSignalSpy failures(&session, &MqttSession::failed);
        MqttSettings settings = settingsFor(broker);
        if (!trustItsCertificate)
            settings.caFile.clear();
        session.configure(settings);
        QVERIFY(settles(session, failures));
        if (!trustItsCertificate) {
            const QString reason = failures.at(0).at(0).toString();
            QVERIFY2(reason.contains(QStringLiteral("certificate verify failed")),
                     qPrintable(reason));
            return;
        }
        QVERIFY(session.isConnected());
        // The checking subscriber needs the same CA file to reach the TLS broker.
        TestSubscriber::Options subscriberOptions;
        subscriberOptions.caFile = broker.caFile();
        session.takeSample(1, sampleOf(12));
        QVERIFY(QTest::qWaitFor([&] { return session.queuedSamples(1) == 0; }, 5000));
        const auto retained = TestSubscriber::retainedPayload(
            broker.address().toString(), broker.port(), QStringLiteral("tellarin/n1/clock1/sample"),
            subscriberOptions);
        QVERIFY(retained);
        QVERIFY(retained->contains("\"humidity\":12"));
    }
};

// Expands to a main that runs every private slot of TestMqttSession as a test, data rows included.
QTEST_MAIN(TestMqttSession)
#include "tst_mqttsession.moc"
