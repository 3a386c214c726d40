/*
 * Tests SerialSettings against a SettingsStore backed by a registry-format file in a fresh
 * temporary folder for each test. Settings are stored to and loaded from one COM-port key. The
 * tests cover the flow-control summary that four switches map to, round trips through the file,
 * and the exact values a store writes. They also cover how loose or odd text in the file is read
 * back, and that a failing load or store throws a fixed message while leaving settings and file
 * untouched. cleanup() fails any test during which the store showed a message.
 */
#include "base/tellarinerror.h"
#include "hivefiles.h"
#include "recordingmessages.h"
#include "serialsettingsstring.h"
#include "settings/serialsettings.h"
#include "settings/settingsstore.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Rts = SerialSettings::RtsControl;

namespace {

// The key, given without its HKEY_CURRENT_USER root, that SerialSettingsLocation leads to; the
// hive helpers take keys in this root-less form.
const QString ComPortKey = QStringLiteral("Software\\Orvane baud\\ComPort1");

// The four switches set to a combination no summary names.
SerialSettings withCustomSwitches(SerialSettings settings = {})
{
    // Starting from these lets a test see whether a load or setFlowControl touched the switches at
    // all.
    settings.rtsControl = Rts::Toggle;
    settings.ctsOutputFlow = false;
    settings.xonXoffIn = true;
    settings.xonXoffOut = false;
    return settings;
}

SerialSettings withSummary(const QString &summary, SerialSettings settings = {})
{
    // Gives the switches that this summary names; "Custom" leaves the passed-in switches as they
    // were, as flowControlSummary checks.
    settings.setFlowControl(summary);
    return settings;
}

} // namespace

class TestSerialSettings : public QObject
{
    Q_OBJECT

private:
    // Recreated in init(), so each test gets an empty folder and a hive file of its own.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Collects what the store would show the user; cleanup() requires it to stay empty.
    RecordingMessages m_messages;
    // Declared after m_dir and m_messages, so it is destroyed before the two objects it was built
    // with.
    std::unique_ptr<SettingsStore> m_store;

    QString hivePath() const { return m_store->hivePath(); }

    // Replaces the whole hive with the header and the COM-port key holding just the given value
    // lines.
    void writeComPortKey(const QByteArray &values)
    {
        writeWholeFile(hivePath(),
                       HiveHeader + "[HKEY_CURRENT_USER\\Software\\Orvane baud\\ComPort1]\n"
                           + values + "\n");
    }

    // Returns the thrown error's message, or an empty string when the load succeeded, so rows can
    // compare failures with QCOMPARE.
    QString loadError(SerialSettings &settings, const QString &location = SerialSettingsLocation)
    {
        try {
            settings.load(*m_store, location);
        } catch (const TellarinError &error) {
            return error.message();
        }
        return QString();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The file does not exist yet; tests that need contents write it themselves through
        // hivePath().
        m_store = std::make_unique<SettingsStore>(m_dir->filePath("registry.reg"), m_messages);
        // Clears anything left from before, so cleanup() judges only what this test caused.
        m_messages.shown.clear();
    }

    void cleanup() { QCOMPARE(m_messages.shown, QStringList()); }

    void flowControlSummary_data()
    {
        QTest::addColumn<int>("rts");
        QTest::addColumn<bool>("cts");
        QTest::addColumn<bool>("xonIn");
        QTest::addColumn<bool>("xonOut");
        QTest::addColumn<QString>("summary");

        QTest::newRow("hardware") << int(Rts::Handshake) << true << false << false << "Hardware";
        QTest::newRow("software") << int(Rts::Disabled) << false << true << true << "Software";
        QTest::newRow("none") << int(Rts::Disabled) << false << false << false << "None";
        // Each named summary above comes from one exact combination; changing a switch from it, or
        // adding XON/XOFF to hardware, gives Custom.
        QTest::newRow("handshake without cts")
            << int(Rts::Handshake) << false << false << false << "Custom";
        QTest::newRow("rts enabled") << int(Rts::Enabled) << false << false << false << "Custom";
        QTest::newRow("xon/xoff in only")
            << int(Rts::Disabled) << false << true << false << "Custom";
        QTest::newRow("hardware plus xon/xoff")
            << int(Rts::Handshake) << true << true << true << "Custom";
    }

    void flowControlSummary()
    {
        QFETCH(int, rts);
        QFETCH(bool, cts);
        QFETCH(bool, xonIn);
        QFETCH(bool, xonOut);
        QFETCH(QString, summary);

        SerialSettings settings;
        // The enum goes through int because the data column holds int.
        settings.rtsControl = Rts(rts);
        settings.ctsOutputFlow = cts;
        settings.xonXoffIn = xonIn;
        settings.xonXoffOut = xonOut;
        QCOMPARE(settings.flowControl(), summary);

        // Setting a summary gives the switches that summarise to it; "Custom" changes nothing.
        SerialSettings other = withCustomSwitches();
        other.setFlowControl(summary);
        QCOMPARE(other, summary == "Custom" ? withCustomSwitches() : settings);
    }

    void storeAndLoadRoundTrip_data()
    {
        QTest::addColumn<SerialSettings>("stored");

        // Custom rate, 1.5 stop bits, 7 data bits and Mark parity are all away from the stored
        // defaults of 9600, 1, 8 and None.
        SerialSettings custom;
        custom.port = "/dev/ttyUSB0";
        custom.baudRate = "Custom";
        custom.customBaudRate = 250000;
        custom.stopBits = "1.5";
        custom.dataBits = "7";
        custom.parity = "Mark";
        QTest::newRow("custom rate, hardware") << withSummary("Hardware", custom);

        SerialSettings fast;
        fast.port = "COM12";
        fast.baudRate = "115200";
        fast.stopBits = "2";
        fast.dataBits = "5";
        fast.parity = "Space";
        // The same serial values under each summary, plus one switch combination no summary names.
        QTest::newRow("software") << withSummary("Software", fast);
        QTest::newRow("none") << withSummary("None", fast);
        QTest::newRow("custom switches") << withCustomSwitches(fast);
        QTest::newRow("defaults") << SerialSettings();
    }

    void storeAndLoadRoundTrip()
    {
        QFETCH(SerialSettings, stored);

        stored.store(*m_store, SerialSettingsLocation);

        // Start from different values everywhere; a "Custom" summary keeps the
        // switches, so for that case they must already be the stored ones.
        SerialSettings loaded = stored.flowControl() == "Custom" ? stored : withCustomSwitches();
        loaded.port = "elsewhere";
        loaded.baudRate = "300";
        loaded.stopBits = "2";
        loaded.dataBits = "6";
        loaded.parity = "Even";
        // customBaudRate is written only when the rate is Custom, so otherwise the loaded copy
        // must already hold the stored number to compare equal.
        if (stored.baudRate != "Custom")
            loaded.customBaudRate = stored.customBaudRate;
        loaded.load(*m_store, SerialSettingsLocation);
        QCOMPARE(loaded, stored);
    }

    void storeOfDefaultsWritesExactlyTheBasicValues()
    {
        SerialSettings settings;
        // Cleared so the written Port is the empty text expected below.
        settings.port.clear();
        settings.customBaudRate = 250000; // not "Custom": not written
        settings.store(*m_store, SerialSettingsLocation);

        // Exactly these six, in this order; CustomBaudRate is absent because the rate is 9600, not
        // Custom.
        const QList<RegistryValue> expected {
            RegistryValue::string("Port", ""),       RegistryValue::string("BaudRate", "9600"),
            RegistryValue::string("StopBits", "1"),  RegistryValue::string("DataBits", "8"),
            RegistryValue::string("Parity", "None"), RegistryValue::string("FlowControl", "None")};
        const RegistryHive hive = hiveInFile(hivePath());
        QCOMPARE(hive.values(ComPortKey), expected);
        // The parent keys are created along with the COM-port key, each listed root-less.
        QCOMPARE(hive.keys(), (QStringList {"Software", "Software\\Orvane baud", ComPortKey}));
    }

    void firstLoadOfEmptyKey()
    {
        SerialSettings settings = withCustomSwitches();
        settings.customBaudRate = 1234;
        settings.load(*m_store, SerialSettingsLocation);

        // Only port changes, a missing Port reading as empty text; the switches and custom rate
        // keep what they held before the load.
        SerialSettings expected = withCustomSwitches();
        expected.port = "";
        expected.customBaudRate = 1234;
        QCOMPARE(settings, expected);
        // The load created the key, so the flushed file holds it although no value was set.
        QVERIFY(m_store->flush());
        QVERIFY(hiveInFile(hivePath()).hasKey(ComPortKey));
    }

    void readBack_data()
    {
        QTest::addColumn<QByteArray>("values");
        QTest::addColumn<SerialSettings>("expected");

        // Every row starts from switches no summary names, so a row without a usable FlowControl
        // shows they were kept.
        const SerialSettings start = withCustomSwitches();
        SerialSettings s = start;
        s.port = "COM4";
        s.baudRate = "Custom";
        s.customBaudRate = 250000;
        // BaudRate matches Custom in any letter case, and then CustomBaudRate must be a DWORD;
        // 0003d090 is 250000.
        QTest::newRow("custom in any case")
            << QByteArray("\"Port\"=\"COM4\"\n\"BaudRate\"=\"cUSTOM\"\n"
                          "\"CustomBaudRate\"=dword:0003d090\n")
            << s;
        s = start;
        s.port = "";
        // A rate not in baudRates() is ignored and the default stays.
        QTest::newRow("rate not in the list") << QByteArray("\"BaudRate\"=\"12345\"\n") << s;
        // CustomBaudRate is not read at all unless the rate is Custom, so even a text value there
        // raises no error.
        QTest::newRow("custom rate ignored unless custom")
            << QByteArray("\"BaudRate\"=\"9600\"\n\"CustomBaudRate\"=\"not read\"\n") << s;
        s.baudRate = "256000";
        s.stopBits = "1.5";
        s.dataBits = "5";
        s.parity = "Odd";
        // Value names match in any case too, as "baudrate" shows; the fields get the list's own
        // spelling, such as Odd for oDD.
        QTest::newRow("list texts in other case")
            << QByteArray("\"baudrate\"=\"256000\"\n\"StopBits\"=\"1.5\"\n\"DataBits\"=\"5\"\n"
                          "\"Parity\"=\"oDD\"\n")
            << s;
        s = start;
        s.port = "";
        // A value matching no list entry, such as 3 stop bits, leaves its field as it was.
        QTest::newRow("no matches give the defaults")
            << QByteArray("\"StopBits\"=\"3\"\n\"DataBits\"=\"9\"\n\"Parity\"=\"Maybe\"\n"
                          "\"FlowControl\"=\"Sometimes\"\n")
            << s;
        QTest::newRow("flow control custom keeps switches")
            << QByteArray("\"FlowControl\"=\"Custom\"\n") << s;
        QTest::newRow("flow control in other case")
            << QByteArray("\"FlowControl\"=\"hardware\"\n") << withSummary("Hardware", s);
        // An expand-string Port is taken as its text with %1 left as is; the hex bytes are its
        // UTF-16 form with the terminator.
        s.port = "COM%1";
        QTest::newRow("expand string read unexpanded")
            << QByteArray("\"Port\"=hex(2):43,00,4f,00,4d,00,25,00,31,00,00,00\n") << s;
    }

    void readBack()
    {
        QFETCH(QByteArray, values);
        QFETCH(SerialSettings, expected);

        writeComPortKey(values);
        SerialSettings settings = withCustomSwitches();
        // Compared with an empty string so that an unexpected error shows its message in the
        // failure.
        QCOMPARE(loadError(settings), QString());
        QCOMPARE(settings, expected);
    }

    void loadFails_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("location");

        const QByteArray key
            = HiveHeader + "[HKEY_CURRENT_USER\\Software\\Orvane baud\\ComPort1]\n";
        const QString location = SerialSettingsLocation;
        QTest::newRow("custom without rate") << key + "\"BaudRate\"=\"Custom\"\n" << location;
        QTest::newRow("custom rate as text")
            << key + "\"BaudRate\"=\"custom\"\n\"CustomBaudRate\"=\"250000\"\n"
            << location;
        // hex(4) is the DWORD kind, but two bytes are too few for a DWORD.
        QTest::newRow("custom rate of two bytes")
            << key + "\"BaudRate\"=\"Custom\"\n\"CustomBaudRate\"=hex(4):90,d0\n"
            << location;
        QTest::newRow("port of binary kind") << key + "\"Port\"=hex:43,4f,4d\n" << location;
        // Port is a good value read first, so this row shows that a failure after it still leaves
        // every field as before.
        QTest::newRow("late value of wrong kind")
            << key + "\"Port\"=\"COM2\"\n\"FlowControl\"=dword:00000000\n"
            << location;
        QTest::newRow("unreadable hive") << QByteArray("garbage") << location;
        // The location's root must be HKEY_CURRENT_USER; another root, an unknown one or none at
        // all fails the load.
        QTest::newRow("local machine root") << key << "HKEY_LOCAL_MACHINE\\Software\\Orvane baud";
        QTest::newRow("unknown root") << key << "HKEY_SOMEONE\\Software\\Orvane baud";
        QTest::newRow("no root") << key << "Software";
    }

    void loadFails()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, location);

        writeWholeFile(hivePath(), file);
        // Values away from the defaults, so any field the failing load assigned would show in the
        // comparison.
        SerialSettings settings = withSummary("Hardware");
        settings.port = "COM9";
        settings.customBaudRate = 7;
        const SerialSettings before = settings;
        // A failed load changes neither the settings nor a single byte of the file, so it does not
        // create the key either.
        QCOMPARE(loadError(settings, location), QStringLiteral("Failed to load settings"));
        QCOMPARE(settings, before);
        QCOMPARE(readWholeFile(hivePath()), file);
    }

    void locationSpellings_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("key");

        QTest::newRow("as the program gives it") << QString(SerialSettingsLocation) << ComPortKey;
        // The location is the parent of the COM-port key: ComPort1 is appended to it, the root
        // matches in any case and a trailing backslash is allowed.
        QTest::newRow("root in other case, trailing backslash")
            << "hkey_current_user\\Software\\Orvane baud\\" << ComPortKey;
        QTest::newRow("root only") << "HKEY_CURRENT_USER\\"
                                   << "ComPort1";
    }

    void locationSpellings()
    {
        QFETCH(QString, location);
        QFETCH(QString, key);

        SerialSettings settings;
        settings.port = "COM5";
        settings.store(*m_store, location);
        // Reads the stored text from the file itself, so the key the location names is checked
        // apart from the load below.
        QCOMPARE(hiveInFile(hivePath()).value(key, "Port")->text(), QStringLiteral("COM5"));
        SerialSettings loaded;
        loaded.load(*m_store, location);
        QCOMPARE(loaded.port, QStringLiteral("COM5"));
    }

    void storeFails_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("location");

        QTest::newRow("unreadable hive")
            << QByteArray("garbage") << QString(SerialSettingsLocation);
        // A header-only hive parses, so this row fails on its root alone.
        QTest::newRow("local machine root")
            << HiveHeader << QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Orvane baud");
    }

    void storeFails()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, location);

        writeWholeFile(hivePath(), file);
        try {
            SerialSettings().store(*m_store, location);
            QFAIL("no error raised");
        } catch (const TellarinError &error) {
            QCOMPARE(error.message(), QStringLiteral("Failed to store settings"));
        }
        // A failed store leaves the file byte for byte as written.
        QCOMPARE(readWholeFile(hivePath()), file);
    }

    // A store writes its values and leaves the key's others, and their places, alone.
    void storeOverwritesInPlace()
    {
        // Parity starts out as a DWORD that the store must replace; Extra, and CustomBaudRate with
        // a non-Custom rate, are values the store leaves alone.
        writeComPortKey(
            "\"Parity\"=dword:00000001\n\"Extra\"=\"kept\"\n\"CustomBaudRate\"=dword:00000005\n");
        SerialSettings settings;
        settings.store(*m_store, SerialSettingsLocation);
        const QList<RegistryValue> values = hiveInFile(hivePath()).values(ComPortKey);
        QStringList names;
        for (const RegistryValue &value : values)
            names << value.name;
        // Existing names keep their places and new ones follow in the order the store writes them.
        QCOMPARE(names,
                 (QStringList {"Parity", "Extra", "CustomBaudRate", "Port", "BaudRate", "StopBits",
                               "DataBits", "FlowControl"}));
        QCOMPARE(values.at(0), RegistryValue::string("Parity", "None"));
    }

    void baudRateList()
    {
        // Custom comes first, ahead of the rates in rising order.
        QCOMPARE(
            SerialSettings::baudRates(),
            (QStringList {"Custom", "110", "300", "600", "1200", "2400", "4800", "9600", "14400",
                          "19200", "38400", "56000", "57600", "115200", "128000", "256000"}));
    }
};

QTEST_GUILESS_MAIN(TestSerialSettings)
#include "tst_serialsettings.moc"
