#include "programfixture.h"
#include "serialsettingsstring.h"
#include "service/comport.h"
#include "service/provisioningpanel.h"
#include "service/serialsetupdialog.h"
#include "widgets/balloonhints.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A pseudo-terminal made by socat, its slave end linked at a path: what the
// program writes there comes out of socat byte for byte, and what a test
// feeds socat reaches the program.
class SocatTerminal
{
public:
    enum Direction { FromProgram, BothWays };

    explicit SocatTerminal(const QString &path, Direction direction = FromProgram)
        : m_path(path)
    {
        QStringList arguments {QStringLiteral("pty,raw,echo=0,link=%1").arg(path),
                               QStringLiteral("-")};
        if (direction == FromProgram)
            arguments.prepend(QStringLiteral("-u"));
        m_process.start(QStringLiteral("socat"), arguments);
    }
    ~SocatTerminal()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }

    bool ready()
    {
        return m_process.waitForStarted(5000)
            && QTest::qWaitFor([this] { return QFileInfo::exists(m_path); }, 5000);
    }

    // Everything received once at least `bytes` have come, and whatever
    // follows them closely.
    QByteArray received(qsizetype bytes)
    {
        while (m_received.size() < bytes && m_process.waitForReadyRead(5000))
            m_received += m_process.readAllStandardOutput();
        while (m_process.waitForReadyRead(200))
            m_received += m_process.readAllStandardOutput();
        return m_received;
    }

    void feed(const QByteArray &bytes) { m_process.write(bytes); }

private:
    QString m_path;
    QProcess m_process;
    QByteArray m_received;
};

// The program started with its serial port on a pseudo-terminal of its own.
struct ProgramOnTerminal
{
    explicit ProgramOnTerminal(SocatTerminal::Direction direction = SocatTerminal::FromProgram)
        : terminal(path, direction)
    {
    }

    // False when the terminal did not come up; the program is not started then.
    bool start()
    {
        if (!terminal.ready())
            return false;
        f.start();
        f.window().serialSettings().port = path;
        return true;
    }

    ProgramFixture f;
    const QString path = f.directory.filePath(QStringLiteral("ttyFake"));
    SocatTerminal terminal;
};

SerialSettings changedSettings(const QString &port)
{
    SerialSettings s;
    s.port = port;
    s.baudRate = "115200";
    s.dataBits = "7";
    s.stopBits = "2";
    s.parity = "Even";
    s.setFlowControl("Hardware");
    return s;
}

} // namespace

class TestProvisioningPanel : public QObject
{
    Q_OBJECT

    ProvisioningPanel &panel(ProgramFixture &f) { return *f.window().provisioning(); }

    // The dialog "Serial setup" opened, or null; it waits modal for the test.
    SerialSetupDialog *openSetupDialog(ProgramFixture &f)
    {
        panel(f).setupButton()->click();
        auto *dialog = f.window().findChild<SerialSetupDialog *>();
        return dialog && dialog->isVisible() && dialog->isModal() ? dialog : nullptr;
    }

private slots:
    void initTestCase()
    {
        QProcess socat;
        socat.start(QStringLiteral("socat"), {QStringLiteral("-V")});
        if (!socat.waitForFinished(5000) || socat.exitCode() != 0)
            QFAIL("socat is missing: run tools/install-deps.sh");
    }

    void framesOnTheLine_data()
    {
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<QString>("passPhrase");
        QTest::addColumn<QByteArray>("frame");

        QTest::newRow("empty fields") << ""
                                      << "" << QByteArray("#|Orvane|\r");
        QTest::newRow("7 and 12 characters")
            << "Holiday"
            << "tea-for-two!" << QByteArray("#Holiday|Orvane|tea-for-two!\r");
        QTest::newRow("marks and a carriage return as typed")
            << "my|net"
            << "#a\rb|" << QByteArray("#my|net|Orvane|#a\rb|\r");
        QTest::newRow("low byte of each character")
            << QStringLiteral("caf\u00E9") << QStringLiteral("5\u20AC")
            << QByteArray("#caf\xE9|Orvane|5\xAC\r");
    }

    void framesOnTheLine()
    {
        QFETCH(QString, ssid);
        QFETCH(QString, passPhrase);
        QFETCH(QByteArray, frame);

        ProgramOnTerminal t;
        QVERIFY(t.start());
        ProgramFixture &f = t.f;
        ProvisioningPanel &p = panel(f);
        p.ssidField()->setText(ssid);
        p.passPhraseField()->setText(passPhrase);

        p.saveButton()->click();

        QCOMPARE(t.terminal.received(2 * frame.size()), frame + frame);
        QVERIFY(!p.comPort().isOpen());
        QCOMPARE(f.messages.shown, QStringList());
        // The fields keep their texts and nothing of them is stored.
        QCOMPARE(p.ssidField()->text(), ssid);
        QFile hive(f.hivePath());
        QVERIFY(hive.open(QIODevice::ReadOnly));
        if (!ssid.isEmpty())
            QVERIFY(!hive.readAll().contains(ssid.toUtf8()));
    }

    void portThatCannotBeUsed_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("shown");

        QTest::newRow("first run, no port chosen") << ""
                                                   << "error: Unable to open com port (Error: 2)";
        QTest::newRow("missing device") << "ttyTellarinMissing"
                                        << "error: Unable to open com port (Error: 2)";
        QTest::newRow("missing full path") << "/nonexistent/ttyUSB0"
                                           << "error: Unable to open com port (Error: 2)";
        // A file is no terminal: the line cannot be set up, so it is not opened.
        QTest::newRow("plain file") << "FILE"
                                    << "error: Unable to open com port (Error: 25)";
    }

    void portThatCannotBeUsed()
    {
        QFETCH(QString, port);
        QFETCH(QString, shown);

        ProgramFixture f;
        const QString file = f.directory.filePath(QStringLiteral("plain"));
        {
            QFile plain(file);
            QVERIFY(plain.open(QIODevice::WriteOnly));
            plain.write("before");
        }
        f.start();
        QCOMPARE(f.window().serialSettings().port, QString()); // the first run's load
        if (!port.isEmpty())
            f.window().serialSettings().port = port == "FILE" ? file : port;

        panel(f).saveButton()->click();

        QCOMPARE(f.messages.takeAll(), QStringList {shown});
        QVERIFY(!panel(f).comPort().isOpen());
        QFile plain(file);
        QVERIFY(plain.open(QIODevice::ReadOnly));
        QCOMPARE(plain.readAll(), QByteArray("before"));
    }

    void refusedLineSettingSendsNothing()
    {
        ProgramOnTerminal t;
        QVERIFY(t.start());
        ProgramFixture &f = t.f;
        SerialSettings &settings = f.window().serialSettings();
        settings.baudRate = "Custom";
        settings.customBaudRate = 0;

        panel(f).saveButton()->click();
        QCOMPARE(f.messages.takeAll(),
                 QStringList {"error: SetCommState function failed (Error: 22)"});
        QVERIFY(!panel(f).comPort().isOpen());

        // The same port with a rate it takes works at once.
        settings.customBaudRate = 250000;
        panel(f).saveButton()->click();
        QCOMPARE(t.terminal.received(20), QByteArray("#|Orvane|\r#|Orvane|\r"));
        QCOMPARE(f.messages.shown, QStringList());
    }

    void receivedCharactersCloseThePortSoon()
    {
        ProgramOnTerminal t(SocatTerminal::BothWays);
        QVERIFY(t.start());
        ProgramFixture &f = t.f;
        ProvisioningPanel &p = panel(f);
        p.comPort().open();
        QVERIFY(!p.portCloseTimer()->isActive());
        QCOMPARE(p.portCloseTimer()->interval(), 100);

        t.terminal.feed("OK\r\n");
        QTRY_VERIFY(p.portCloseTimer()->isActive());
        QTRY_VERIFY(!p.comPort().isOpen());
        QVERIFY(!p.portCloseTimer()->isActive());
        // A closed port is closed again without complaint.
        p.closePort();
        QCOMPARE(f.messages.shown, QStringList());
    }

    // A module that holds the line: the first write does not complete
    // within its time-out, 1000 ms and 100 ms a byte. The port is closed
    // behind the failure and what was not sent is dropped; once the line
    // moves again the next save opens the port afresh and sends its two
    // frames, nothing before them.
    void failedWriteClosesThePort()
    {
        ProgramOnTerminal t;
        QVERIFY(t.start());
        ProgramFixture &f = t.f;
        ProvisioningPanel &p = panel(f);
        const int line = ::open(QFile::encodeName(t.path).constData(), O_RDWR | O_NOCTTY);
        QVERIFY(line >= 0);
        const auto closeLine = qScopeGuard([line] { ::close(line); });
        QCOMPARE(::tcflow(line, TCOOFF), 0);

        QElapsedTimer waited;
        waited.start();
        p.saveButton()->click();
        QCOMPARE(f.messages.takeAll(),
                 QStringList {"error: WriteFile function failed (Error: 110)"});
        QVERIFY2(waited.elapsed() >= 2000, qPrintable(QString::number(waited.elapsed())));
        QVERIFY(!p.comPort().isOpen());

        QCOMPARE(::tcflow(line, TCOON), 0);
        p.saveButton()->click();
        QCOMPARE(t.terminal.received(20), QByteArray("#|Orvane|\r#|Orvane|\r"));
        QCOMPARE(f.messages.shown, QStringList());
        QVERIFY(!p.comPort().isOpen());
    }

    // A module that talks while the frames go out: its characters come in
    // during the save and start the port-close timer. The frames go out
    // whole, the port is closed after the save and stays closed, and what
    // the module said is dropped with the close: the next save meets none
    // of it.
    void charactersArrivingDuringTheSave()
    {
        ProgramOnTerminal t(SocatTerminal::BothWays);
        QVERIFY(t.start());
        ProgramFixture &f = t.f;
        ProvisioningPanel &p = panel(f);
        // More than the port's read buffer, waiting in the line when it opens.
        const qsizetype said = 3 * ComPort::BufferSize;
        t.terminal.feed(QByteArray(said, 'k'));
        {
            const int line = ::open(QFile::encodeName(t.path).constData(), O_RDONLY | O_NOCTTY);
            QVERIFY(line >= 0);
            const auto closeLine = qScopeGuard([line] { ::close(line); });
            int waiting = 0;
            QTRY_VERIFY(::ioctl(line, FIONREAD, &waiting) == 0 && waiting == said);
        }
        QSignalSpy heard(&p.comPort(), &ComPort::rxChar);

        p.saveButton()->click();
        // Closed once the save returns, the port heard them during it.
        QVERIFY(!heard.isEmpty());
        QVERIFY(!p.comPort().isOpen());
        QVERIFY(p.portCloseTimer()->isActive());
        QTRY_VERIFY(!p.portCloseTimer()->isActive());
        QVERIFY(!p.comPort().isOpen());

        heard.clear();
        p.saveButton()->click();
        QCOMPARE(heard.size(), 0);
        const QByteArray frame("#|Orvane|\r");
        QCOMPARE(t.terminal.received(4 * frame.size()), frame + frame + frame + frame);
        QCOMPARE(f.messages.shown, QStringList());
    }

    void setupDialogCancelChangesNothing()
    {
        ProgramFixture f;
        f.start();
        const SerialSettings before = f.window().serialSettings();
        SerialSetupDialog *dialog = openSetupDialog(f);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Setup"));
        dialog->baudRateList()->setCurrentText("300");
        dialog->parityList()->setCurrentText("Odd");
        dialog->flowControlList()->setCurrentText("Software");
        dialog->buttons()->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(f.window().serialSettings(), before);
    }

    void setupDialogOkAppliesAllAndSurvivesRestart()
    {
        ProgramFixture f;
        f.start();
        f.window().serialSettings().port = QStringLiteral("/dev/ttyGone");
        SerialSetupDialog *dialog = openSetupDialog(f);
        QVERIFY(dialog);
        // Each list opens on the current setting; a port not listed on none.
        QCOMPARE(dialog->portList()->currentIndex(), -1);
        QCOMPARE(dialog->baudRateList()->currentText(), QStringLiteral("9600"));
        QCOMPARE(dialog->dataBitsList()->currentText(), QStringLiteral("8"));
        QCOMPARE(dialog->stopBitsList()->currentText(), QStringLiteral("1"));
        QCOMPARE(dialog->parityList()->currentText(), QStringLiteral("None"));
        QCOMPARE(dialog->flowControlList()->currentText(), QStringLiteral("None"));
        QVERIFY(dialog->buttons()->button(QDialogButtonBox::Ok)->isDefault());

        dialog->baudRateList()->setCurrentText("115200");
        dialog->dataBitsList()->setCurrentText("7");
        dialog->stopBitsList()->setCurrentText("2");
        dialog->parityList()->setCurrentText("Even");
        dialog->flowControlList()->setCurrentText("Hardware");
        dialog->buttons()->button(QDialogButtonBox::Ok)->click();
        const SerialSettings expected = changedSettings(QString());
        QCOMPARE(f.window().serialSettings(), expected);

        QVERIFY(f.window().close());
        f.program.reset();
        f.start();
        QCOMPARE(f.window().serialSettings(), expected);
        QCOMPARE(f.messages.shown, QStringList());
    }

    void setupDialogListsAndChoices_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("selected");

        QTest::newRow("listed port") << "ttyUSB0" << 2;
        QTest::newRow("port no longer present") << "ttyUSB1" << -1;
        QTest::newRow("no port chosen yet") << "" << -1;
    }

    void setupDialogListsAndChoices()
    {
        QFETCH(QString, current);
        QFETCH(int, selected);

        SerialSettings settings = changedSettings(current);
        SerialSetupDialog dialog(settings, {"ttyACM0", "ttyS0", "ttyUSB0"});
        QCOMPARE(dialog.portList()->currentIndex(), selected);
        QCOMPARE(dialog.baudRateList()->count(), 16);
        QCOMPARE(dialog.baudRateList()->itemText(0), QStringLiteral("Custom"));
        QCOMPARE(dialog.stopBitsList()->itemText(1), QStringLiteral("1.5"));
        QCOMPARE(dialog.flowControlList()->currentText(), QStringLiteral("Hardware"));

        // OK without touching a list gives back what was there, the port as listed.
        SerialSettings after = changedSettings("something else");
        dialog.applyTo(after);
        QCOMPARE(after, changedSettings(selected < 0 ? QString() : current));

        // "Custom" keeps the custom rate and the flow-control switches.
        dialog.baudRateList()->setCurrentText("Custom");
        dialog.flowControlList()->setCurrentText("Custom");
        SerialSettings custom;
        custom.customBaudRate = 250000;
        custom.rtsControl = SerialSettings::RtsControl::Toggle;
        dialog.applyTo(custom);
        QCOMPARE(custom.baudRate, QStringLiteral("Custom"));
        QCOMPARE(custom.customBaudRate, 250000u);
        QCOMPARE(custom.rtsControl, SerialSettings::RtsControl::Toggle);
    }

    void groupControls()
    {
        ProgramFixture f;
        f.start();
        ProvisioningPanel &p = panel(f);
        QCOMPARE(p.group()->parentWidget(), f.station(1).networkPanel());
        QCOMPARE(p.ssidField()->objectName(), QStringLiteral("LabeledEdit1"));
        QCOMPARE(BalloonHints::hintOf(p.ssidField()), QStringLiteral("Type SSID for your network"));
        QCOMPARE(p.passPhraseField()->echoMode(), QLineEdit::Normal);
        QCOMPARE(BalloonHints::hintOf(p.passPhraseField()),
                 QStringLiteral("Type passhrase for your network"));
        QCOMPARE(p.setupButton()->text(), QStringLiteral("Serial setup"));
        QCOMPARE(p.saveButton()->text(), QStringLiteral("Save settings"));
        QCOMPARE(BalloonHints::hintOf(p.setupButton()),
                 QStringLiteral("Set and save virtual |  port seting"));
        QCOMPARE(BalloonHints::hintOf(p.saveButton()),
                 QStringLiteral("Send custom data thrugh | usb to device"));
    }
};

QTEST_MAIN(TestProvisioningPanel)
#include "tst_provisioningpanel.moc"
