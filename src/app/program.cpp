#include "program.h"

#include "app/clockstation.h"
#include "app/mainwindow.h"
#include "log/logwindow.h"
#include "widgets/balloonhints.h"
#include "widgets/formfonts.h"
#include "widgets/programicon.h"
#include "widgets/windowplacement.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace {

// The fonts are in place before the first window measures a caption.
std::unique_ptr<BalloonHints> hintsAfterFonts()
{
    installFormFonts();
    return std::make_unique<BalloonHints>();
}

} // namespace

Program::Program(AppServices &services)
    : m_hints(hintsAfterFonts())
    , m_mainWindow(std::make_unique<MainWindow>(services))
{
    m_mainWindow->FormCreate();

    m_logWindow1 = std::make_unique<LogWindow>(LogWindowSettings::station1());
    m_logWindow2 = std::make_unique<LogWindow>(LogWindowSettings::station2());
    for (LogWindow *window : {m_logWindow1.get(), m_logWindow2.get()})
        window->setWindowIcon(programIcon());
    m_mainWindow->station(1).attachLogWindow(m_logWindow1.get());
    m_mainWindow->station(2).attachLogWindow(m_logWindow2.get());

    // Closing the main window ends the program; the log windows go with it.
    QObject::connect(m_mainWindow.get(), &MainWindow::closed, m_mainWindow.get(), [this] {
        m_logWindow1->hide();
        m_logWindow2->hide();
        QCoreApplication::quit();
    });
}

Program::~Program() = default;

LogWindow &Program::logWindow(int station) const
{
    return station == 2 ? *m_logWindow2 : *m_logWindow1;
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
