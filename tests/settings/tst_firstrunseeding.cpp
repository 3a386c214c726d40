/*
 * Tests seedDefaultsIfFirstRun against a SettingsStore backed by a temporary .reg file. The
 * seeding writes nine default values under ProgramKey unless the "First time1" value already holds
 * the exact marker text. Each test seeds, flushes the store and then reads the file back through
 * the hivefiles helpers. Besides the marker check, the tests cover a missing file and an
 * unreadable one, which must be reported through RecordingMessages and left unchanged.
 */
#include "hivefiles.h"
#include "recordingmessages.h"
#include "settings/firstrunseeding.h"
#include "settings/settingsstore.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Key = ProgramKey;

// The nine seeded values in the order they should appear in a fresh hive, and the expected text of
// each overwritten value.
const QList<RegistryValue> Seeded {
    RegistryValue::string("First time1", "First time ok"),
    RegistryValue::string("Luminosity slider 1", "0"),
    RegistryValue::string("Luminosity slider 2", "0"),
    RegistryValue::string("Date time checked 1", "no"),
    RegistryValue::string("Date time checked", "no"),
    RegistryValue::string("Seconds 1", "10"),
    RegistryValue::string("Seconds 2", "10"),
    RegistryValue::string("Orvane IP", "0.0.0.0"),
    RegistryValue::string("Orvane IP1", "0.0.0.0"),
};

} // namespace

class TestFirstRunSeeding : public QObject
{
    Q_OBJECT

private slots:
    void emptyStoreGetsTheNineValuesInOrder()
    {
        QTemporaryDir dir;
        RecordingMessages messages;
        // The hive sits in a subfolder that does not exist yet, so the store must create the path
        // when it flushes.
        SettingsStore store(dir.filePath("tellarin/registry.reg"), messages);
        seedDefaultsIfFirstRun(store);
        QVERIFY(store.flush());
        QCOMPARE(hiveInFile(store.hivePath()).values(Key), Seeded);
        QCOMPARE(messages.shown, QStringList());
    }

    void marker_data()
    {
        QTest::addColumn<QByteArray>("marker");
        QTest::addColumn<bool>("seeds");

        // Only this row and the expand-string row leave the file as it was, so the match is exact,
        // is case-sensitive, does not trim, and accepts the same text stored as kind 2.
        QTest::newRow("exact") << QByteArray("\"First time ok\"") << false;
        QTest::newRow("other case") << QByteArray("\"first time OK\"") << true;
        QTest::newRow("trailing blank") << QByteArray("\"First time ok \"") << true;
        QTest::newRow("empty") << QByteArray("\"\"") << true;
        QTest::newRow("exact, but as expand string")
            << QByteArray("hex(2):46,00,69,00,72,00,73,00,74,00,20,00,74,00,69,00,6d,00,65,00,"
                          "20,00,6f,00,6b,00,00,00")
            << false;
    }

    // Seeding overwrites earlier values where they stand and keeps the rest.
    void marker()
    {
        QFETCH(QByteArray, marker);
        QFETCH(bool, seeds);

        QTemporaryDir dir;
        // The existing hive holds three seeded names with other values plus "Luminosity", which
        // seeding has no default for.
        const QByteArray before = HiveHeader
            + "[HKEY_CURRENT_USER\\Orvane]\n"
              "\"Orvane IP\"=\"10.1.1.1\"\n"
              "\"First time1\"="
            + marker
            + "\n"
              "\"Luminosity\"=\"4\"\n"
              "\"Seconds 2\"=\"60\"\n\n";
        writeWholeFile(dir.filePath("registry.reg"), before);
        RecordingMessages messages;
        SettingsStore store(dir.filePath("registry.reg"), messages);
        seedDefaultsIfFirstRun(store);
        QVERIFY(store.flush());

        // When no seeding is expected, the flushed file must equal the input byte for byte, not
        // just hold the same values.
        if (!seeds) {
            QCOMPARE(readWholeFile(store.hivePath()), before);
            return;
        }
        QStringList names;
        for (const RegistryValue &value : hiveInFile(store.hivePath()).values(Key)) {
            names << value.name;
            // Each value must read back as its seeded text, except "Luminosity", which must keep
            // the "4" it had.
            QCOMPARE(
                store.ReadSetting(Key, value.name),
                value.name == "Luminosity"
                    ? QStringLiteral("4")
                    : std::find_if(Seeded.cbegin(), Seeded.cend(), [&](const RegistryValue &seed) {
                          return seed.name == value.name;
                      })->text());
        }
        // Ten names: the four values already there keep their places, with three of them
        // overwritten, and the six seeded names not yet present follow in Seeded order.
        QCOMPARE(names,
                 (QStringList {"Orvane IP", "First time1", "Luminosity", "Seconds 2",
                               "Luminosity slider 1", "Luminosity slider 2", "Date time checked 1",
                               "Date time checked", "Seconds 1", "Orvane IP1"}));
    }

    // The file is not a hive, so every store call fails; ten identical messages are expected and
    // the file must be left as written.
    void unopenableStoreReportsEachCall()
    {
        QTemporaryDir dir;
        writeWholeFile(dir.filePath("registry.reg"), "not a hive");
        RecordingMessages messages;
        SettingsStore store(dir.filePath("registry.reg"), messages);
        seedDefaultsIfFirstRun(store);
        QCOMPARE(messages.shown,
                 QStringList(10, QStringLiteral("message: Error opening/creating key : Orvane")));
        QCOMPARE(readWholeFile(store.hivePath()), QByteArray("not a hive"));
    }
};

QTEST_GUILESS_MAIN(TestFirstRunSeeding)
#include "tst_firstrunseeding.moc"
