/*
 * Builds the main window: a fixed-size scroll area holding a toolbar and a page control with two
 * station tabs, each driven by a StationPage. Toolbar buttons are made from a table; print, print
 * settings, show log and export go to this window's own slots, which act on the active station's
 * log window. New, open, save and save-as are found again by object name and wired to
 * LogFileActions. startUp() loads the settings into both stations after construction, and
 * closeEvent() stores them back.
 */
#include "mainwindow.h"

#include "app/appservices.h"
#include "app/pagecontrol.h"
#include "app/stationpage.h"
#include "app/stationtabbar.h"
#include "base/errordisplay.h"
#include "base/pcclock.h"
#include "base/wholenumber.h"
#include "log/logexportaction.h"
#include "log/logfileactions.h"
#include "log/logprintactions.h"
#include "log/logwindow.h"
#include "sampling/stationchart.h"
#include "service/calibrationpanel.h"
#include "service/provisioningpanel.h"
#include "settings/firstrunseeding.h"
#include "settings/settingsstore.h"
#include "widgets/balloonhints.h"
#include "widgets/controlpane.h"
#include "widgets/formstyle.h"
#include "widgets/programicon.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The version is the project's, set where CMake's project() names it.
const QString WindowTitle = QStringLiteral("Tellarin v" TELLARIN_VERSION);

constexpr int ContentWidth = 1369;
// The content ends 935 px down; the client area scrolls over 1200.
constexpr int ScrollRange = 1200;

// Gives null when the station has no log window, so the log file actions must cope with a missing
// table.
LogGrid *grid(const StationPage &station)
{
    LogWindow *window = station.logWindow();
    return window ? window->grid() : nullptr;
}

} // namespace

MainWindow::MainWindow(AppServices &services, QWidget *parent)
    : QMainWindow(parent)
    , m_services(services)
    , m_export(std::make_unique<LogExportAction>(services.fileDialogs, services.messages, this))
    , m_printing(
          new LogPrintActions(services.printerDialog, services.messages, services.clock, this))
{
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(WindowTitle);
    setWindowIcon(programIcon());
    setFont(FormStyle::tahoma(11));
    // The lambdas call station(), which reads m_stations, so they must not run before the tab loop
    // below fills it; they are only stored here. This object must exist before buildToolbar(),
    // which connects buttons to it.
    m_logFileActions = new LogFileActions(
        m_services.fileDialogs, m_services.messages, m_services.timeFormat,
        [this] { return grid(station(1)); }, [this] { return grid(activeStation()); }, this);

    auto *scroll = new QScrollArea(this);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setAccessibleName(WindowTitle);
    scroll->verticalScrollBar()->setAccessibleName(QStringLiteral("Scroll window"));
    auto *content = new ControlPane;
    content->setObjectName(QStringLiteral("content"));
    // The fixed height sets how far the always-on vertical scroll bar can scroll; the width
    // matches the page control's 8 px inset on both sides (8 + 1353 + 8).
    content->setFixedSize(ContentWidth, ScrollRange);
    scroll->setWidget(content);
    setCentralWidget(scroll);

    buildToolbar(content);

    m_pageControl = new PageControl(content);
    m_pageControl->setObjectName(QStringLiteral("PageControl1"));
    m_pageControl->setAccessibleName(QStringLiteral("Clocks"));
    m_tabBar = m_pageControl->stationTabBar();
    m_pageControl->setGeometry(8, 61, 1353, 874);

    // Each config's number picks its slot: station 1 goes to index 0 and station 2 to index 1,
    // which is what station(number) expects.
    for (const StationConfig &config : {StationConfig::station1(), StationConfig::station2()}) {
        auto *page = new ControlPane;
        page->setObjectName(config.tabName);
        m_pageControl->addTab(page, config.tabCaption);
        m_stations[config.number - 1]
            = std::make_unique<StationPage>(config, m_services, page, this);
    }
    // The serial group sits in station 1's network panel and serves whichever
    // module is plugged in.
    m_provisioning = new ProvisioningPanel(station(1).networkPanel(), m_services.messages, this);

    // A fixed single border: the window manager gets the same minimum and
    // maximum, so the user cannot drag the size and cut off the right side.
    setFixedSize(OuterSize);
}

MainWindow::~MainWindow() = default;

// The hint is used both as the balloon tip and as the accessible name. Every button is 35 × 39 px,
// 9 px from the toolbar's top.
QToolButton *MainWindow::addToolButton(QWidget *toolbar, const QString &name, const QString &hint,
                                       const QIcon &icon, int left)
{
    auto *button = new QToolButton(toolbar);
    button->setObjectName(name);
    button->setIcon(icon);
    button->setIconSize(QSize(32, 32));
    button->setAutoRaise(true);
    button->setGeometry(left, 9, 35, 39);
    BalloonHints::setHint(button, hint);
    button->setAccessibleName(hint);
    return button;
}

QWidget *MainWindow::buildToolbar(QWidget *parent)
{
    auto *toolbar = new ControlPane(parent);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setGeometry(8, 0, 1353, 57);

    struct Tool
    {
        const char *name;
        const char *hint;
        const char *picture;
        void (MainWindow::*click)();
    };
    // A null click means the button is wired below, to LogFileActions, and not to a slot of this
    // window.
    const Tool tools[] = {
        {"New", "New log file", "new", nullptr},
        {"Open", "Open log file", "open", nullptr},
        {"Save", "Save log file", "save", nullptr},
        {"SaveAs", "Save As log file", "saveas", nullptr},
        {"Print", "Print log file", "print", &MainWindow::printLog},
        {"SpeedButton3", "Print settings", "printsettings", &MainWindow::showPrintSettings},
        {"OpenLog", "Open log file", "openlog", &MainWindow::showLog},
        {"SpeedButton2", "Export log file as Excell", "export", &MainWindow::exportLog},
    };
    int left = 0;
    for (const Tool &tool : tools) {
        QToolButton *button
            = addToolButton(toolbar, QString::fromLatin1(tool.name), QString::fromLatin1(tool.hint),
                            picture(QString::fromLatin1(tool.picture)), left);
        // Buttons sit 37 px apart, so the eighth starts at 7 × 37 = 259. After the loop, left is 8
        // × 37 = 296, just past the last button, and the calibration panel gets that value.
        left += 37;
        if (tool.click)
            connect(button, &QToolButton::clicked, this, tool.click);
    }
    // The log file buttons reach an object of their own.
    const std::pair<const char *, void (LogFileActions::*)()> fileActions[] = {
        {"New", &LogFileActions::newLog},
        {"Open", &LogFileActions::openLog},
        {"Save", &LogFileActions::saveLog},
        {"SaveAs", &LogFileActions::saveLogAs},
    };
    // Each name must match a name in the tool table. Otherwise findChild returns null and the
    // connect is made to no button.
    for (const auto &[name, action] : fileActions) {
        connect(toolbar->findChild<QToolButton *>(QLatin1String(name)), &QToolButton::clicked,
                m_logFileActions, action);
    }

    m_calibration = new CalibrationPanel(
        toolbar, left, m_services.messages,
        [this] {
            StationPage *active = &activeStation();
            // The link keeps the station that was active when it was made, so switching tabs later
            // does not redirect an existing link.
            return CalibrationPanel::Link(
                [active](const QString &command) { active->send(command); });
        },
        this);
    return toolbar;
}

SerialSettings &MainWindow::serialSettings()
{
    // This works only after the constructor has built the provisioning panel.
    return m_provisioning->comPort().settings();
}

StationPage &MainWindow::station(int number) const
{
    return *m_stations.at(number - 1);
}

StationPage &MainWindow::activeStation() const
{
    // Tab index 1 maps to station 2. Any other index, including -1 when no tab is current, maps to
    // station 1.
    return station(m_pageControl->currentIndex() == 1 ? 2 : 1);
}

void MainWindow::startUp()
{
    // An error raised inside is shown through the messages and stops here, so the remaining
    // start-up steps are skipped.
    runAction(m_services.messages, [this] {
        SettingsStore &settings = m_services.settings;
        const QString key = ProgramKey;
        StationPage &one = station(1);
        StationPage &two = station(2);

        m_pageControl->setCurrentIndex(0);

        for (StationPage *s : {&one, &two}) {
            s->setTemperatureSpan(60);
            s->humidityChart()->setBottomAxisMaximum(60);
        }

        one.setNextLogRow(1);
        two.setNextLogRow(1);

        // Serial settings are read before seeding. The interval, slider and IP values are read
        // after it, so a first run finds the seeded defaults.
        serialSettings().load(settings, SerialSettingsLocation);

        // Both stations get the same time text, taken from a single clock reading.
        const QDateTime now = m_services.clock.now();
        const QString time = m_services.timeFormat.longTime(now.time());
        one.setTimeText(time);
        two.setTimeText(time);

        seedDefaultsIfFirstRun(settings);

        const QString seconds1 = settings.ReadSetting(key, one.config().intervalSetting);
        const QString seconds2 = settings.ReadSetting(key, two.config().intervalSetting);
        one.setIntervalText(seconds1);
        two.setIntervalText(seconds2);

        for (StationPage *s : {&one, &two})
            s->setSliderPosition(
                toWholeNumber(settings.ReadSetting(key, s->config().sliderSetting)));

        for (StationPage *s : {&one, &two}) {
            s->setIpText(settings.ReadSetting(key, s->config().ipSetting));
            // The host is taken from the field just filled. At start-up no socket is up yet, so
            // setHost is not refused.
            s->setHost(s->ipField()->text());
        }
        // Start-up's own writes go to the file together, in one write; one that
        // fails is tried again with the next change and at close.
        settings.flush();
    });
}

// Writes the serial settings and each station's brightness step. flushOrRaise lets a failed write
// travel to the runAction in closeEvent, which shows it.
void MainWindow::storeOnClose()
{
    SettingsStore &settings = m_services.settings;
    serialSettings().store(settings, SerialSettingsLocation);
    for (int number : {1, 2}) {
        const StationPage &s = station(number);
        settings.WriteSetting(ProgramKey, s.config().stepSetting,
                              QString::number(s.brightnessStep()));
    }
    settings.flushOrRaise();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A close step that fails is shown, and the program ends all the same:
    // a settings file that cannot be written must not keep it from ending.
    // The store never overwrites a file it cannot read.
    runAction(m_services.messages, [this] { storeOnClose(); });
    event->accept();
    // Closing was accepted above whatever the store did, so closed is emitted on every close.
    emit closed();
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // Keys typed into a control pass through here too when the control
    // ignores them; only the window's own keys count.
    QWidget *focus = focusWidget();
    // The calibration panel gets the key only when nothing has focus, or when the focus is the
    // window itself or its scroll area.
    if (!focus || focus == this || focus == centralWidget())
        m_calibration->takeWindowKey(event->key());
    QMainWindow::keyPressEvent(event);
}

void MainWindow::showLog()
{
    // When the active station gives no log window, nothing happens; the same holds for export and
    // print.
    if (LogWindow *window = activeStation().logWindow()) {
        window->show();
        window->raise();
        window->activateWindow();
    }
}

void MainWindow::exportLog()
{
    if (const LogWindow *window = activeStation().logWindow())
        m_export->exportTable(*window->grid());
}

void MainWindow::printLog()
{
    if (LogWindow *window = activeStation().logWindow())
        m_printing->print(*window);
}

void MainWindow::showPrintSettings()
{
    // Bound to station 1's table until the first print.
    m_printing->editSettings(station(1).logWindow());
}
