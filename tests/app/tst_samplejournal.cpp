/*
 * Tests how the settings switch the sample journal on or off, and how the journal writes samples
 * per station. A parameterised test writes an optional value under ProgramKey into a settings
 * store kept in a temporary file, then compares SampleJournal::isEnabled with the expected flag. A
 * second test appends samples for two stations and checks that each station gets its own monthly
 * CSV file. It then makes the journal directory impossible to create and follows how
 * RecordingMessages shows the failure reports of both stations in turn.
 */
#include "app/samplejournal.h"
#include "log/journalappender.h"
#include "recordingmessages.h"
#include "settings/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

class TestSampleJournal : public QObject
{
    Q_OBJECT

private slots:
    void isOnUnlessTheSettingsSayZero_data()
    {
        QTest::addColumn<std::optional<RegistryValue>>("value");
        QTest::addColumn<bool>("enabled");
        // With no value stored the journal stays on; only a DWORD of zero turns it off.
        QTest::newRow("missing") << std::optional<RegistryValue>() << true;
        QTest::newRow("0") << std::optional(RegistryValue::dword("Journal", 0)) << false;
        QTest::newRow("1") << std::optional(RegistryValue::dword("Journal", 1)) << true;
        QTest::newRow("any other number")
            << std::optional(RegistryValue::dword("Journal", 7)) << true;
        // Only a DWORD switches it; a text that looks like one does not.
        QTest::newRow("text 0") << std::optional(RegistryValue::string("Journal", "0")) << true;
    }

    void isOnUnlessTheSettingsSayZero()
    {
        QFETCH(std::optional<RegistryValue>, value);
        QFETCH(bool, enabled);
        QTemporaryDir dir;
        RecordingMessages messages;
        SettingsStore settings(dir.filePath("registry.reg"), messages);
        // The missing row writes nothing, so the store has no value under the key.
        if (value)
            QVERIFY(settings.withKey(
                ProgramKey, [&](RegistryHive &hive) { hive.setValue(ProgramKey, *value); }));
        QCOMPARE(SampleJournal::isEnabled(settings), enabled);
        // Reading the switch must show no message, whatever value is stored.
        QVERIFY(messages.shown.isEmpty());
    }

    // Each station writes its own files; a failure of both is told in turn.
    void keepsTheStationsApart()
    {
        QTemporaryDir dir;
        RecordingMessages messages;
        const Sample sample {QDateTime(QDate(2026, 12, 13), QTime(10, 0), QTimeZone(3600)), "21,5",
                             21.5, 44};
        {
            // The inner scope destroys the journal before its directory is listed and its file
            // read.
            SampleJournal journal(dir.filePath("journal"), messages);
            journal.append(1, sample);
            journal.append(2, sample);
            journal.append(2, sample);
            QCOMPARE(journal.station(2).station(), 2);
        }
        // File names carry the station number and the sample's year and month, so station 2 in
        // December 2026 writes clock2-2026-12.csv.
        QCOMPARE(QDir(dir.filePath("journal")).entryList(QDir::Files),
                 (QStringList {"clock1-2026-12.csv", "clock2-2026-12.csv"}));
        QFile two(dir.filePath("journal/clock2-2026-12.csv"));
        QVERIFY(two.open(QIODevice::ReadOnly));
        // Two appends for station 2 give three newline characters in its file, one more than the
        // rows appended.
        QCOMPARE(two.readAll().count('\n'), 3);

        // A plain file named blocked stands where the journal's parent directory would have to be,
        // so appends under it fail.
        QFile blocking(dir.filePath("blocked"));
        QVERIFY(blocking.open(QIODevice::WriteOnly));
        SampleJournal blocked(dir.filePath("blocked/journal"), messages);
        int open = 0;
        int mostOpen = 0;
        messages.onShown = [&] {
            // Both fail while the first box is open: the second waits.
            mostOpen = std::max(mostOpen, ++open);
            // Only the first report triggers the nested append for station 2, so exactly two
            // reports come out.
            if (messages.shown.size() == 1)
                blocked.append(2, sample);
            --open;
        };
        blocked.append(1, sample);
        QCOMPARE(messages.shown.size(), 2);
        QCOMPARE(mostOpen, 1);
        QVERIFY(messages.shown.at(0).contains("Samples of Clock 1"));
        QVERIFY(messages.shown.at(1).contains("Samples of Clock 2"));
    }
};

QTEST_GUILESS_MAIN(TestSampleJournal)
#include "tst_samplejournal.moc"
