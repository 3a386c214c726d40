/*
 * Runs the whole program against a local test MQTT broker and checks what a separate subscriber
 * receives. The first test does four things in order. It saves broker and node settings before the
 * program starts. It connects a fake clock module as station 2 and follows its availability,
 * readings and minute samples under tellarin/e2e/clock2/. It then switches discovery off through
 * the settings dialog, and finally stops the broker to see how the failures are reported. The
 * second test reaches the same dialog through the tab strip's context menu and checks that the
 * edited settings are stored and handed to the publisher. Both tests drive the modal dialog from a
 * zero-delay timer queued before the action is triggered, since the dialog runs inside the trigger
 * call.
 */
#include "app/stationpublishing.h"
#include "app/stationtabbar.h"
#include "programfixture.h"
#include "service/mqttpublisher.h"
#include "service/mqttsettingsdialog.h"
#include "settings/registryhive.h"
#include "stationlink.h"
#include "testbroker.h"
#include "testloopback.h"
#include "testsubscriber.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using Message = TestSubscriber::Message;

// The program as a whole: a module's frames and the minute samples of a
// station reach a subscriber of the broker named in the settings file.
class TestStationPublishing : public QObject
{
    Q_OBJECT

    static bool has(const TestSubscriber &subscriber, const QString &topic, const QByteArray &part)
    {
        // True once any message the subscriber has received on exactly this topic has part
        // somewhere in its payload; how long to wait is left to waitWhileRunning.
        return subscriber.waitWhileRunning([&](const QList<Message> &got) {
            return std::any_of(got.begin(), got.end(), [&](const Message &message) {
                return message.topic == topic && message.payload.contains(part);
            });
        });
    }

private slots:
    void stationsArePublished()
    {
        TestBroker broker(testLoopback(204, 1));
        QVERIFY2(broker.start(), qPrintable(broker.log()));
        TestSubscriber all(broker.address().toString(), broker.port());
        // The subscription covers every topic under the node name set below, so it must stay in
        // step with settings.node.
        QVERIFY(all.subscribe(QStringLiteral("tellarin/e2e/#")));

        ProgramFixture f;
        MqttSettings settings;
        settings.broker = broker.url();
        settings.node = QStringLiteral("e2e");
        // Saved before start() so the program finds the broker and node in its settings when it
        // comes up.
        settings.save(f.settings);
        f.start();
        MqttPublisher &publisher = f.program->publishing().publisher();
        // Waits up to 10 s for the publisher's connection before any station is connected.
        QVERIFY(QTest::qWaitFor([&] { return publisher.isConnected(); }, 10000));

        FakeClockModule module(testLoopback(204, 2));
        // Station 2 publishes under clock2, and connecting it is announced on the availability
        // topic as online.
        connectStation(f, module, 2);
        QVERIFY(has(all, QStringLiteral("tellarin/e2e/clock2/availability"), "online"));
        module.send("23.4 56");
        // Only the date part of the time is matched, because the fixture clock's time of day is
        // set only further down.
        QVERIFY(has(all, QStringLiteral("tellarin/e2e/clock2/reading"),
                    "{\"temperature\":23.4,\"humidity\":56,\"time\":\"2024-03-05T"));

        // With the clock at 14:07:00, a sampler tick publishes the values just read, 23.4 and 56,
        // stamped 2024-03-05T14:07:00.
        f.clock.instant.setTime(QTime(14, 7, 0));
        f.station(2).sampler().tick();
        QVERIFY(has(all, QStringLiteral("tellarin/e2e/clock2/sample"),
                    "{\"temperature\":23.4,\"humidity\":56,\"time\":\"2024-03-05T14:07:00"));

        // A second click on the connect button disconnects the station, which shows up as offline.
        f.station(2).connectButton()->click();
        QVERIFY(has(all, QStringLiteral("tellarin/e2e/clock2/availability"), "offline"));
        // A disconnect the user asked for shows no message box.
        QCOMPARE(f.messages.shown, QStringList());

        // Turning discovery off in the dialog takes the sensors out of Home
        // Assistant: their configs are emptied on the broker.
        const QString config
            = QStringLiteral("homeassistant/sensor/tellarin_e2e_clock2_temperature/config");
        const QString host = broker.address().toString();
        // The discovery config must be retained before the dialog runs, or its removal below would
        // prove nothing.
        QVERIFY(TestSubscriber::retainedPayload(host, broker.port(), config));
        TestSubscriber configs(host, broker.port());
        QVERIFY(configs.subscribe(config));
        // Queued so it runs while the dialog opened by the trigger call below is showing.
        QTimer::singleShot(0, this, [&] {
            MqttSettingsDialog *dialog = f.program->publishing().openDialog();
            QVERIFY(dialog);
            dialog->discoveryBox()->click();
            dialog->buttons()->button(QDialogButtonBox::Ok)->click();
        });
        f.program->publishing().settingsAction()->trigger();
        // Passes once the newest message on the config topic has an empty payload, the MQTT form
        // that removes a retained message.
        QVERIFY(configs.waitWhileRunning([](const QList<Message> &got) {
            return !got.isEmpty() && got.last().payload.isEmpty();
        }));
        // A fresh subscriber then gets no retained config at all.
        QCOMPARE(TestSubscriber::retainedPayload(host, broker.port(), config), std::nullopt);

        // The broker going away is told once per cause (the connection lost,
        // then refused), however often it is retried. Each box is modal: the
        // refusal arriving while the first is open waits for it to close.
        int open = 0;
        int mostOpen = 0;
        // Each box stays open for 2 s while qWait spins the event loop, so retries and the refusal
        // arrive while it is showing. open counts the boxes showing at once, and mostOpen keeps
        // its peak.
        f.messages.onShown = [&] {
            mostOpen = std::max(mostOpen, ++open);
            QTest::qWait(2000);
            --open;
        };
        broker.stop();
        QVERIFY(QTest::qWaitFor([&] { return !f.messages.shown.isEmpty(); }, 10000));
        // Another 3.5 s lets more retries happen after the first box, so a repeated text would
        // show up.
        QTest::qWait(3500);
        const QStringList told = f.messages.shown;
        // Equal sizes of the set and the list mean no text was shown twice.
        QCOMPARE(QSet<QString>(told.begin(), told.end()).size(), told.size());
        QVERIFY(told.size() <= 2);
        QVERIFY2(told.last().startsWith(QStringLiteral("message: MQTT: ")),
                 qPrintable(told.last()));
        QVERIFY2(told.last().contains(QStringLiteral("connection refused")),
                 qPrintable(told.last()));
        // A peak of 1 means the second box waited for the first to close.
        QCOMPARE(mostOpen, 1);
    }

    // From the tab strip's context menu; nothing on the window moves for it.
    void settingsDialogFromTheTabStrip()
    {
        ProgramFixture f;
        f.start();
        StationTabBar *tabs = f.window().tabBar();
        // ActionsContextMenu builds the tab strip's right-click menu from the widget's own
        // actions, so holding the settings action puts it in that menu.
        QCOMPARE(tabs->contextMenuPolicy(), Qt::ActionsContextMenu);
        QAction *action = f.program->publishing().settingsAction();
        QVERIFY(tabs->actions().contains(action));
        QCOMPARE(action->text(), QStringLiteral("MQTT settings..."));

        // Waits until the publisher reports a status, so the dialog has one to show.
        QVERIFY(QTest::qWaitFor(
            [&] { return !f.program->publishing().publisher().status().isEmpty(); }));
        QString statusShown;
        QTimer::singleShot(0, this, [&] {
            MqttSettingsDialog *dialog = f.program->publishing().openDialog();
            QVERIFY(dialog);
            // Read as the dialog opens, before any field is edited.
            statusShown = dialog->statusLabel()->text();
            dialog->brokerField()->setText(QStringLiteral("mqtt://127.0.0.1:1"));
            dialog->nodeField()->setText(QStringLiteral("den"));
            dialog->buttons()->button(QDialogButtonBox::Ok)->click();
        });
        action->trigger();
        // Once OK is clicked the dialog is closed, and openDialog no longer returns it.
        QVERIFY(!f.program->publishing().openDialog());
        QVERIFY2(statusShown.contains(QStringLiteral("off")), qPrintable(statusShown));
        // Flushed so that load() below reads what the dialog wrote.
        QVERIFY(f.settings.flush());

        const MqttSettings stored = MqttSettings::load(f.settings);
        QCOMPARE(stored.broker, QStringLiteral("mqtt://127.0.0.1:1"));
        QCOMPARE(stored.node, QStringLiteral("den"));
        // The running publisher holds the stored settings, so OK applies them without a restart.
        QCOMPARE(f.program->publishing().publisher().settings(), stored);
    }
};

QTEST_MAIN(TestStationPublishing)
#include "tst_stationpublishing.moc"
