/*
 * Reads the journal switch from settings and sends each station's samples to its own appender.
 */
#include "app/samplejournal.h"

#include "log/journalappender.h"
#include "settings/settingsstore.h"

bool SampleJournal::isEnabled(SettingsStore &settings)
{
    // The journal stays on when the key or the value is absent.
    bool enabled = true;
    settings.withKey(ProgramKey, [&enabled](RegistryHive &hive) {
        if (const RegistryValue *value = hive.value(ProgramKey, QStringLiteral("Journal")))
            enabled = value->dwordValue().value_or(1) != 0;
    });
    return enabled;
}

SampleJournal::SampleJournal(const QString &folder, Messages &messages)
    : m_messages(messages)
    , m_stations {std::make_unique<JournalAppender>(folder, 1, m_messages),
                  std::make_unique<JournalAppender>(folder, 2, m_messages)}
{
}

SampleJournal::~SampleJournal() = default;

void SampleJournal::append(int station, const Sample &sample)
{
    // Any number but 2 selects station 1's journal. For example, 0 or 3 both give index 0, so at()
    // never throws here.
    m_stations.at(station == 2 ? 1 : 0)->append(sample);
}

const JournalAppender &SampleJournal::station(int number) const
{
    return *m_stations.at(number == 2 ? 1 : 0);
}
