/*
 * Drives the station pages of the running program end to end. A ProgramFixture starts the program
 * with a fake clock, recorded messages and settings, and a FakeClockModule listening on a loopback
 * address plays the clock module at the far end of a station's link. The tests cover connecting,
 * disconnecting and retries after failures, the parsing of incoming frames into fields, meters and
 * charts, and the commands sent for brightness, time and date. They also cover the sampler with
 * its log grid and charts, and the input rules of the interval and address fields. Most cases
 * connect first and clear what the module received, so later comparisons see only the commands
 * under test, and they drive ticks by hand after setting the fixture clock.
 */
#include "base/errordisplay.h"
#include "commands/commands.h"
#include "fakeclockmodule.h"
#include "log/loggrid.h"
#include "log/logwindow.h"
#include "paintcounter.h"
#include "programfixture.h"
#include "sampling/dialmeter.h"
#include "sampling/stationchart.h"
#include "sampling/zoombar.h"
#include "stationlink.h"
#include "testloopback.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>

namespace {

// Each case runs its module on an address of its own.
QHostAddress moduleAddress(int n)
{
    // Each n gives a different loopback address, so no two cases share one; n = 1 passes 11.
    return testLoopback(0, 10 + n);
}

// Counts each time the reset button is switched on while the socket is not
// up, whichever step does it.
class ResetOfferWatch : public QObject
{
public:
    // The filter is installed on construction, so the page must outlive the watch.
    explicit ResetOfferWatch(StationPage &station)
        : m_station(station)
    {
        station.resetButton()->installEventFilter(this);
    }

    // Stays zero as long as the button is only enabled while the link's socket is up.
    int offeredWithoutSocket = 0;

protected:
    // Checks the state after every enabled change, so any step that enables the button is caught;
    // returning false lets the button handle the event as usual.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange && m_station.resetButton()->isEnabled()
            && !m_station.link().socketUp())
            ++offeredWithoutSocket;
        return false;
    }

private:
    StationPage &m_station;
};

// What a disconnect by the user leaves: no readings, no points.
void verifyReadingsReset(StationPage &s)
{
    // Checked right after the click returns, so the reset must happen within that click: caption,
    // stopped tick timer, zeroed meters, zero texts and empty charts.
    QCOMPARE(s.linkState(), QStringLiteral("DisConnected"));
    QVERIFY(!s.tickTimer()->isActive());
    QCOMPARE(s.temperatureMeter()->position(), 0);
    QCOMPARE(s.humidityMeter()->position(), 0);
    QCOMPARE(s.temperatureField()->text(), QStringLiteral("0,0"));
    QCOMPARE(s.humidityField()->text(), QStringLiteral("0"));
    QCOMPARE(s.temperatureChart()->pointCount(), 0);
    QCOMPARE(s.humidityChart()->pointCount(), 0);
}

// Collects the first four cells of a row, which the sampler fills with date, time, temperature and
// humidity.
QStringList logRow(const LogGrid &grid, int row)
{
    QStringList cells;
    for (int column = 0; column < 4; ++column)
        cells << grid.cell(column, row);
    return cells;
}

} // namespace

// Registers the enum so QFETCH can carry it as a data column.
Q_DECLARE_METATYPE(FakeClockModule::OnAccept)

class TestStationPage : public QObject
{
    Q_OBJECT

    // Starts the program with station `number` aimed at a listening module.
    void startConnected(ProgramFixture &f, FakeClockModule &module, int number = 1)
    {
        f.start();
        connectStation(f, module, number);
    }

    void connectAndClear(ProgramFixture &f, FakeClockModule &module, int number)
    {
        // Clearing after the connect drops the level commands sent on connecting, so later
        // comparisons see only the commands under test.
        connectStation(f, module, number);
        module.clearReceived();
    }

    // As the tick timer runs it: an error ends the tick and is shown.
    void tickAt(ProgramFixture &f, StationPage &s, const QTime &time)
    {
        // The sampler reads the fixture's clock, so the time must be set before the tick.
        f.clock.instant.setTime(time);
        runAction(f.messages, [&] { s.sampler().tick(); });
    }

private slots:
    // Every control lies whole within the control it sits on, on both
    // pages, and the time field has its own size.
    void controlsLieWithinTheirParents()
    {
        ProgramFixture f;
        f.start();
        for (int n : {1, 2}) {
            StationPage &s = f.station(n);
            // The time field must keep exactly 79 by 29 pixels on both pages.
            QCOMPARE(s.timeField()->size(), QSize(79, 29));
            // The page is looked up in the window by the station's tab name used as an object
            // name.
            QWidget *page = s.connectButton()->window()->findChild<QWidget *>(s.config().tabName);
            QVERIFY(page);
            const QList<QWidget *> controls = page->findChildren<QWidget *>();
            // More than 30 controls guards against a lookup that found the wrong page or an empty
            // one.
            QVERIFY(controls.size() > 30);
            for (const QWidget *control : controls) {
                const QWidget *parent = control->parentWidget();
                // Windows, hidden controls and controls placed straight on the page are not
                // checked.
                if (control->isWindow() || control->isHidden() || !parent || parent == page)
                    continue;
                QVERIFY2(parent->rect().contains(control->geometry()),
                         qPrintable(QStringLiteral("%1 on %2, station %3")
                                        .arg(control->objectName(), parent->objectName())
                                        .arg(n)));
            }
        }
    }

    void connectsAndSendsTheLevelTwice()
    {
        ProgramFixture f;
        FakeClockModule module(moduleAddress(1));
        startConnected(f, module);
        StationPage &s = f.station(1);
        // The slider stands at its lowest position after a first run: level 101.
        QCOMPARE(module.received(), twice(BrightnessLevelCommand(101)));
        // Once connected, reset is offered and the tick runs, with no message shown.
        QVERIFY(s.resetButton()->isEnabled());
        QVERIFY(s.tickTimer()->isActive());
        QVERIFY(f.messages.shown.isEmpty());

        // A click while connected disconnects and resets the readings.
        s.temperatureMeter()->setPosition(23);
        // The readings are filled by hand first, so the reset that follows can be seen.
        s.temperatureField()->setText("23,4");
        s.temperatureChart()->addPoint(1, 23.4, Qt::red);
        s.connectButton()->click();
        verifyReadingsReset(s);
        QVERIFY(!s.resetButton()->isEnabled());
        // The module notices the close only later, so this check retries.
        QTRY_VERIFY(!module.hasLink());
    }

    void moduleClosingLeavesConnectedCaption()
    {
        ProgramFixture f;
        FakeClockModule module(moduleAddress(2));
        startConnected(f, module);
        StationPage &s = f.station(1);
        // The frame arrives later, so QTRY waits until the humidity field shows it.
        module.send("23.4 56");
        QTRY_COMPARE(s.humidityField()->text(), QStringLiteral("56"));

        // A close from the module's side disables reset but, unlike a click, keeps the caption,
        // the readings and the tick, and counts no link error.
        module.closeLink();
        QTRY_VERIFY(!s.resetButton()->isEnabled());
        QCOMPARE(s.linkState(), QStringLiteral("Connected"));
        QCOMPARE(s.linkErrorCounter(), 0);
        QCOMPARE(s.temperatureField()->text(), QStringLiteral("23,4"));
        QCOMPARE(s.temperatureMeter()->position(), 23);
        QVERIFY(s.tickTimer()->isActive());
        // Nothing leaves a dead link, and nothing complains.
        s.timeSetButton()->click();
        QTest::qWait(50);
        // Still one connection, so the time set neither sent anything nor reconnected.
        QCOMPARE(module.connectionCount(), 1);
        QVERIFY(f.messages.shown.isEmpty());

        // From this state one click only moves to DisConnected, and a second click starts a new
        // attempt that the module accepts as its second connection.
        s.connectButton()->click();
        QCOMPARE(s.linkState(), QStringLiteral("DisConnected"));
        s.connectButton()->click();
        QCOMPARE(s.linkState(), QStringLiteral("Trying to connect.."));
        QVERIFY(module.waitForConnection(2));
        QTRY_COMPARE(s.linkState(), QStringLiteral("Connected"));
    }

    // A module that drops every connection as soon as it has accepted it:
    // every attempt is one connection request and one failure of the error
    // rule, so the station gives up after five, and the reset is never
    // offered without a socket, whether the drop is seen while connecting or
    // by the connected step's first sends.
    void aModuleDroppingEveryConnectionCostsFiveAttempts_data()
    {
        QTest::addColumn<FakeClockModule::OnAccept>("onAccept");
        QTest::addColumn<int>("address");
        // Each row uses its own address, 82 or 83, so the two modules never collide.
        QTest::newRow("reset on accept") << FakeClockModule::OnAccept::Reset << 82;
        QTest::newRow("closed on accept") << FakeClockModule::OnAccept::Close << 83;
    }

    void aModuleDroppingEveryConnectionCostsFiveAttempts()
    {
        QFETCH(FakeClockModule::OnAccept, onAccept);
        QFETCH(int, address);
        ProgramFixture f;
        FakeClockModule module(moduleAddress(address));
        // The module listens and is told how to drop before the page learns its host.
        QVERIFY(module.listen());
        module.setOnAccept(onAccept);
        f.start();
        StationPage &s = f.station(1);
        s.setHost(module.address().toString());
        // The watch exists before the click, so it sees every enabling during the retries.
        const ResetOfferWatch watch(s);

        s.connectButton()->click();
        // Allows up to ten seconds for five attempts with their pauses.
        QTRY_COMPARE_WITH_TIMEOUT(s.linkErrorCounter(), 5, 10000);
        // The extra wait shows that no sixth attempt follows once the counter has reached five.
        QTest::qWait(300);
        QCOMPARE(module.connectionCount(), 5);
        QCOMPARE(s.linkErrorCounter(), 5);
        QCOMPARE(s.linkState(), QStringLiteral("DisConnected"));
        QVERIFY(!s.resetButton()->isEnabled());
        QCOMPARE(watch.offeredWithoutSocket, 0);
        // Each failure is a reset of the link, reported once.
        const QStringList shown = f.messages.takeAll();
        QCOMPARE(shown.size(), 5);
        for (const QString &report : shown)
            QVERIFY2(report.startsWith(QStringLiteral("error: ")) && report.contains("10054"),
                     qPrintable(report));
    }

    void emptyHostFailsAtOnceAndReportsOnce()
    {
        ProgramFixture f;
        f.start();
        StationPage &s = f.station(2);
        // Saving an empty address stores an empty value under station 2's own key.
        s.ipField()->setText(QString());
        s.saveIpButton()->click();
        QCOMPARE(f.read("Orvane IP1"), QString());

        // With no host each attempt fails at once, so the counter quickly reaches five, yet only
        // one report is shown and the tick keeps running.
        s.connectButton()->click();
        QTRY_COMPARE(s.linkErrorCounter(), 5);
        QTest::qWait(50);
        QCOMPARE(s.linkState(), QStringLiteral("DisConnected"));
        QCOMPARE(f.messages.takeAll(), QStringList {"error: No address specified."});
        QVERIFY(s.tickTimer()->isActive());
    }

    // The connect button pressed while a failure is waited out ends the
    // retries as a disconnect does: the tick stops and the readings go.
    void aPressDuringThePauseEndsTheRetries()
    {
        ProgramFixture f;
        // With the link's own FailurePause, the first failure is still pending when the second
        // click comes.
        f.failurePause = StationLink::FailurePause;
        f.start();
        StationPage &s = f.station(1);
        s.setHost(QString());
        // A frame fed straight into the link gives readings for the reset to clear.
        s.link().takeFrame("23.4 56");
        s.connectButton()->click();
        // The empty host failed at once, and the retry now waits out the pause with the caption at
        // DisConnected and the tick still running.
        QVERIFY(s.link().failurePending());
        QCOMPARE(s.linkState(), QStringLiteral("DisConnected"));
        QVERIFY(s.tickTimer()->isActive());

        s.connectButton()->click();
        QVERIFY(!s.link().failurePending());
        verifyReadingsReset(s);
        // The failure is counted and reported.
        QCOMPARE(s.linkErrorCounter(), 1);
        QCOMPARE(f.messages.takeAll(), QStringList {"error: No address specified."});
        // Waiting beyond the pause shows that no retry is made after the press.
        QTest::qWait(1200);
        QCOMPARE(s.linkErrorCounter(), 1);
        QCOMPARE(s.linkState(), QStringLiteral("DisConnected"));
    }

    void resetSendsTwiceThenDisconnects()
    {
        ProgramFixture f;
        FakeClockModule module(moduleAddress(5));
        startConnected(f, module, 2);
        StationPage &s = f.station(2);
        module.send("21.5 40");
        QTRY_COMPARE(s.humidityMeter()->position(), 40);
        // Drops the connect commands so only the reset's output is compared.
        module.clearReceived();

        s.temperatureChart()->addPoint(1, 21.5, Qt::red);
        s.humidityChart()->addPoint(1, 40, Qt::green);
        // Reset clears the readings at once, then sends 8| twice and closes the link.
        s.resetButton()->click();
        verifyReadingsReset(s);
        QTRY_COMPARE(module.received(), QByteArray("8|8|"));
        QTRY_VERIFY(!module.hasLink());
    }

    void saveIpWhileConnected()
    {
        ProgramFixture f;
        FakeClockModule module(moduleAddress(6));
        startConnected(f, module);
        StationPage &s = f.station(1);
        const QString before = s.host();

        // The same host in other letters is no change.
        s.ipField()->setText(before.toUpper());
        s.saveIpButton()->click();
        QVERIFY(f.messages.shown.isEmpty());

        // A different address while connected is stored in the settings but not applied: the link
        // keeps its host and stays connected, and an error is shown.
        s.ipField()->setText("127.0.0.99");
        s.saveIpButton()->click();
        QCOMPARE(f.messages.takeAll(),
                 QStringList {"error: Can't change value while socket is active."});
        QCOMPARE(f.read("Orvane IP"), QStringLiteral("127.0.0.99"));
        QCOMPARE(s.host().toLower(), before.toLower());
        QCOMPARE(s.linkState(), QStringLiteral("Connected"));

        // After the disconnect, saving the same text applies the stored address with no message.
        s.connectButton()->click();
        s.saveIpButton()->click();
        QCOMPARE(s.host(), QStringLiteral("127.0.0.99"));
        QVERIFY(f.messages.shown.isEmpty());
    }

    void frames_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("temperatureText");
        QTest::addColumn<QString>("humidityText");
        QTest::addColumn<int>("temperatureMeter");
        QTest::addColumn<int>("humidityMeter");

        // Every case starts from a reading of 20,0 and 50.
        QTest::newRow("reading") << QByteArray("23.4 56") << "23,4"
                                 << "56" << 23 << 56;
        // Only the uppercase prefix *HEL makes a frame ignored; a lowercase *hel is parsed as a
        // reading and moves no meter.
        QTest::newRow("*HEL changes nothing") << QByteArray("*HELLO") << "20,0"
                                              << "50" << 20 << 50;
        QTest::newRow("*hel is a reading") << QByteArray("*hel 77") << "*hel"
                                           << "77" << 20 << 50;
        // The fields are cut at fixed places, characters 0 to 3 for temperature and 5 to 6 for
        // humidity, so 9.5 40 gives 9,5 with a trailing space and humidity 0, while the meters
        // stay at 20 and 50.
        QTest::newRow("one-digit temperature") << QByteArray("9.5 40") << "9,5 "
                                               << "0" << 20 << 50;
        // A negative temperature sets the temperature meter to 0 while the field shows -5,3.
        QTest::newRow("negative") << QByteArray("-5.3 45") << "-5,3"
                                  << "45" << 0 << 45;
        // Text that is not a number still reaches the field but leaves its meter where it was; the
        // next row shows the same for temperature.
        QTest::newRow("humidity not a number") << QByteArray("23.4 5x") << "23,4"
                                               << "5x" << 20 << 50;
        QTest::newRow("temperature not a number") << QByteArray("2x.4 56") << "2x,4"
                                                  << "56" << 20 << 50;
        // Above its range the temperature meter stops at 50, and the humidity field takes only two
        // characters, 99.
        QTest::newRow("above the ranges") << QByteArray("70.0 99x") << "70,0"
                                          << "99" << 50 << 99;
        // Two frames read at once: only the first seven characters count.
        QTest::newRow("two frames in one read") << QByteArray("23.4 5624.1 57") << "23,4"
                                                << "56" << 23 << 56;
        // A frame too short for a humidity leaves that field empty and moves no meter.
        QTest::newRow("short frame") << QByteArray("23") << "23"
                                     << "" << 20 << 50;
    }

    void frames()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QString, temperatureText);
        QFETCH(QString, humidityText);
        QFETCH(int, temperatureMeter);
        QFETCH(int, humidityMeter);

        // Static, so each data row gets a new address: 20, 21 and so on.
        static int address = 20;
        ProgramFixture f;
        FakeClockModule module(moduleAddress(address++));
        startConnected(f, module, 2);
        StationPage &s = f.station(2);
        // Every row starts from the same known reading before its own frame.
        module.send("20.0 50");
        QTRY_COMPARE(s.humidityMeter()->position(), 50);

        module.send(frame);
        // Waiting on the raw frame makes sure the test frame was handled before the fields are
        // compared.
        QTRY_COMPARE(s.link().lastFrame(), QString::fromLatin1(frame));
        QCOMPARE(s.temperatureField()->text(), temperatureText);
        QCOMPARE(s.humidityField()->text(), humidityText);
        QCOMPARE(s.temperatureMeter()->position(), temperatureMeter);
        QCOMPARE(s.humidityMeter()->position(), humidityMeter);
        QVERIFY(f.messages.shown.isEmpty());
    }

    void emptyReadEmptiesTheFields()
    {
        ProgramFixture f;
        FakeClockModule module(moduleAddress(7));
        startConnected(f, module);
        StationPage &s = f.station(1);
        module.send("23.4 56");
        QTRY_COMPARE(s.humidityMeter()->position(), 56);
        s.link().readFrame(); // a readable notification with nothing waiting
        // An empty read clears the raw frame and both fields but leaves the meters where they
        // were.
        QCOMPARE(s.link().lastFrame(), QString());
        QCOMPARE(s.temperatureField()->text(), QString());
        QCOMPARE(s.humidityField()->text(), QString());
        QCOMPARE(s.temperatureMeter()->position(), 23);
        QCOMPARE(s.humidityMeter()->position(), 56);
    }

    // The raw-frame field keeps whatever one read brings, however long, and
    // the fields and meters come from its first seven characters.
    void longAndCutFrames_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("temperatureText");
        QTest::addColumn<QString>("humidityText");
        QTest::addColumn<int>("temperatureMeter");
        QTest::addColumn<int>("humidityMeter");

        // A one-megabyte filler checks that the raw field keeps the whole read.
        const QByteArray filler(1024 * 1024, 'x');
        QTest::newRow("1 MB frame")
            << QByteArray("23.4 56" + filler) << QString::fromLatin1("23.4 56" + filler) << "23,4"
            << "56" << 23 << 56;
        // A NUL byte ends the raw text, so the filler after it is dropped.
        QTest::newRow("1 MB frame cut by a NUL")
            << QByteArray("31.5 62") + '\0' + filler << "31.5 62"
            << "31,5"
            << "62" << 31 << 62;
        // The NUL cuts the humidity to 6, and that value moves the humidity meter.
        QTest::newRow("NUL inside the humidity") << QByteArray("27.5 6") + '\0' + "1 33.3 44"
                                                 << "27.5 6"
                                                 << "27,5"
                                                 << "6" << 27 << 6;
        // Cut after 2, the temperature field shows 2, the humidity stays empty, and neither meter
        // moves.
        QTest::newRow("NUL inside the temperature") << QByteArray("2") + '\0' + "3.4 56"
                                                    << "2"
                                                    << "2"
                                                    << "" << 20 << 50;
    }

    void longAndCutFrames()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QString, raw);

        ProgramFixture f;
        f.start();
        StationPage &s = f.station(2);
        // Frames go straight into the link with no module; the first one sets the known starting
        // reading.
        s.link().takeFrame("20.0 50");
        s.link().takeFrame(frame);
        QCOMPARE(s.link().lastFrame(), raw);
        QTEST(s.temperatureField()->text(), "temperatureText");
        QTEST(s.humidityField()->text(), "humidityText");
        QTEST(s.temperatureMeter()->position(), "temperatureMeter");
        QTEST(s.humidityMeter()->position(), "humidityMeter");
    }

    // However fast frames arrive, the readings are repainted once per display
    // frame, and the last one is always painted.
    void aFloodRepaintsOncePerDisplayFrame()
    {
        ProgramFixture f;
        f.start();
        // The window must be exposed for paints to happen and be counted.
        f.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
        StationPage &s = f.station(1);
        const QList<QWidget *> readings {s.temperatureMeter(), s.humidityMeter(),
                                         s.temperatureField(), s.humidityField()};
        // One counter per reading widget, kept alive for the whole flood.
        std::vector<std::unique_ptr<PaintCounter>> counters;
        for (QWidget *widget : readings)
            counters.push_back(std::make_unique<PaintCounter>(widget));

        constexpr int Frames = 300;
        QElapsedTimer elapsed;
        elapsed.start();
        for (int i = 0; i < Frames; ++i) {
            // Every frame moves both meters and changes both fields.
            s.link().takeFrame(QByteArray::number(10 + i % 30) + ".5 "
                               + QByteArray::number(20 + i % 70));
            // Processing events after each frame gives the widgets a chance to paint every frame
            // if they would.
            QCoreApplication::processEvents();
        }
        const qint64 frameMs = 1000 / 60;
        // The bound is one paint per 60 Hz display frame plus two; after 500 ms that is 500 / 16 +
        // 2 = 33.
        const qint64 mostPaints = elapsed.elapsed() / frameMs + 2;
        for (std::size_t i = 0; i < counters.size(); ++i)
            QVERIFY2(counters[i]->paints <= mostPaints,
                     qPrintable(QStringLiteral("%1 painted %2 times, at most %3")
                                    .arg(readings[int(i)]->objectName())
                                    .arg(counters[i]->paints)
                                    .arg(mostPaints)));

        // The last frame must be shown: i = 299 gives meter 10 + 299 % 30 = 39 and humidity 20 +
        // 299 % 70 = 39.
        const int last = Frames - 1;
        QCOMPARE(s.temperatureMeter()->position(), 10 + last % 30);
        QCOMPARE(s.humidityField()->text(), QString::number(20 + last % 70));
        // Whatever was held back is painted once the frame is over: switching
        // updates back on repaints.
        for (QWidget *widget : readings)
            QTRY_VERIFY(widget->updatesEnabled());
    }

    void sliderSendsAtOnce()
    {
        ProgramFixture f;
        FakeClockModule module(moduleAddress(9));
        startConnected(f, module);
        StationPage &s = f.station(1);
        module.clearReceived();

        // The level sent is 150 minus the slider position: 75 sends 75, and single steps to 76, 77
        // and 78 send 74, 73 and 72.
        s.brightnessSlider()->setValue(75);
        QTRY_COMPARE(module.received(), toWire(BrightnessLevelCommand(75)));
        QCOMPARE(f.read("Luminosity slider 1"), QStringLiteral("75"));

        module.clearReceived();
        for (int i = 0; i < 3; ++i)
            s.brightnessSlider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QTRY_COMPARE(module.received(),
                     toWire(BrightnessLevelCommand(74)) + toWire(BrightnessLevelCommand(73))
                         + toWire(BrightnessLevelCommand(72)));
        QCOMPARE(f.read("Luminosity slider 1"), QStringLiteral("78"));

        module.clearReceived();
        // At position 49 a 12-byte step command goes out instead of a level.
        s.brightnessSlider()->setValue(49);
        QTRY_COMPARE(module.received(), toWire(BrightnessStepCommand(5)));
        QCOMPARE(module.received().size(), 12);

        // Station 2 neither sends on station 1's link nor writes its setting.
        module.clearReceived();
        f.station(2).brightnessSlider()->setValue(60);
        QTest::qWait(50);
        QVERIFY(module.received().isEmpty());
        QCOMPARE(f.read("Luminosity slider 1"), QStringLiteral("49"));
        QCOMPARE(f.read("Luminosity slider 2"), QStringLiteral("60"));
    }

    void nothingLeavesWhileNotConnected()
    {
        ProgramFixture f;
        FakeClockModule module(moduleAddress(10));
        QVERIFY(module.listen());
        f.start();
        StationPage &s = f.station(1);
        s.setHost(module.address().toString());
        // The slider move and the time set made before connecting must send nothing.
        s.brightnessSlider()->setValue(80);
        s.timeSetButton()->click();
        s.connectButton()->click(); // trying: sends made now leave nothing
        s.brightnessSlider()->setValue(81);
        QTRY_COMPARE(s.linkState(), QStringLiteral("Connected"));
        // Waits for 24 bytes, then another 50 ms so that anything extra would show up.
        QVERIFY(module.waitForReceived(24));
        QTest::qWait(50);
        // Only the level for position 81, 150 - 81 = 69, is sent twice on connecting; nothing from
        // the earlier sends arrives.
        QCOMPARE(module.received(), twice(BrightnessLevelCommand(150 - 81)));
        QCOMPARE(f.read("Luminosity slider 1"), QStringLiteral("81"));
    }

    void oneTick_data()
    {
        QTest::addColumn<QString>("timePattern");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("timeText");
        QTest::addColumn<bool>("topOfHour");
        QTest::addColumn<bool>("sample");

        const QString h24 = QStringLiteral("%H:%M:%S");
        // A full hour both sends the time commands and takes a sample; 14:37:01 does neither.
        QTest::newRow("full hour") << h24 << QTime(14, 0, 0) << "14:00:00" << true << true;
        QTest::newRow("other second") << h24 << QTime(14, 37, 1) << "14:37:01" << false << false;
        QTest::newRow("12-hour locale")
            << QStringLiteral("%I:%M:%S %p") << QTime(10, 0, 0) << "10:00:00 AM" << true << true;
    }

    void oneTick()
    {
        QFETCH(QString, timePattern);
        QFETCH(QTime, time);
        QFETCH(QString, timeText);
        QFETCH(bool, topOfHour);
        QFETCH(bool, sample);

        ProgramFixture f(TimeFormat(timePattern, QStringLiteral("%d/%m/%Y")));
        // The fake clock is set before start, so the date text reads day, month and two-digit
        // year: 5 March 2024 gives 050324.
        f.clock.instant = QDateTime(QDate(2024, 3, 5), time);
        f.start();
        // Static, so the rows use addresses 101, 102 and 103.
        static int address = 0;
        FakeClockModule module(moduleAddress(100 + ++address));
        connectAndClear(f, module, 1);
        StationPage &s = f.station(1);
        module.send("23.4 56");
        QTRY_COMPARE(s.humidityMeter()->position(), 56);

        s.sampler().tick();
        QCOMPARE(s.timeField()->text(), timeText);
        QCOMPARE(s.sampler().dateText(), QStringLiteral("050324"));

        // At a full hour the tick sends the time twice, then the time and date with interval 000
        // twice; at other times it sends nothing.
        QByteArray expected;
        if (topOfHour)
            expected = twice(TimeSetCommand(timeText))
                + twice(TimeDateCommand(timeText, "050324", "000"));
        // The short wait lets any unexpected send show up when nothing is expected.
        QTest::qWait(30);
        QTRY_COMPARE(module.received(), expected);
        QCOMPARE(s.lastTimeDateCommand(),
                 topOfHour ? TimeDateCommand(timeText, "050324", "000") : QString());

        const LogGrid &grid = *f.program->logWindow(1).grid();
        QCOMPARE(s.minuteCounter(), sample ? 1 : 0);
        // The grid has two rows before any sample, and each sample adds one.
        QCOMPARE(grid.gridRowCount(), sample ? 3 : 2);
        QCOMPARE(s.temperatureChart()->pointCount(), sample ? 1 : 0);
        if (sample) {
            QCOMPARE(logRow(grid, 1), (QStringList {"05.03.2024", timeText, "23,4", "56"}));
            QCOMPARE(s.temperatureChart()->point(0), QPointF(1, 23.4));
            QCOMPARE(s.temperatureChart()->pointColour(0), QColor(255, 0, 0));
            QCOMPARE(s.humidityChart()->point(0), QPointF(1, 56));
            QCOMPARE(s.humidityChart()->pointColour(0), QColor(0, 128, 0));
            // The next free log row moves from 1 to 2 after the first sample.
            QCOMPARE(s.nextLogRow(), 2);
        }
        QVERIFY(f.messages.shown.isEmpty());
    }

    void fullHourOrderAndDisconnectedStation()
    {
        ProgramFixture f;
        f.clock.instant = QDateTime(QDate(2099, 12, 31), QTime(23, 0, 0));
        f.start();
        StationPage &s = f.station(2);
        s.connectButton()->click(); // host 0.0.0.0 with nothing listening: the tick runs anyway
        s.sampler().tick();
        // At the full hour a station that is not connected says so, even with the box clear.
        QCOMPARE(f.messages.takeAll(), QStringList {"message: Not connected"});
        // 31 December 2099 gives date text 311299 and a grid date of 31.12.2099.
        QCOMPARE(s.sampler().dateText(), QStringLiteral("311299"));
        QCOMPARE(f.program->logWindow(2).grid()->cell(0, 1), QStringLiteral("31.12.2099"));
        // The time and date command is still composed at the full hour, though nothing is sent.
        QCOMPARE(s.lastTimeDateCommand(), TimeDateCommand("23:00:00", "311299", "000"));
    }

    void timeAndDateBox()
    {
        ProgramFixture f;
        f.clock.instant = QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9));
        f.start();
        FakeClockModule module(moduleAddress(120));
        connectAndClear(f, module, 1);
        StationPage &s = f.station(1);
        s.sampler().tick(); // time and date fields follow the clock

        // The command is 7, the time text, the date text, the interval padded to three digits when
        // checked or 000 when clear, and |, sent twice: 1 + 8 + 6 + 3 + 1 = 19 characters, 38 in
        // all.
        s.timeDateCheckBox()->click();
        QVERIFY(s.timeDateCheckBox()->isChecked());
        QTRY_COMPARE(module.received(), twice("714:05:09070325010|"));
        QCOMPARE(module.received().size(), 38);

        module.clearReceived();
        s.timeDateCheckBox()->click();
        QTRY_COMPARE(module.received(), twice("714:05:09070325000|"));

        module.clearReceived();
        // The time set button sends 7, the time text and | twice.
        s.timeSetButton()->click();
        QTRY_COMPARE(module.received(), twice("714:05:09|"));
        QVERIFY(f.messages.shown.isEmpty());

        // The interval text follows the field's length.
        module.clearReceived();
        s.setIntervalText("7");
        QCOMPARE(s.intervalField()->text(), QStringLiteral("7"));
        s.timeDateCheckBox()->click();
        QTRY_COMPARE(module.received(), twice("714:05:09070325007|"));
    }

    void firstCommandBeforeAnyTickCarriesTheDate()
    {
        ProgramFixture f;
        f.clock.instant = QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9));
        f.start();
        FakeClockModule module(moduleAddress(123));
        connectAndClear(f, module, 1);
        StationPage &s = f.station(1);
        s.tickTimer()->stop(); // no tick may fill the fields first

        // With no tick run, the command still carries the clock's time and the date 070325.
        s.timeDateCheckBox()->click();
        QTRY_COMPARE(module.received(), twice("714:05:09070325010|"));
    }

    void timeAndDateBoxNotConnected()
    {
        ProgramFixture f;
        f.start();
        for (int n : {1, 2}) {
            StationPage &s = f.station(n);
            // When not connected, the click is undone and a message is shown.
            s.timeDateCheckBox()->click();
            QVERIFY(!s.timeDateCheckBox()->isChecked());
            QCOMPARE(f.messages.takeAll(), QStringList {"message: Not connected"});
            // Composed all the same, before any tick, with the date of start-up.
            QCOMPARE(s.lastTimeDateCommand(),
                     QStringLiteral("7") + s.timeField()->text() + "050324000|");
        }
    }

    void disconnectUnchecksOnlyStationOne()
    {
        ProgramFixture f;
        f.start();
        FakeClockModule module1(moduleAddress(121));
        FakeClockModule module2(moduleAddress(122));
        connectAndClear(f, module1, 1);
        connectAndClear(f, module2, 2);
        // Both boxes are checked while connected, and the wait below makes sure station 1's two
        // commands arrived before clearing.
        for (int n : {1, 2})
            f.station(n).timeDateCheckBox()->click();
        QVERIFY(module1.waitForReceived(2 * 19)); // "7", time, date, "010|"
        module1.clearReceived();

        // Disconnecting station 1 leaves its box clear, shows Not connected, composes a command
        // ending in 000| and sends nothing.
        f.station(1).connectButton()->click();
        QVERIFY(!f.station(1).timeDateCheckBox()->isChecked());
        QCOMPARE(f.messages.takeAll(), QStringList {"message: Not connected"});
        QVERIFY(f.station(1).lastTimeDateCommand().endsWith("000|"));
        QTest::qWait(30);
        QVERIFY(module1.received().isEmpty());

        // Station 2's disconnect keeps its box checked and shows nothing.
        f.station(2).connectButton()->click();
        QVERIFY(f.station(2).timeDateCheckBox()->isChecked());
        QVERIFY(f.messages.shown.isEmpty());
    }

    void intervalRulesWhileTyping()
    {
        ProgramFixture f;
        f.start();
        StationPage &one = f.station(1);
        StationPage &two = f.station(2);

        // Deleting the text: station 1 makes it 5, station 2 reports it.
        one.intervalField()->selectAll();
        QTest::keyClick(one.intervalField(), Qt::Key_Backspace);
        QCOMPARE(one.intervalField()->text(), QStringLiteral("5"));
        // Station 1 also saves the 5 to its setting.
        QCOMPARE(f.read("Seconds 1"), QStringLiteral("5"));

        two.intervalField()->selectAll();
        QTest::keyClick(two.intervalField(), Qt::Key_Backspace);
        QCOMPARE(two.intervalField()->text(), QString());
        QCOMPARE(f.messages.takeAll(), QStringList {"error: '' is not a valid integer value."});
        // Station 2's setting keeps its earlier 10.
        QCOMPARE(f.read("Seconds 2"), QStringLiteral("10"));

        // A first digit below 5 becomes 5 at once; the second digit is typed after it.
        QTest::keyClicks(two.intervalField(), "3");
        QCOMPARE(two.intervalField()->text(), QStringLiteral("5"));
        QTest::keyClicks(two.intervalField(), "0");
        QCOMPARE(two.intervalField()->text(), QStringLiteral("50"));
        QCOMPARE(f.read("Seconds 2"), QStringLiteral("50"));
        // Only digits, at most two, can be typed.
        QTest::keyClicks(two.intervalField(), "7a");
        QCOMPARE(two.intervalField()->text(), QStringLiteral("50"));
    }

    void sixtySamplesWrapTheCharts()
    {
        ProgramFixture f;
        f.clock.instant = QDateTime(QDate(2024, 3, 5), QTime(10, 0, 30));
        f.start();
        StationPage &s = f.station(1);
        // Each tick at second zero takes a sample, 59 in all.
        for (int minute = 1; minute <= 59; ++minute)
            tickAt(f, s, QTime(10, minute, 0));
        QCOMPARE(s.minuteCounter(), 59);
        QCOMPARE(s.temperatureChart()->pointCount(), 59);

        tickAt(f, s, QTime(11, 0, 0)); // the 60th empties both charts in the same tick
        QCOMPARE(s.minuteCounter(), 0);
        QCOMPARE(s.temperatureChart()->pointCount(), 0);
        QCOMPARE(s.humidityChart()->pointCount(), 0);
        // The grid keeps all 60 rows plus its two initial ones: 62.
        QCOMPARE(f.program->logWindow(1).grid()->gridRowCount(), 62);

        tickAt(f, s, QTime(11, 1, 0));
        // The first sample after the wrap is at x = 1 again.
        QCOMPARE(s.temperatureChart()->point(0).x(), 1.0);

        // Clear buttons and a disconnect leave the counter alone.
        tickAt(f, s, QTime(11, 2, 0));
        s.clearTemperatureButton()->click();
        s.clearHumidityButton()->click();
        QCOMPARE(s.temperatureChart()->pointCount(), 0);
        tickAt(f, s, QTime(11, 3, 0));
        // Clearing the charts kept the counter, so minute three's sample lands at x = 3.
        QCOMPARE(s.temperatureChart()->point(0).x(), 3.0);

        // The zoom moved to the current counter wraps on the next tick, sample or not.
        s.temperatureZoomBar()->setValue(3);
        // 3 reads back as 60, so the bar does not go below 60.
        QCOMPARE(s.temperatureZoomBar()->value(), 60);
        s.temperatureZoomBar()->setValue(61);
        // A higher value sets the chart's bottom axis maximum, and each bar moves only its own
        // chart.
        QCOMPARE(s.temperatureChart()->bottomAxisMaximum(), 61.0);
        s.humidityZoomBar()->setValue(100);
        QCOMPARE(s.humidityChart()->bottomAxisMaximum(), 100.0);
        QCOMPARE(s.temperatureChart()->bottomAxisMaximum(), 61.0);
    }

    void failingSampleLeavesAGap()
    {
        ProgramFixture f;
        f.start();
        StationPage &s = f.station(1);
        // The 8:01 tick gives the one point that stays.
        tickAt(f, s, QTime(8, 1, 0));
        s.link().takeFrame("20.0 61");
        // The last frame decides the next sample, and n/a cannot be read as a temperature.
        s.link().takeFrame("n/a");
        tickAt(f, s, QTime(8, 2, 0));
        QCOMPARE(f.messages.takeAll(),
                 QStringList {"error: 'n/a' is not a valid floating point value."});
        // The failed minute still moves the counter to 2 but adds no point and no log row.
        QCOMPARE(s.minuteCounter(), 2);
        QCOMPARE(s.lastHumiditySample(), 61);
        QCOMPARE(s.temperatureChart()->pointCount(), 1);
        QCOMPARE(s.nextLogRow(), 2);

        // Reported again each minute it fails.
        tickAt(f, s, QTime(8, 3, 0));
        QCOMPARE(f.messages.takeAll(),
                 QStringList {"error: 'n/a' is not a valid floating point value."});

        s.link().takeFrame("21.5");
        tickAt(f, s, QTime(8, 4, 0));
        QVERIFY(f.messages.shown.isEmpty());
        // Points take the counter as x, so minutes 2 and 3 leave a gap between x = 1 and x = 4.
        QCOMPARE(s.temperatureChart()->point(1), QPointF(4, 21.5));
        const LogGrid &grid = *f.program->logWindow(1).grid();
        QCOMPARE(grid.cell(2, 2), QStringLiteral("21,5"));
        QCOMPARE(grid.cell(3, 2), QStringLiteral("61"));
        // Two logged samples plus the two initial rows.
        QCOMPARE(grid.gridRowCount(), 4);
    }

    void clearLogActsOnItsOwnStation()
    {
        ProgramFixture f;
        f.start();
        for (int n : {1, 2})
            for (int minute = 1; minute <= 3; ++minute)
                tickAt(f, f.station(n), QTime(7, minute, 0));
        LogGrid &grid1 = *f.program->logWindow(1).grid();
        LogGrid &grid2 = *f.program->logWindow(2).grid();
        // Three samples give five rows.
        QCOMPARE(grid1.gridRowCount(), 5);

        f.program->logWindow(2).clearButton()->click();
        // Clearing leaves station 2's grid with its two initial rows, empty cells and next row 1;
        // station 1's grid is untouched.
        QCOMPARE(grid2.gridRowCount(), 2);
        QCOMPARE(grid2.cell(0, 1), QString());
        QCOMPARE(f.station(2).nextLogRow(), 1);
        QCOMPARE(grid1.gridRowCount(), 5);
        QCOMPARE(f.station(1).nextLogRow(), 4);

        tickAt(f, f.station(2), QTime(7, 4, 0));
        QCOMPARE(grid2.gridRowCount(), 3);
        // The next sample goes into row 1 again.
        QCOMPARE(grid2.cell(1, 1), QStringLiteral("07:04:00"));
    }
};

QTEST_MAIN(TestStationPage)
#include "tst_stationpage.moc"
