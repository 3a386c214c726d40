#include "program.h"

#include "app/appservices.h"
#include "app/stationpage.h"
#include "app/mainwindow.h"
#include "app/samplejournal.h"
#include "app/stationpublishing.h"
#include "log/logwindow.h"
#include "widgets/balloonhints.h"
#include "widgets/formfonts.h"
#include "widgets/programicon.h"
#include "widgets/shownwindowsaccessible.h"
#include "widgets/windowplacement.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace {

// The fonts are in place before the first window measures a caption, and
// a screen reader meets only the windows shown from the first one on.
std::unique_ptr<BalloonHints> hintsAfterFonts()
{
    installFormFonts();
    ShownWindowsAccessible::install();
    return std::make_unique<BalloonHints>();
}

} // namespace

Program::Program(AppServices &services)
    : m_hints(hintsAfterFonts())
    , m_mainWindow(std::make_unique<MainWindow>(services))
{
    m_mainWindow->startUp();
    m_publishing = std::make_unique<StationPublishing>(services, *m_mainWindow);

    for (int station : {1, 2})
        m_mainWindow->station(station).setLogWindowSource(
            [this, station] { return &logWindow(station); });

    // Asked after the creation steps, which seed the settings on a first run.
    if (!services.journalFolder.isEmpty() && SampleJournal::isEnabled(services.settings)) {
        m_journal = std::make_unique<SampleJournal>(services.journalFolder, services.messages);
        for (int station : {1, 2}) {
            QObject::connect(
                &m_mainWindow->station(station).sampler(), &StationSampler::sampleTaken,
                m_mainWindow.get(),
                [this, station](const Sample &sample) { m_journal->append(station, sample); });
        }
    }

    // Closing the main window ends the program; the log windows go with it.
    QObject::connect(m_mainWindow.get(), &MainWindow::closed, m_mainWindow.get(), [this] {
        for (const std::unique_ptr<LogWindow> &window : m_logWindows) {
            if (window)
                window->hide();
        }
        QCoreApplication::quit();
    });
}

Program::~Program() = default;

LogWindow &Program::logWindow(int station)
{
    const int number = station == 2 ? 2 : 1;
    std::unique_ptr<LogWindow> &window = m_logWindows.at(std::size_t(number - 1));
    if (!window) {
        window = std::make_unique<LogWindow>(number == 2 ? LogWindowSettings::station2()
                                                         : LogWindowSettings::station1());
        window->setWindowIcon(programIcon());
        m_mainWindow->station(number).attachLogWindow(window.get());
    }
    return *window;
}

void Program::show()
{
    MainWindow &window = *m_mainWindow;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        window.resize(window.size().boundedTo(available.size()));
        window.move(centredTopLeft(window.size(), available));
    }
    window.show();
}
