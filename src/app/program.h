#pragma once

#include <array>
#include <memory>

class BalloonHints;
class LogWindow;
class MainWindow;
class SampleJournal;
class StationPublishing;
struct AppServices;

// The program's three windows: the main window (with its creation steps),
// and the two log windows, hidden, each built when it is first needed (shown,
// given a row, printed...), so that start-up does not pay for them.
class Program
{
public:
    explicit Program(AppServices &services);
    ~Program();

    // Shows the main window centred, station 1's tab in front.
    void show();

    MainWindow &mainWindow() const { return *m_mainWindow; }
    // Builds the station's log window if need be.
    LogWindow &logWindow(int station);
    BalloonHints &hints() const { return *m_hints; }
    // Null when the journal is off.
    SampleJournal *journal() const { return m_journal.get(); }
    StationPublishing &publishing() const { return *m_publishing; }

private:
    // Made first so it watches every window from its first event.
    std::unique_ptr<BalloonHints> m_hints;
    // Outlives the stations whose samples it takes.
    std::unique_ptr<SampleJournal> m_journal;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::array<std::unique_ptr<LogWindow>, 2> m_logWindows;
    // Gone first, saying goodbye to the broker while the stations still stand.
    std::unique_ptr<StationPublishing> m_publishing;
};
