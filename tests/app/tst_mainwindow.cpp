#include "app/pagecontrol.h"
#include "app/stationtabbar.h"
#include "log/logprintactions.h"
#include "log/logwindow.h"
#include "log/printsettingsdialog.h"
#include "paintcounter.h"
#include "programfixture.h"
#include "sampling/analogclock.h"
#include "sampling/dialmeter.h"
#include "sampling/zoombar.h"
#include "service/calibrationpanel.h"
#include "service/provisioningpanel.h"
#include "service/serialsetupdialog.h"
#include "widgets/balloonhints.h"
#include "widgets/balloontip.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QEnterEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

namespace {

// What a screen reader meets, from the window down: every interface with the
// widget behind it (null for parts that are not widgets, like tabs or items).
// A child that its parent does not find again at its own index is a fault of
// the tree; it goes into `astray`.
void walk(QAccessibleInterface *ifc, QList<QAccessibleInterface *> &seen, QStringList &astray,
          int depth = 0)
{
    if (!ifc || depth > 40)
        return;
    seen << ifc;
    for (int i = 0; i < ifc->childCount(); ++i) {
        QAccessibleInterface *child = ifc->child(i);
        if (child && ifc->indexOfChild(child) != i)
            astray << QStringLiteral("%1 #%2").arg(ifc->text(QAccessible::Name)).arg(i);
        walk(child, seen, astray, depth + 1);
    }
}

QList<QAccessibleInterface *> walkFrom(QWidget *window)
{
    QList<QAccessibleInterface *> seen;
    QStringList astray;
    walk(QAccessible::queryAccessibleInterface(window), seen, astray);
    if (!astray.isEmpty())
        qWarning("children not found at their index: %s", qPrintable(astray.join(", ")));
    return astray.isEmpty() ? seen : QList<QAccessibleInterface *> {};
}

// The interface a walk met for a widget, or null.
QAccessibleInterface *met(const QList<QAccessibleInterface *> &seen, const QObject *widget)
{
    for (QAccessibleInterface *ifc : seen) {
        if (ifc->object() == widget)
            return ifc;
    }
    return nullptr;
}

QString describe(const QObject *object)
{
    QStringList path;
    for (; object; object = object->parent())
        path.prepend(object->objectName().isEmpty()
                         ? QString::fromLatin1(object->metaObject()->className())
                         : object->objectName());
    return path.join(QLatin1Char('/'));
}

// Whether the widget, or a holder it sits on, is hidden: a member the user
// never sees, or a control hidden for the moment. The pages of the tab
// control behind the one in front are not hidden in that sense: they are
// reached through their tabs, as Qt presents every tab control.
bool insideHiddenMember(const QWidget *widget, const QWidget *window)
{
    for (; widget && widget != window; widget = widget->parentWidget())
        if (widget->isHidden() && !qobject_cast<const QStackedWidget *>(widget->parentWidget()))
            return true;
    return false;
}

// The members kept from the user, by name, on either tab or the toolbar.
const QStringList HiddenMemberNames = {
    "Edit2", "Edit14",      "Edit3",       "Edit13",       "Edit17",       "Edit18",
    "Secs",  "RadioGroup1", "RadioGroup2", "LabeledEdit3", "LabeledEdit9",
};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // The controls with their captions and hints as the window gives them:
    // object name -> what a screen reader calls it, the hint ("title|text"),
    // shown at start-up. Station rows run on their own tab.
    void controls_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("shown");

        struct Row
        {
            const char *name;
            const char *spoken;
            const char *hint;
            bool shown;
        };
        const Row toolbar[] = {
            {"New", "New log file", "New log file", true},
            {"Open", "Open log file", "Open log file", true},
            {"Save", "Save log file", "Save log file", true},
            {"SaveAs", "Save As log file", "Save As log file", true},
            {"Print", "Print log file", "Print log file", true},
            {"SpeedButton3", "Print settings", "Print settings", true},
            {"OpenLog", "Open log file", "Open log file", true},
            {"SpeedButton2", "Export log file as Excell", "Export log file as Excell", true},
            {"SpeedButton1", "Calibration", "Calibration", false},
            {"Password", "Type password", "Type password", false},
            {"TemCalib", "Tem Calib", "", false},
            {"HumCalib", "Hum Calib", "", false},
            {"ClockCalib", "Clock calib", "", false},
            {"Button1", "Send calib", "", false},
            {"Edit2", nullptr, "", false},
        };
        for (const Row &row : toolbar)
            QTest::addRow("%s", row.name)
                << 0 << QString::fromLatin1(row.name) << QString::fromUtf8(row.spoken)
                << QString::fromUtf8(row.hint) << row.shown;

        for (const StationConfig &c : {StationConfig::station1(), StationConfig::station2()}) {
            const struct
            {
                QString name;
                const char *spoken;
                const char *hint;
                bool shown;
            } rows[] = {
                {c.temperatureMeter, "Temperature °C", "Temperature measurement | in Celisius",
                 true},
                {c.humidityMeter, "Realtive Humidity %", "Relative Humidity in percent", true},
                {c.temperatureField, "Temperature digitally", "Temperature digitally", true},
                {c.humidityField, "Humidity digitally", "Humidity digitally", true},
                {c.analogClock, "Analog clock", "Analog clock", true},
                {c.timeField, nullptr, "", true},
                {c.timeDateCheckBox, "Clock and Date",
                 "If checked clock will show | time and date periodically", true},
                {c.intervalField, "Seconds", "Enter seconds between clock and date", true},
                {c.timeSetButton, "Time set", "Sinchronize system time with remote clock", true},
                {c.temperatureChart, "Ambient Temperature", "Graphicaly shows temperature", true},
                {c.humidityChart, "Ambient Humidity", "Graphicaly shows humidity", true},
                {c.clearTemperatureButton, "Clear graph", "", true},
                {c.clearHumidityButton, "Clear Graph", "", true},
                {c.temperatureZoomBar, "Zoom temperature", "Zoom temperature", true},
                {c.humidityZoomBar, "Zoom Humidity", "Zoom Humidity", true},
                {c.brightnessSlider, "Increase/decrease luminosity", "Increase/decrease luminosity",
                 true},
                {c.ipField, "IP ADDRESS ", "Write IP address for your network", true},
                {c.saveIpButton, "Save IP address", "Write network settings to registry", true},
                {c.resetButton, "Reset module", "Reset module", true},
                {c.connectButton, "DisConnected", "Connect/Disconnect network", true},
            };
            for (const auto &row : rows)
                QTest::addRow("%d %s", c.number, qPrintable(row.name))
                    << c.number << row.name << QString::fromUtf8(row.spoken)
                    << QString::fromUtf8(row.hint) << row.shown;
        }
        QTest::addRow("Secs") << 1 << "Secs" << QString() << QString() << false;
        QTest::addRow("LabeledEdit3") << 1 << "LabeledEdit3" << QString() << QString() << false;
        QTest::addRow("Image2") << 2 << "Image2" << QString() << QString() << true;
    }

    void controls()
    {
        QFETCH(int, tab);
        QFETCH(QString, name);
        QFETCH(QString, spoken);
        QFETCH(QString, hint);
        QFETCH(bool, shown);

        ProgramFixture f;
        f.start();
        MainWindow &window = f.window();
        window.show();
        if (tab > 0)
            window.pageControl()->setCurrentIndex(tab - 1);

        const QList<QWidget *> found = window.findChildren<QWidget *>(name);
        // A hidden member may be kept out of the window altogether, where
        // neither the user nor a screen reader can meet it.
        if (found.isEmpty() && !shown)
            return;
        QCOMPARE(found.size(), 1);
        QWidget *control = found.first();
        QCOMPARE(control->isVisible(), shown);
        // Hidden members' hints are never seen; the table gives none for them.
        if (shown || !hint.isEmpty())
            QCOMPARE(BalloonHints::hintOf(control), hint);
        if (!spoken.isNull()) {
            QAccessibleInterface *ifc = QAccessible::queryAccessibleInterface(control);
            QVERIFY(ifc);
            QCOMPARE(ifc->text(QAccessible::Name), spoken);
        }
        if (auto *button = qobject_cast<QAbstractButton *>(control);
            button && !spoken.isNull() && !button->text().isEmpty())
            QCOMPARE(button->text(), spoken);
    }

    // The user cannot drag the window's size: the window manager is told the
    // same minimum and maximum, and a smaller size asked for is not taken.
    void sizeIsFixed()
    {
        ProgramFixture f;
        f.start();
        MainWindow &window = f.window();
        window.show();
        QCOMPARE(window.minimumSize(), MainWindow::OuterSize);
        QCOMPARE(window.maximumSize(), MainWindow::OuterSize);
        window.resize(600, 400);
        QCOMPARE(window.size(), MainWindow::OuterSize);
    }

    // A screen reader's walk over each tab: every visible control has a name.
    void accessibilityWalk_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("Clock 1") << 0;
        QTest::newRow("Clock 2") << 1;
    }

    void accessibilityWalk()
    {
        QFETCH(int, tab);
        ProgramFixture f;
        f.start();
        MainWindow &window = f.window();
        window.show();
        window.pageControl()->setCurrentIndex(tab);

        const QList<QAccessibleInterface *> seen = walkFrom(&window);
        QVERIFY(seen.size() > 40);

        QStringList nameless;
        QStringList hiddenMet;
        QSet<QWidget *> reached;
        for (QAccessibleInterface *ifc : seen) {
            auto *widget = qobject_cast<QWidget *>(ifc->object());
            if (!widget)
                continue;
            reached << widget;
            if (insideHiddenMember(widget, &window)
                || HiddenMemberNames.contains(widget->objectName())) {
                hiddenMet << describe(widget);
                continue;
            }
            // Frames and panes that only hold controls need no name of their own.
            static const QList<QAccessible::Role> holders {
                QAccessible::Client,    QAccessible::Pane,        QAccessible::Grouping,
                QAccessible::Window,    QAccessible::PageTabList, QAccessible::Border,
                QAccessible::Separator, QAccessible::LayeredPane,
            };
            if (widget->isVisible() && !holders.contains(ifc->role())
                && ifc->text(QAccessible::Name).trimmed().isEmpty())
                nameless << describe(widget);
        }
        QVERIFY2(nameless.isEmpty(), qPrintable(QStringLiteral("no name: ") + nameless.join(", ")));
        QVERIFY2(hiddenMet.isEmpty(),
                 qPrintable(QStringLiteral("hidden: ") + hiddenMet.join(", ")));

        // The serial provisioning group is met on station 1's tab only.
        QStringList onTheTab;
        for (QAccessibleInterface *ifc : seen) {
            auto *widget = qobject_cast<QWidget *>(ifc->object());
            if (widget && widget->isVisible()
                && window.pageControl()->currentWidget()->isAncestorOf(widget))
                onTheTab << ifc->text(QAccessible::Name);
        }
        for (const char *name : {"SSID", "PASS PHRASE", "Serial setup", "Save settings"})
            QVERIFY2(onTheTab.contains(QLatin1String(name)) == (tab == 0), name);

        // And every control the user can reach on this tab is in the walk.
        const StationPage &s = f.station(tab + 1);
        for (QWidget *control : std::initializer_list<QWidget *> {
                 s.connectButton(),
                 s.resetButton(),
                 s.saveIpButton(),
                 s.ipField(),
                 s.timeSetButton(),
                 s.timeDateCheckBox(),
                 s.intervalField(),
                 s.brightnessSlider(),
                 s.temperatureMeter(),
                 s.humidityMeter(),
                 s.analogClock(),
             })
            QVERIFY2(reached.contains(control), qPrintable(describe(control)));
    }

    // The tab strip reads as its two tabs, the one in front selected, and a
    // tab pressed through the screen reader brings its station to the front.
    void tabsThroughScreenReader()
    {
        ProgramFixture f;
        f.start();
        MainWindow &window = f.window();
        window.show();
        QAccessibleInterface *strip = met(walkFrom(&window), window.tabBar());
        QVERIFY(strip);
        QCOMPARE(strip->role(), QAccessible::PageTabList);
        const auto tabs = [&] {
            QStringList read;
            for (int i = 0; i < strip->childCount(); ++i) {
                QAccessibleInterface *tab = strip->child(i);
                read << QStringLiteral("%1 %2%3").arg(
                    tab->role() == QAccessible::PageTab ? "tab" : "other",
                    tab->text(QAccessible::Name), tab->state().selected ? " selected" : "");
            }
            return read;
        };
        QCOMPARE(tabs(), (QStringList {"tab Clock 1 selected", "tab Clock 2"}));
        QCOMPARE(strip->text(QAccessible::Name), QStringLiteral("Clock 1"));

        strip->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(window.pageControl()->currentIndex(), 1);
        QCOMPARE(&window.activeStation(), &f.station(2));
        QCOMPARE(tabs(), (QStringList {"tab Clock 1", "tab Clock 2 selected"}));
        QCOMPARE(strip->text(QAccessible::Name), QStringLiteral("Clock 2"));
        strip->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(window.pageControl()->currentIndex(), 0);
    }

    // The second tab's brightness slider is drawn like the first's, however
    // late its look comes: its tab's first paint already shows it, a track
    // lit in yellow below the thumb.
    void brightnessSlidersLookAlikeWhenShown()
    {
        ProgramFixture f;
        f.start();
        MainWindow &window = f.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSlider *first = window.station(1).brightnessSlider();
        QSlider *second = window.station(2).brightnessSlider();
        for (QSlider *slider : {first, second})
            slider->setValue(70);
        window.centralWidget()->setFocus();
        // What the window has painted where the slider lies.
        const auto painted = [&](QSlider *slider) {
            const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
            return shown.copy(QRect(slider->mapTo(&window, QPoint()), slider->size()))
                .convertToFormat(QImage::Format_RGB32);
        };
        QCoreApplication::processEvents();
        const QImage look = painted(first);
        const auto lit = [](const QImage &image) {
            int yellow = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    yellow += c.red() > 200 && c.green() > 140 && c.blue() < 80;
                }
            return yellow;
        };
        QVERIFY(lit(look) > 1000);

        PaintCounter paints(second);
        window.pageControl()->setCurrentIndex(1);
        QTRY_VERIFY(paints.paints > 0);
        const QImage shown = painted(second);
        QCOMPARE(shown.size(), look.size());
        QCOMPARE(shown, look);
    }

    // The calibration controls stay hidden until F2 and the password show
    // them. A screen reader meets each one, named and working, while it is
    // shown, and not while it is hidden, however often it comes and goes.
    void calibrationControlsMetOnlyWhileShown()
    {
        ProgramFixture f;
        f.start();
        MainWindow &window = f.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        CalibrationPanel &p = *window.calibration();
        const struct
        {
            QWidget *control;
            const char *name;
        } controls[] = {
            {p.calibrationButton(), "Calibration"}, {p.passwordField(), "Type password"},
            {p.temperatureField(), "Tem Calib"},    {p.humidityField(), "Hum Calib"},
            {p.clockField(), "Clock calib"},        {p.sendButton(), "Send calib"},
        };
        // The names read out for the ones a walk over the window meets.
        const auto metNames = [&] {
            const QList<QAccessibleInterface *> seen = walkFrom(&window);
            QStringList names;
            for (const auto &c : controls) {
                if (QAccessibleInterface *ifc = met(seen, c.control))
                    names << ifc->text(QAccessible::Name);
            }
            return names;
        };
        const auto pressF2 = [&] {
            window.centralWidget()->setFocus();
            QTest::keyClick(window.centralWidget(), Qt::Key_F2);
        };
        const auto press = [&](QWidget *control) {
            QAccessibleInterface *ifc = met(walkFrom(&window), control);
            QVERIFY2(ifc, qPrintable(describe(control)));
            ifc->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        };
        const QStringList valueControls = {"Tem Calib", "Hum Calib", "Clock calib", "Send calib"};

        QCOMPARE(metNames(), QStringList());
        pressF2();
        QCOMPARE(metNames(), QStringList {"Calibration"});
        press(p.calibrationButton());
        QTRY_COMPARE(metNames(), (QStringList {"Calibration", "Type password"}));

        // The password typed through the screen reader shows the value controls.
        QAccessibleInterface *password = met(walkFrom(&window), p.passwordField());
        QVERIFY(password);
        password->editableTextInterface()->insertText(0, CalibrationPanel::Password);
        p.passwordField()->setFocus();
        QTest::keyClick(p.passwordField(), Qt::Key_Return);
        QCOMPARE(metNames(), (QStringList {"Calibration", "Type password"} + valueControls));
        QAccessibleInterface *temperature = met(walkFrom(&window), p.temperatureField());
        QVERIFY(temperature);
        temperature->editableTextInterface()->insertText(0, QStringLiteral("12"));
        QCOMPARE(p.temperatureField()->text(), QStringLiteral("12"));

        // Hidden again, each leaves the tree; the others stay as they are.
        press(p.calibrationButton());
        QTRY_COMPARE(metNames(), (QStringList {"Calibration"} + valueControls));
        pressF2();
        QCOMPARE(metNames(), valueControls);
        pressF2();
        QCOMPARE(metNames(), (QStringList {"Calibration"} + valueControls));
    }

    // From the application object down, a screen reader meets the windows
    // that are shown, each found again at its index, and no closed one.
    void closedWindowsLeaveTheTree_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *name :
             {"Print Settings", "log window", "balloon", "plain tooltip", "zoom tip", "Setup"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void closedWindowsLeaveTheTree()
    {
        QFETCH(QString, window);
        ProgramFixture f;
        f.start();
        MainWindow &main = f.window();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const auto met = [] {
            QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
            QSet<QObject *> windows;
            for (int i = 0; i < application->childCount(); ++i) {
                QAccessibleInterface *child = application->child(i);
                windows << (child && application->indexOfChild(child) == i ? child->object()
                                                                           : nullptr);
            }
            return windows;
        };
        const QSet<QObject *> mainOnly {&main};
        QCOMPARE(met(), mainOnly);

        const StationConfig one = StationConfig::station1();
        QSet<QObject *> whileOpen;
        if (window == "Print Settings") {
            PrintSettingsDialog *dialog = main.printActions()->settingsDialog();
            QTimer::singleShot(0, dialog, [&] {
                whileOpen = met();
                dialog->reject();
            });
            main.showPrintSettings();
        } else if (window == "log window") {
            main.showLog();
            whileOpen = met();
            f.program->logWindow(1).close();
        } else if (window == "balloon") {
            auto *control = main.findChild<QWidget *>(one.connectButton);
            const QPointF inside(control->width() / 2.0, control->height() / 2.0);
            QEnterEvent enter(inside, inside, control->mapToGlobal(inside));
            QApplication::sendEvent(control, &enter);
            QTRY_VERIFY(f.program->hints().balloon()->isShowing());
            whileOpen = met();
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(control, &leave);
        } else if (window == "plain tooltip") {
            QToolTip::showText(main.mapToGlobal(QPoint(100, 100)), QStringLiteral("Type password"));
            QTRY_VERIFY(QToolTip::isVisible());
            whileOpen = met();
            QToolTip::hideText();
        } else if (window == "zoom tip") {
            auto *bar = main.findChild<ZoomBar *>(one.temperatureZoomBar);
            bar->setSliderDown(true);
            whileOpen = met();
            bar->setSliderDown(false);
        } else if (window == "Setup") {
            f.window().provisioning()->setupButton()->click();
            auto *dialog = main.findChild<SerialSetupDialog *>();
            QVERIFY(dialog);
            whileOpen = met();
            dialog->reject();
        }
        QCOMPARE(whileOpen.size(), 2);
        QVERIFY(whileOpen.contains(&main));
        QTRY_COMPARE(met(), mainOnly);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
