#pragma once

#include "base/onebyonemessages.h"
#include "base/sample.h"

#include <QString>

#include <array>
#include <memory>

class JournalAppender;
class SettingsStore;

// Both stations' journals: station 1's samples go to clock1-..., station 2's
// to clock2-..., in one folder. What cannot be written is told one box at a
// time, whichever station it is from.
class SampleJournal
{
public:
    // The DWORD Journal under the program's key: 0 turns the journal off;
    // missing, or a value of another kind, leaves it on.
    static bool isEnabled(SettingsStore &settings);

    SampleJournal(const QString &folder, Messages &messages);
    ~SampleJournal();

    void append(int station, const Sample &sample);
    const JournalAppender &station(int number) const;

private:
    OneByOneMessages m_messages;
    std::array<std::unique_ptr<JournalAppender>, 2> m_stations;
};
