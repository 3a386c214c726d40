#pragma once

#include <memory>

class BalloonHints;
class LogWindow;
class MainWindow;
struct AppServices;

// The program's three windows, created in their order: the main window (with
// its creation steps), then the two log windows, hidden.
class Program
{
public:
    explicit Program(AppServices &services);
    ~Program();

    // Shows the main window centred, station 1's tab in front.
    void show();

    MainWindow &mainWindow() const { return *m_mainWindow; }
    LogWindow &logWindow(int station) const;
    BalloonHints &hints() const { return *m_hints; }

private:
    // Made first so it watches every window from its first event.
    std::unique_ptr<BalloonHints> m_hints;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<LogWindow> m_logWindow1;
    std::unique_ptr<LogWindow> m_logWindow2;
};
