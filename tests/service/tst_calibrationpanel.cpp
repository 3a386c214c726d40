/*
 * Drives the program's calibration panel through user steps and checks what it shows and what it
 * sends. A logo double-click, or F2 with the window's client area focused, toggles the calibration
 * button. The button toggles the password field, and the right password entered with Enter toggles
 * the three value fields and the send button. Hiding an outer level leaves what it revealed as it
 * was. The value fields filter keys and length, and the send button writes the fields to the
 * station of the active tab, and only when that station is connected.
 */
#include "app/pagecontrol.h"
#include "fakeclockmodule.h"
#include "programfixture.h"
#include "service/calibrationpanel.h"
#include "stationlink.h"
#include "testloopback.h"
#include "widgets/balloonhints.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Calibration button, password field, the three value fields, "Send calib":
// "1" for shown, "0" for hidden.
QString visibility(const CalibrationPanel &p)
{
    // One character is added per widget, in the order of the list, so the string reads like the
    // table's shown column: "110000" means only the button and the password field are shown.
    QString flags;
    for (const QWidget *w : std::initializer_list<const QWidget *> {
             p.calibrationButton(), p.passwordField(), p.temperatureField(), p.humidityField(),
             p.clockField(), p.sendButton()})
        flags += w->isHidden() ? QLatin1Char('0') : QLatin1Char('1');
    return flags;
}

QHostAddress moduleAddress(int n)
{
    // The offset of 160 keeps these modules' addresses apart from the small numbers each case
    // passes in.
    return testLoopback(0, 160 + n);
}

} // namespace

class TestCalibrationPanel : public QObject
{
    Q_OBJECT

    // One user step of a reveal sequence.
    void perform(ProgramFixture &f, const QString &step)
    {
        MainWindow &window = f.window();
        CalibrationPanel &p = *window.calibration();
        // Each branch reproduces one way a user can act. Steps are matched by exact text or by
        // prefix, and an unknown step fails the test.
        if (step == "logo") {
            QTest::mouseDClick(p.logo(), Qt::LeftButton);
        } else if (step.startsWith("F2 window")) {
            // The window's client area holds the focus, none of its controls.
            window.centralWidget()->setFocus();
            // This guards the case's precondition: F2 only reveals when no control has the focus,
            // so a stray focus would make the case pass or fail for the wrong reason.
            QCOMPARE(window.focusWidget(), window.centralWidget());
            // The modifiers show that Ctrl+Shift+F2 still counts as F2.
            const Qt::KeyboardModifiers modifiers = step.endsWith("ctrl+shift")
                ? Qt::ControlModifier | Qt::ShiftModifier
                : Qt::NoModifier;
            QTest::keyClick(window.focusWidget(), Qt::Key_F2, modifiers);
        } else if (step == "F3 window") {
            window.centralWidget()->setFocus();
            QTest::keyClick(window.focusWidget(), Qt::Key_F3);
        } else if (step == "F2 in IP field" || step == "F2 on tab bar") {
            // With the focus on a control, F2 must reveal nothing, as the rows for these two steps
            // expect.
            QWidget *control = step == "F2 in IP field"
                ? static_cast<QWidget *>(f.station(1).ipField())
                : static_cast<QWidget *>(window.pageControl()->tabBar());
            control->setFocus();
            QTest::keyClick(control, Qt::Key_F2);
        } else if (step == "button") {
            p.calibrationButton()->click();
        } else if (step.startsWith("password ")) {
            p.passwordField()->setFocus();
            // Only the text after "password " is typed, so the step "password " alone types
            // nothing and submits an empty entry.
            QTest::keyClicks(p.passwordField(), step.mid(9));
            QTest::keyClick(p.passwordField(), Qt::Key_Return);
            // Enter clears the field whether the password was right or not.
            QCOMPARE(p.passwordField()->text(), QString());
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }

private slots:
    void revealSequences_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("messages");

        const QStringList none;
        const QStringList invalid {"message: Invalid password"};
        QTest::newRow("start") << QStringList() << "000000" << none;
        QTest::newRow("logo") << QStringList {"logo"} << "100000" << none;
        // Each reveal toggles: a second logo double-click hides the button again, and so does F2
        // followed by the logo. Both controls therefore flip one shared state.
        QTest::newRow("logo twice") << QStringList {"logo", "logo"} << "000000" << none;
        QTest::newRow("F2, window focused") << QStringList {"F2 window"} << "100000" << none;
        QTest::newRow("F2 with modifiers")
            << QStringList {"F2 window ctrl+shift"} << "100000" << none;
        QTest::newRow("F2 then logo") << QStringList {"F2 window", "logo"} << "000000" << none;
        QTest::newRow("other key") << QStringList {"F3 window"} << "000000" << none;
        QTest::newRow("F2 in a field") << QStringList {"F2 in IP field"} << "000000" << none;
        QTest::newRow("F2 on the tabs") << QStringList {"F2 on tab bar"} << "000000" << none;
        QTest::newRow("button") << QStringList {"logo", "button"} << "110000" << none;
        QTest::newRow("button twice")
            << QStringList {"logo", "button", "button"} << "100000" << none;
        QTest::newRow("password") << QStringList {"logo", "button", "password pelt"} << "111111"
                                  << none;
        QTest::newRow("password twice")
            << QStringList {"logo", "button", "password pelt", "password pelt"} << "110000" << none;
        // The check is case-sensitive and needs the exact text. Capitals, an extra letter or an
        // empty entry each show the invalid-password message and reveal nothing.
        QTest::newRow("upper case")
            << QStringList {"logo", "button", "password PELT"} << "110000" << invalid;
        QTest::newRow("one letter upper case")
            << QStringList {"logo", "button", "password pElt"} << "110000" << invalid;
        QTest::newRow("longer") << QStringList {"logo", "button", "password pelts"} << "110000"
                                << invalid;
        QTest::newRow("empty") << QStringList {"logo", "button", "password "} << "110000"
                               << invalid;
        // Hiding an outer level leaves the inner ones alone: the value fields stay shown after the
        // button or the password field is hidden.
        QTest::newRow("hiding the button hides nothing it revealed")
            << QStringList {"logo", "button", "password pelt", "logo"} << "011111" << none;
        QTest::newRow("hiding the password field hides nothing it revealed")
            << QStringList {"logo", "button", "password pelt", "button"} << "101111" << none;
    }

    void revealSequences()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, shown);
        QFETCH(QStringList, messages);

        ProgramFixture f;
        f.start();
        f.window().show();
        for (const QString &step : steps) {
            perform(f, step);
            // A failed QCOMPARE or QFAIL inside perform only returns from perform, so the loop has
            // to check for failure here and stop.
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(visibility(*f.window().calibration()), shown);
        QCOMPARE(f.messages.shown, messages);
        // The value fields' captions come and go with their fields.
        const auto labels = f.window().findChildren<QLabel *>();
        // Captions are found through their buddy field, and only those whose field's object name
        // ends in "Calib" are checked.
        for (const QLabel *label : labels) {
            if (auto *field = qobject_cast<QLineEdit *>(label->buddy());
                field && field->objectName().endsWith("Calib"))
                QCOMPARE(label->isHidden(), field->isHidden());
        }
    }

    void passwordShowsStarsAndChecksOnEnterOnly()
    {
        ProgramFixture f;
        f.start();
        CalibrationPanel &p = *f.window().calibration();
        QCOMPARE(p.passwordField()->toolTip(), QStringLiteral("Type password"));
        QVERIFY(!BalloonHints::showsBalloon(p.passwordField()));
        QCOMPARE(p.calibrationButton()->toolTip(), QStringLiteral("Calibration"));
        // The button must carry an icon that renders at 32 by 32.
        QVERIFY(!p.calibrationButton()->icon().pixmap(32, 32).isNull());
        QTest::keyClicks(p.passwordField(), "pelt");
        // Each typed character is shown as a star.
        QCOMPARE(p.passwordField()->displayText(), QStringLiteral("****"));
        // Tab and Escape neither submit nor clear the entry; only Enter checks it, as the next
        // checks show.
        QTest::keyClick(p.passwordField(), Qt::Key_Tab);
        QTest::keyClick(p.passwordField(), Qt::Key_Escape);
        QCOMPARE(p.passwordField()->text(), QStringLiteral("pelt"));
        QCOMPARE(visibility(p), QStringLiteral("000000"));
        // The keypad's Enter counts like the main one.
        QTest::keyClick(p.passwordField(), Qt::Key_Enter, Qt::KeypadModifier);
        // Entering the right password while the field itself is hidden still reveals the value
        // fields and the send button. The button and the password field stay hidden.
        QCOMPARE(visibility(p), QStringLiteral("001111"));
        QVERIFY(f.messages.shown.isEmpty());
    }

    void lengthRuleAndDigitsOnly()
    {
        ProgramFixture f;
        f.start();
        CalibrationPanel &p = *f.window().calibration();
        // Both value fields share one rule: digits only, and at most three of them.
        for (QLineEdit *field : {p.temperatureField(), p.humidityField()}) {
            QTest::keyClicks(field, "12a3");
            QCOMPARE(field->text(), QStringLiteral("123"));
            QTest::keyClick(field, Qt::Key_4);
            // A fourth digit empties the field instead of being dropped, so the earlier 123 is
            // lost as well.
            QCOMPARE(field->text(), QString());
            QTest::keyClicks(field, "98");
            QCOMPARE(field->text(), QStringLiteral("98"));
            // A longer text set any other way is emptied as well.
            field->setText(QStringLiteral("1234"));
            QCOMPARE(field->text(), QString());
        }
        // The clock field takes digits only, with no three-digit limit: the minus sign and the x
        // are dropped and all ten digits stay.
        QTest::keyClicks(p.clockField(), "1234567-890x");
        QCOMPARE(p.clockField()->text(), QStringLiteral("1234567890"));
    }

    void sendCalibOnActiveStation_data()
    {
        QTest::addColumn<int>("activeTab");
        QTest::addColumn<bool>("station2Connected");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QByteArray>("toModule1");
        QTest::addColumn<QByteArray>("toModule2");

        // Empty fields still send something; in both sending rows the expected bytes hold the same
        // block twice.
        QTest::newRow("station 1, empty fields")
            << 0 << true << QStringList {"", "", ""} << QByteArray("9***|9***|") << QByteArray();
        QTest::newRow("station 2") << 1 << true << QStringList {"5", "3", "120"} << QByteArray()
                                   << QByteArray("95*3*120*|95*3*120*|");
        // With station 2 not connected, nothing reaches either module, not even the connected
        // station 1.
        QTest::newRow("station 2 not connected")
            << 1 << false << QStringList {"5", "3", "120"} << QByteArray() << QByteArray();
    }

    void sendCalibOnActiveStation()
    {
        QFETCH(int, activeTab);
        QFETCH(bool, station2Connected);
        QFETCH(QStringList, fields);
        QFETCH(QByteArray, toModule1);
        QFETCH(QByteArray, toModule2);

        ProgramFixture f;
        f.start();
        // Each case has modules of its own, so no link of an earlier case interferes.
        static int cases = 0;
        ++cases;
        FakeClockModule module1(moduleAddress(2 * cases - 1));
        FakeClockModule module2(moduleAddress(2 * cases));
        connectStation(f, module1, 1);
        if (station2Connected)
            connectStation(f, module2, 2);
        // What connecting sent is cleared, so only the bytes written by the send button are
        // compared.
        module1.clearReceived();
        module2.clearReceived();

        CalibrationPanel &p = *f.window().calibration();
        p.temperatureField()->setText(fields.at(0));
        p.humidityField()->setText(fields.at(1));
        p.clockField()->setText(fields.at(2));
        // The active tab picks the station: index 0 is station 1 and index 1 is station 2.
        f.window().pageControl()->setCurrentIndex(activeTab);
        p.sendButton()->click();

        // A marker sent afterwards on each link shows that nothing else came before it.
        const QByteArray marker = "#end";
        f.station(1).send(QString::fromLatin1(marker));
        // The wait is for the expected length plus the marker, so a shortfall fails here and not
        // at the comparison.
        QVERIFY(module1.waitForReceived(toModule1.size() + marker.size()));
        QCOMPARE(module1.received(), toModule1 + marker);
        if (station2Connected) {
            f.station(2).send(QString::fromLatin1(marker));
            QVERIFY(module2.waitForReceived(toModule2.size() + marker.size()));
            QCOMPARE(module2.received(), toModule2 + marker);
        }
        // The fields keep their texts.
        QCOMPARE(p.clockField()->text(), fields.at(2));
        // No message box is raised, whether the fields are empty or the active station is not
        // connected.
        QVERIFY(f.messages.shown.isEmpty());
    }
};

QTEST_MAIN(TestCalibrationPanel)
#include "tst_calibrationpanel.moc"
