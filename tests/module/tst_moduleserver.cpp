#include "moduleserver.h"
#include "modulesession.h"
#include "programfixture.h"
#include "sampling/dialmeter.h"
#include "service/calibrationpanel.h"
#include "testloopback.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpSocket>

using namespace std::chrono_literals;

namespace {

// A block of their own, apart from the other tests'.
QHostAddress moduleAddress(int n)
{
    return testLoopback(12, n);
}

ModuleOptions optionsFor(int n, ModuleOptions::Hostile hostile = ModuleOptions::Hostile::None)
{
    ModuleOptions options;
    options.address = moduleAddress(n);
    options.interval = 50ms;
    options.seed = 12;
    options.hostile = hostile;
    return options;
}

void connectTo(StationPage &s, const ModuleServer &server)
{
    s.setHost(server.serverAddress().toString());
    s.connectButton()->click();
    QTRY_COMPARE(s.linkState(), QStringLiteral("Connected"));
}

// The session serving the station's link: the one whose peer port is the station's.
ModuleSession *sessionOf(const ModuleServer &server, int index)
{
    const QList<ModuleSession *> sessions = server.sessions();
    return index < sessions.size() ? sessions.at(index) : nullptr;
}

} // namespace

class TestModuleServer : public QObject
{
    Q_OBJECT

private slots:
    // The program and the simulated module agree on everything that passes
    // between them: the level of the connected step, readings into the
    // fields and meters, the time, the time-and-date mode, the reset.
    void aStationDrivesTheModule()
    {
        ModuleServer server(optionsFor(1));
        QString error;
        QVERIFY2(server.start(error), qPrintable(error));
        QStringList lines;
        connect(&server, &ModuleServer::line, this, [&lines](const QString &l) { lines << l; });

        ProgramFixture f;
        f.start();
        StationPage &s = f.station(1);
        s.setSliderPosition(70);
        connectTo(s, server);
        QTRY_VERIFY(sessionOf(server, 0));
        ModuleSession *module = sessionOf(server, 0);
        QTRY_COMPARE(module->display().brightness(), QStringLiteral("level 80"));

        // Readings reach the fields and meters as the module composed them.
        QTRY_VERIFY(!module->lastFrame().isEmpty()
                    && s.link().lastFrame() == QString::fromLatin1(module->lastFrame()));
        const QByteArray frame = module->lastFrame();
        QCOMPARE(s.temperatureField()->text(),
                 QString::fromLatin1(frame.first(4)).replace('.', ','));
        QCOMPARE(s.humidityField()->text(), QString::fromLatin1(frame.sliced(5, 2)));
        QCOMPARE(s.temperatureMeter()->position(), frame.first(2).toInt());
        QCOMPARE(s.humidityMeter()->position(), frame.sliced(5, 2).toInt());
        QVERIFY(s.temperatureField()->text().contains(','));

        // The time, then the time-and-date mode at the station's interval.
        s.timeSetButton()->click();
        QTRY_COMPARE(module->display().time(), s.timeField()->text());
        QVERIFY(!module->display().time().isEmpty());
        s.sampler().tick(); // takes the date
        s.setIntervalText(QStringLiteral("15"));
        s.timeDateCheckBox()->setChecked(true);
        const QString date = s.sampler().dateText();
        QTRY_COMPARE(module->display().intervalSeconds(), 15);
        QCOMPARE(module->display().date(),
                 date.first(2) + '.' + date.sliced(2, 2) + '.' + date.sliced(4, 2));
        QVERIFY(lines.filter(QStringLiteral("skipped")).isEmpty());
        // One line per change: the level came twice, the display changed once for it.
        QCOMPARE(lines.filter(QStringLiteral("brightness level 80")).size(), 3);

        // Calibration from the toolbar: the offsets go into the readings sent.
        CalibrationPanel *calibration = f.window().calibration();
        calibration->temperatureField()->setText(QStringLiteral("10"));
        calibration->humidityField()->setText(QStringLiteral("3"));
        calibration->clockField()->setText(QStringLiteral("120"));
        calibration->sendCalibration();
        QTRY_COMPARE(module->display().temperatureOffset(), 10);
        QCOMPARE(module->display().humidityOffset(), 3);
        QCOMPARE(module->display().clockCalibration(), QStringLiteral("120"));
        QTRY_VERIFY(s.temperatureMeter()->position() >= 29);

        // Reset: the module closes the link and refuses connections for a while.
        server.setRebootTime(300ms);
        s.resetButton()->click();
        QCOMPARE(s.linkState(), QStringLiteral("DisConnected"));
        // Station 1's disconnect unchecks the time-and-date box, which says so.
        QCOMPARE(f.messages.takeAll(), QStringList {"message: Not connected"});
        QTRY_VERIFY(server.rebooting());
        QTcpSocket probe;
        probe.connectToHost(moduleAddress(1), 2000);
        QVERIFY(!probe.waitForConnected(1000));
        QCOMPARE(probe.error(), QAbstractSocket::ConnectionRefusedError);
        QTRY_VERIFY(!server.rebooting());
        connectTo(s, server);
        QCOMPARE(server.connectionCount(), 2);
        QVERIFY(f.messages.shown.isEmpty());
    }

    // Each client is a module of its own, with its own display.
    void clientsAreModulesOfTheirOwn()
    {
        ModuleServer server(optionsFor(2));
        QString error;
        QVERIFY2(server.start(error), qPrintable(error));
        ProgramFixture f;
        f.start();
        f.station(1).setSliderPosition(60);
        f.station(2).setSliderPosition(90);
        connectTo(f.station(1), server);
        connectTo(f.station(2), server);
        QTRY_COMPARE(server.sessions().size(), 2);
        QTRY_COMPARE(server.sessions().at(0)->display().brightness(), QStringLiteral("level 90"));
        QTRY_COMPARE(server.sessions().at(1)->display().brightness(), QStringLiteral("level 60"));
        // Both stations get readings; station 2 closing leaves station 1's module running.
        QTRY_VERIFY(f.station(2).link().lastFrame().size() == 7);
        f.station(2).connectButton()->click();
        QTRY_COMPARE(server.sessions().size(), 1);
        const QString before = f.station(1).link().lastFrame();
        QTRY_VERIFY(f.station(1).link().lastFrame() != before);
    }

    // A module that resets every connection at once: each attempt ends as a
    // failure of the error rule, so the station retries a bounded number of
    // times and settles at "DisConnected", never at "Trying to connect..".
    void aResettingModuleFollowsTheErrorRule()
    {
        ModuleServer server(optionsFor(3, ModuleOptions::Hostile::Reset));
        QString error;
        QVERIFY2(server.start(error), qPrintable(error));
        ProgramFixture f;
        f.start();
        StationPage &s = f.station(1);
        s.setHost(server.serverAddress().toString());

        s.connectButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(s.linkErrorCounter(), 5, 3000);
        QTest::qWait(300);
        QCOMPARE(s.linkState(), QStringLiteral("DisConnected"));
        QCOMPARE(server.connectionCount(), 5);
        QVERIFY(!s.resetButton()->isEnabled());
        // Whatever the socket layer reports of a reset is an error box, not a hang.
        for (const QString &shown : f.messages.takeAll())
            QVERIFY2(shown.startsWith(QStringLiteral("error: ")), qPrintable(shown));

        // The next click tries once more and then says the network cannot be joined.
        s.connectButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(s.linkErrorCounter(), 6, 5000);
        QTest::qWait(300);
        QCOMPARE(s.linkState(), QStringLiteral("DisConnected"));
        QCOMPARE(server.connectionCount(), 6);
        QVERIFY(
            f.messages.takeAll().contains(QStringLiteral("information: Failed to join network !")));
    }

    // What each hostile mode does to a plain client.
    void hostileModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("address");
        QTest::newRow("flood") << int(ModuleOptions::Hostile::Flood) << 4;
        QTest::newRow("megabyte") << int(ModuleOptions::Hostile::Megabyte) << 5;
        QTest::newRow("reset") << int(ModuleOptions::Hostile::Reset) << 6;
        QTest::newRow("silent") << int(ModuleOptions::Hostile::Silent) << 7;
    }

    void hostileModes()
    {
        QFETCH(int, mode);
        QFETCH(int, address);
        const auto hostile = ModuleOptions::Hostile(mode);
        ModuleServer server(optionsFor(address, hostile));
        QString error;
        QVERIFY2(server.start(error), qPrintable(error));

        QTcpSocket client;
        QByteArray received;
        connect(&client, &QTcpSocket::readyRead, this,
                [&] { received += client.read(4 * 1024 * 1024 - received.size()); });
        client.connectToHost(moduleAddress(address), 2000);
        QVERIFY(client.waitForConnected(2000));
        QTRY_COMPARE(server.connectionCount(), 1);

        switch (hostile) {
        case ModuleOptions::Hostile::Flood: {
            // Readings back to back, as fast as they are taken.
            QTRY_VERIFY_WITH_TIMEOUT(received.size() >= 1024 * 1024, 10000);
            QVERIFY(received.startsWith("*HEL"));
            for (qsizetype at = 4; at + 7 <= received.size(); at += 7)
                QVERIFY2(received.at(at + 2) == '.' && received.at(at + 4) == ' ',
                         received.mid(at, 7).constData());
            break;
        }
        case ModuleOptions::Hostile::Megabyte: {
            QTRY_VERIFY_WITH_TIMEOUT(received.size() >= 4 + 2 * ModuleSession::MegabyteFrame,
                                     10000);
            QVERIFY(received.startsWith("*HEL"));
            for (const qsizetype at : {qsizetype(4), 4 + ModuleSession::MegabyteFrame}) {
                const QByteArray frame = received.mid(at, ModuleSession::MegabyteFrame);
                QCOMPARE(frame.at(2), '.');
                QCOMPARE(frame.sliced(7), QByteArray(ModuleSession::MegabyteFrame - 7, ' '));
            }
            break;
        }
        case ModuleOptions::Hostile::Reset:
            QTRY_COMPARE(client.state(), QAbstractSocket::UnconnectedState);
            QVERIFY(received.isEmpty());
            break;
        case ModuleOptions::Hostile::Silent: {
            // Nothing comes, and what is sent stops being taken once the
            // buffers between are full.
            const QByteArray block(1024 * 1024, 'x');
            for (int i = 0; i < 64 && client.bytesToWrite() < 32 * block.size(); ++i)
                client.write(block);
            QTest::qWait(500);
            QVERIFY(client.bytesToWrite() > 0);
            QVERIFY(received.isEmpty());
            QCOMPARE(client.state(), QAbstractSocket::ConnectedState);
            break;
        }
        case ModuleOptions::Hostile::None:
            break;
        }
    }
};

QTEST_MAIN(TestModuleServer)
#include "tst_moduleserver.moc"
