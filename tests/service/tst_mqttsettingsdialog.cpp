/*
 * Drives MqttSettingsDialog through its accessors, using scripted file dialogs and a local test
 * broker. One test edits every field and checks that settings() returns trimmed, filtered values
 * and that each edit, button and check box has an accessible name. Another shows that OK accepts
 * only an empty broker or one with a scheme, and otherwise explains why in the answer label. The
 * last presses the test button against a broker that checks credentials, or one that has been
 * stopped, and waits for the button to come back with the broker's answer.
 */
#include "scriptedfiledialogs.h"
#include "service/mqttsettingsdialog.h"
#include "testbroker.h"
#include "testloopback.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestMqttSettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    void editsEverySetting()
    {
        MqttSettings current;
        current.broker = QStringLiteral("mqtt://old:1883");
        current.user = QStringLiteral("me");
        current.password = QStringLiteral("pw");
        current.node = QStringLiteral("shed");
        current.discovery = true;
        ScriptedFileDialogs files;
        // The single scripted answer is the path that the Browse button for the CA file receives.
        files.answers << QStringLiteral("/etc/ssl/ca.pem");
        MqttSettingsDialog dialog(current, files);
        // Before any edit, the dialog gives back exactly the settings it was opened with.
        QCOMPARE(dialog.settings(), current);
        QCOMPARE(dialog.passwordField()->echoMode(), QLineEdit::Password);

        // The surrounding spaces must be trimmed from the broker.
        dialog.brokerField()->setText(QStringLiteral(" mqtts://new:8883 "));
        // Typed one key at a time so the field's filter sees each character: /, + and # are
        // refused and only 2 is appended, giving shed2.
        QTest::keyClicks(dialog.nodeField(), QStringLiteral("/+#2"));
        dialog.discoveryBox()->click();
        dialog.findChild<QPushButton *>(QStringLiteral("BrowseCAFile"))->click();

        const MqttSettings edited = dialog.settings();
        QCOMPARE(edited.broker, QStringLiteral("mqtts://new:8883"));
        // Characters a topic cannot carry do not even go in.
        QCOMPARE(edited.node, QStringLiteral("shed2"));
        QVERIFY(!edited.discovery);
        QCOMPARE(edited.caFile, QStringLiteral("/etc/ssl/ca.pem"));
        // Every line edit, push button and check box needs a non-empty accessible name; a failure
        // reports that control's object name.
        for (QWidget *control : dialog.findChildren<QWidget *>()) {
            if (qobject_cast<QLineEdit *>(control) || qobject_cast<QPushButton *>(control)
                || qobject_cast<QCheckBox *>(control))
                QVERIFY2(!QAccessible::queryAccessibleInterface(control)
                              ->text(QAccessible::Name)
                              .isEmpty(),
                         qPrintable(control->objectName()));
        }
    }

    void okTakesOnlyAReadableBroker_data()
    {
        QTest::addColumn<QString>("broker");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("address") << "mqtt://host:1883" << true;
        // An empty broker means publishing is off, which is still a valid choice.
        QTest::newRow("empty: off") << "" << true;
        QTest::newRow("no scheme") << "host:1883" << false;
    }

    void okTakesOnlyAReadableBroker()
    {
        QFETCH(QString, broker);
        QFETCH(bool, accepted);
        ScriptedFileDialogs files;
        MqttSettingsDialog dialog(MqttSettings {}, files);
        dialog.brokerField()->setText(broker);
        dialog.buttons()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        if (!accepted)
            QVERIFY(dialog.answerLabel()->text().contains(u"mqtt://"));
    }

    // The answer is the broker's, in words, and the window goes on meanwhile.
    void testConnectionSaysWhatTheBrokerAnswered_data()
    {
        QTest::addColumn<bool>("brokerUp");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("answer");
        QTest::newRow("accepted") << true << "s3cret"
                                  << "accepted the connection";
        QTest::newRow("wrong password") << true << "guess"
                                        << "not authorised";
        QTest::newRow("nobody listening") << false << "s3cret"
                                          << "connection refused";
    }

    void testConnectionSaysWhatTheBrokerAnswered()
    {
        QFETCH(bool, brokerUp);
        QFETCH(QString, password);
        QFETCH(QString, answer);

        TestBroker::Options options;
        options.user = QStringLiteral("tester");
        options.password = QStringLiteral("s3cret");
        // The broker demands user tester with password s3cret, so the row that sends guess must be
        // refused.
        TestBroker broker(testLoopback(203, 1), options);
        QVERIFY2(broker.start(), qPrintable(broker.log()));
        if (!brokerUp)
            broker.stop();

        MqttSettings settings;
        settings.broker = broker.url();
        settings.user = QStringLiteral("tester");
        settings.password = password;
        ScriptedFileDialogs files;
        MqttSettingsDialog dialog(settings, files);
        dialog.testButton()->click();
        // The button is disabled straight after the click, which shows the attempt runs without
        // blocking until it finishes.
        QVERIFY(!dialog.testButton()->isEnabled());
        // Waits up to 10 s for the attempt to end and the button to be enabled again.
        QVERIFY(QTest::qWaitFor([&] { return dialog.testButton()->isEnabled(); }, 10000));
        QVERIFY2(dialog.answerLabel()->text().contains(answer),
                 qPrintable(dialog.answerLabel()->text()));
        // The answer names the broker it tried first, followed by what that broker said.
        QVERIFY(dialog.answerLabel()->text().startsWith(broker.url()));
    }
};

QTEST_MAIN(TestMqttSettingsDialog)
#include "tst_mqttsettingsdialog.moc"
