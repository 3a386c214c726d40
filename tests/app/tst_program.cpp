/*
 * Runs the whole program inside a ProgramFixture and checks it from outside: what start-up seeds
 * into the settings hive and reads back, how bad stored values are reported, and the tabs,
 * accessibility, log tables, export, printing, journal and termination signals. Each test builds
 * its own fixture, may write settings through f.settings, then calls f.start(); whatever was
 * written before start() is what the program reads. runAndClose gives a later run a seeded hive.
 * The helpers read the hive file back as name/value pairs, walk the accessible tree breadth first,
 * and read a process's caught-signal mask from /proc.
 */
#include "app/pagecontrol.h"
#include "app/samplejournal.h"
#include "app/signalcloser.h"
#include "app/stationtabbar.h"
#include "base/errordisplay.h"
#include "link/readingframe.h"
#include "log/journalline.h"
#include "log/journalreader.h"
#include "log/loggrid.h"
#include "log/logprintactions.h"
#include "log/logwindow.h"
#include "log/printsettingsdialog.h"
#include "pdfreader.h"
#include "programfixture.h"
#include "sampling/stationchart.h"
#include "sampling/zoombar.h"
#include "settings/registryhive.h"
#include "settings/serialsettings.h"
#include "workbookreader.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <sys/types.h>

using Values = QList<QPair<QString, QString>>;

namespace {

// Gives an empty array both for a file that cannot be opened and for an empty one, so callers
// comparing bytes cannot tell the two apart.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lists the key's values in the order the hive gives them. A value that is not a string reads as
// "<kind N>", so it never matches a string in the tables below. A missing or unparsable file gives
// an empty list.
Values keyValues(const QString &hivePath, const QString &key)
{
    const auto hive = RegistryHive::parse(fileBytes(hivePath));
    Values values;
    if (!hive)
        return values;
    for (const RegistryValue &value : hive->values(key))
        values << qMakePair(value.name,
                            value.isString() ? value.text()
                                             : QStringLiteral("<kind %1>").arg(value.kind));
    return values;
}

// The program key as the close box leaves it after a first run. Comparing Values compares pairs in
// order, so these rows must follow the order the hive stores them in.
const Values FirstRunProgramKey = {
    {"First time1", "First time ok"},
    {"Luminosity slider 1", "49"},
    {"Luminosity slider 2", "0"},
    {"Date time checked 1", "no"},
    {"Date time checked", "no"},
    {"Seconds 1", "10"},
    {"Seconds 2", "10"},
    {"Orvane IP", "0.0.0.0"},
    {"Orvane IP1", "0.0.0.0"},
    {"Luminosity", "4"},
    {"Luminosity 1", "4"},
};

// The serial key a first run stores: no port chosen, and 9600 baud with 8 data bits, 1 stop bit,
// no parity and no flow control.
const Values FirstRunSerialKey = {
    {"Port", ""},      {"BaudRate", "9600"}, {"StopBits", "1"},
    {"DataBits", "8"}, {"Parity", "None"},   {"FlowControl", "None"},
};

// Every interface a screen reader reaches from the top one down.
QList<QAccessibleInterface *> accessibleTree(QAccessibleInterface *top)
{
    // Breadth first, with the list serving as its own queue; null children are skipped and never
    // visited.
    QList<QAccessibleInterface *> found {top};
    // found.size() is read again on every pass, so children appended during the loop are visited
    // in turn.
    for (qsizetype i = 0; i < found.size(); ++i) {
        QAccessibleInterface *node = found.at(i);
        for (int c = 0; c < node->childCount(); ++c) {
            if (QAccessibleInterface *child = node->child(c))
                found << child;
        }
    }
    return found;
}

// Whether a process has a handler of its own for the signal (Linux /proc).
bool catchesSignal(qint64 pid, int signal)
{
    // The SigCgt line holds a hex mask of the signals the process catches, bit n-1 standing for
    // signal n. For SIGTERM (15) that is bit 14, so a mask of 4000 alone reads true. A missing
    // file or line reads false.
    const QByteArray status = fileBytes(QStringLiteral("/proc/%1/status").arg(pid));
    for (const QByteArray &line : status.split('\n')) {
        // The 7 characters of "SigCgt:" are cut off before the hex digits are parsed.
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// QVERIFY inside this void helper returns only from the helper on failure; the failure is still
// recorded against the running test.
void writeHive(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    // Truncate, so shorter contents leave no trailing bytes of an earlier hive.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

} // namespace

// runAndClose sits outside the slot section, so QtTest does not run it as a test; each slot below
// runs on its own fresh fixture.
class TestProgram : public QObject
{
    Q_OBJECT

    // A run the user ends with the close box: the hive is seeded and stored.
    void runAndClose(ProgramFixture &f)
    {
        // start() seeds and loads the hive; close() returns true only when the window accepts
        // closing, which is when the settings get stored.
        f.start();
        QVERIFY(f.window().close());
        // Destroying the program lets the next f.start() build a new one over the same hive file,
        // like a second run.
        f.program.reset();
    }

private slots:
    void firstRunSeedsLoadsAndStores()
    {
        ProgramFixture f;
        // Sets the fixture's clock, so the time field and the date text follow from this instant:
        // 9:41:07 shows as 09:41:07.
        f.clock.instant = QDateTime(QDate(2024, 3, 5), QTime(9, 41, 7));
        f.start();

        // Each assertion from here on checks what a first run leaves on the window.
        QCOMPARE(f.window().windowTitle(), QStringLiteral("Tellarin v4.19"));
        QCOMPARE(f.window().pageControl()->currentIndex(), 0);
        QCOMPARE(f.window().pageControl()->tabText(0), QStringLiteral("Clock 1"));
        QCOMPARE(f.window().pageControl()->tabText(1), QStringLiteral("Clock 2"));
        for (int n : {1, 2}) {
            StationPage &s = f.station(n);
            // Before any connection each station's link reads "DisConnected".
            QCOMPARE(s.linkState(), QStringLiteral("DisConnected"));
            QCOMPARE(s.intervalField()->text(), QStringLiteral("10"));
            QCOMPARE(s.brightnessSlider()->value(), 49);
            QCOMPARE(s.ipField()->text(), QStringLiteral("0.0.0.0"));
            QCOMPARE(s.host(), QStringLiteral("0.0.0.0"));
            QCOMPARE(s.timeField()->text(), QStringLiteral("09:41:07"));
            // The date is the PC's from the start, as the time is.
            QCOMPARE(s.sampler().dateText(), QStringLiteral("050324"));
            // Temperature text uses a comma as its decimal separator, as the journal lines below
            // do too.
            QCOMPARE(s.temperatureField()->text(), QStringLiteral("0,0"));
            QCOMPARE(s.humidityField()->text(), QStringLiteral("0"));
            QCOMPARE(s.nextLogRow(), 1);
            // Both charts start at a bottom axis of 60, the zoom bars' minimum checked further
            // down.
            QCOMPARE(s.temperatureChart()->bottomAxisMaximum(), 60.0);
            QCOMPARE(s.humidityChart()->bottomAxisMaximum(), 60.0);
            QVERIFY(!s.resetButton()->isEnabled());
            QVERIFY(!s.tickTimer()->isActive());
            QVERIFY(!s.timeDateCheckBox()->isChecked());
            QVERIFY(s.logWindow());
            QVERIFY(!s.logWindow()->isVisible());
        }
        // Station 1's log window is titled "Log", station 2's "Log 1".
        QCOMPARE(f.program->logWindow(1).windowTitle(), QStringLiteral("Log"));
        QCOMPARE(f.program->logWindow(2).windowTitle(), QStringLiteral("Log 1"));
        QVERIFY(f.messages.shown.isEmpty());

        // The spy shows closed is emitted exactly once per accepted close.
        QSignalSpy closed(&f.window(), &MainWindow::closed);
        QVERIFY(f.window().close());
        QCOMPARE(closed.count(), 1);
        // Only after the close are the hive's stored values compared.
        QCOMPARE(keyValues(f.hivePath(), "Orvane"), FirstRunProgramKey);
        QCOMPARE(keyValues(f.hivePath(), "Software\\Orvane baud\\ComPort1"), FirstRunSerialKey);
        QVERIFY(f.messages.shown.isEmpty());
    }

    void secondRunSeedsNothing()
    {
        ProgramFixture f;
        runAndClose(f);

        // A hand edit between runs survives: nothing is seeded again.
        f.settings.WriteSetting("Orvane", "Orvane IP1", "127.0.0.9");
        f.settings.WriteSetting("Orvane", "Luminosity slider 2", "0");
        f.start();
        QCOMPARE(f.station(2).host(), QStringLiteral("127.0.0.9"));
        QCOMPARE(f.read("Orvane IP1"), QStringLiteral("127.0.0.9"));
        // Station 1 moves from 50 to 49 again and stores it; station 2 already stands at 49.
        QCOMPARE(f.read("Luminosity slider 1"), QStringLiteral("49"));
        QCOMPARE(f.read("Luminosity slider 2"), QStringLiteral("0"));
        QCOMPARE(f.read("Seconds 1"), QStringLiteral("10"));
        QVERIFY(f.messages.shown.isEmpty());
    }

    // The marker is compared exactly: "first time OK" differs from "First time ok" in case, so
    // seeding runs again, resets the address and seconds to their defaults and writes the exact
    // marker back.
    void reseedsUnlessMarkerExact()
    {
        ProgramFixture f;
        runAndClose(f);
        f.settings.WriteSetting("Orvane", "First time1", "first time OK");
        f.settings.WriteSetting("Orvane", "Orvane IP", "10.1.1.1");
        f.settings.WriteSetting("Orvane", "Seconds 2", "30");
        f.start();
        QCOMPARE(f.read("Orvane IP"), QStringLiteral("0.0.0.0"));
        QCOMPARE(f.read("Seconds 2"), QStringLiteral("10"));
        QCOMPARE(f.read("First time1"), QStringLiteral("First time ok"));
    }

    // Each row writes one setting over a seeded hive, then checks the slider and interval the
    // station shows, what the setting holds afterwards, the messages shown, and whether the
    // addresses still reached the fields.
    void storedValuesAtStartUp_data()
    {
        QTest::addColumn<int>("stationNumber");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("slider");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("storedAfter");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("ipFilled");

        const QStringList none;
        // An in-range value is taken and stored back as it is.
        QTest::newRow("slider 75") << 1 << "Luminosity slider 1"
                                   << "75" << 75 << "10"
                                   << "75" << none << true;
        // Clamped to the slider's range: 120 becomes 99 and 30 becomes 49, and the clamped value
        // is stored back.
        QTest::newRow("slider 120 clamps") << 1 << "Luminosity slider 1"
                                           << "120" << 99 << "10"
                                           << "99" << none << true;
        QTest::newRow("slider 30 clamps") << 1 << "Luminosity slider 1"
                                          << "30" << 49 << "10"
                                          << "49" << none << true;
        // A "$" prefix is read as hex: $4B is 75.
        QTest::newRow("slider hex") << 2 << "Luminosity slider 2"
                                    << "$4B" << 75 << "10"
                                    << "75" << none << true;
        // An unreadable number is reported, the slider keeps 50, the text is left stored as it
        // was, and the failure ends the later start-up steps, so no address is filled.
        QTest::newRow("slider abc")
            << 1 << "Luminosity slider 1"
            << "abc" << 50 << "10"
            << "abc" << QStringList {"error: 'abc' is not a valid integer value."} << false;
        // A stored interval of 3 shows and stores 5; 0 is kept as 0; "12x" is kept as text.
        QTest::newRow("station 1 interval 3") << 1 << "Seconds 1"
                                              << "3" << 49 << "5"
                                              << "5" << none << true;
        QTest::newRow("station 1 interval 0 runs nothing") << 1 << "Seconds 1"
                                                           << "0" << 49 << "0"
                                                           << "0" << none << true;
        QTest::newRow("station 1 interval 12x keeps text") << 1 << "Seconds 1"
                                                           << "12x" << 49 << "12x"
                                                           << "12x" << none << true;
        // For station 1 an "x" becomes 5 without a message, while for station 2 the same text is
        // reported and ends start-up.
        QTest::newRow("station 1 interval x") << 1 << "Seconds 1"
                                              << "x" << 49 << "5"
                                              << "5" << none << true;
        QTest::newRow("station 2 interval 3") << 2 << "Seconds 2"
                                              << "3" << 49 << "5"
                                              << "5" << none << true;
        QTest::newRow("station 2 interval 0 runs nothing") << 2 << "Seconds 2"
                                                           << "0" << 49 << "0"
                                                           << "0" << none << true;
        QTest::newRow("station 2 interval x ends start-up")
            << 2 << "Seconds 2"
            << "x" << 49 << "x"
            << "x" << QStringList {"error: 'x' is not a valid integer value."} << false;
    }

    void storedValuesAtStartUp()
    {
        QFETCH(int, stationNumber);
        QFETCH(QString, setting);
        QFETCH(QString, stored);
        QFETCH(int, slider);
        QFETCH(QString, interval);
        QFETCH(QString, storedAfter);
        QFETCH(QStringList, shown);
        QFETCH(bool, ipFilled);

        // Seeded first, so only the one written setting differs from the defaults.
        ProgramFixture f;
        runAndClose(f);
        f.settings.WriteSetting("Orvane", setting, stored);

        f.start();
        StationPage &s = f.station(stationNumber);
        QCOMPARE(f.messages.shown, shown);
        QCOMPARE(s.brightnessSlider()->value(), slider);
        QCOMPARE(s.intervalField()->text(), interval);
        QCOMPARE(f.read(setting), storedAfter);
        // A failing step ends the creation steps: no address reaches the fields or sockets.
        for (int n : {1, 2}) {
            QCOMPARE(f.station(n).ipField()->text(),
                     ipFilled ? QStringLiteral("0.0.0.0") : QString());
            QCOMPARE(f.station(n).host(), ipFilled ? QStringLiteral("0.0.0.0") : QString());
        }
        // After a start-up error the window is still enabled.
        QVERIFY(f.window().isEnabled());
    }

    void unreadableHiveIsReportedAndKept()
    {
        ProgramFixture f;
        // Contents the hive parser cannot read.
        const QByteArray garbage = "not a hive\n[HKEY_CURRENT_USER\\Orvane\n\"x\"=???\n";
        writeHive(f.hivePath(), garbage);

        f.start();
        // The serial settings are the first to be read: their failure ends the creation steps.
        QCOMPARE(f.messages.takeAll(), QStringList {"error: Failed to load settings."});
        QCOMPARE(f.station(1).ipField()->text(), QString());
        // Reading from the unreadable hive gives an empty text.
        QCOMPARE(f.read("First time1"), QString());
        // takeAll empties the list, so each check sees only the messages of the step just before
        // it; every later read or write reports the key error anew.
        QCOMPARE(f.messages.takeAll(),
                 QStringList {"message: Error opening/creating key : Orvane"});
        f.settings.WriteSetting("Orvane", "Seconds 1", "7");
        QCOMPARE(f.messages.takeAll(),
                 QStringList {"message: Error opening/creating key : Orvane"});

        // Closing cannot store the serial settings: that is shown, and the
        // program ends all the same; the file stays as it was.
        f.window().show();
        QSignalSpy closed(&f.window(), &MainWindow::closed);
        QVERIFY(f.window().close());
        QCOMPARE(closed.count(), 1);
        QVERIFY(!f.window().isVisible());
        QCOMPARE(f.messages.takeAll(), QStringList {"error: Failed to store settings."});
        // The failed store leaves the file byte for byte as it was.
        QCOMPARE(fileBytes(f.hivePath()), garbage);
    }

    void nonStringValueEndsStartUp()
    {
        ProgramFixture f;
        runAndClose(f);
        // withKey reports whether the hive could be edited; the test goes on only if it could.
        QVERIFY(f.settings.withKey("Orvane", [](RegistryHive &hive) {
            hive.setValue("Orvane", RegistryValue::dword("Seconds 1", 12));
        }));
        f.start();
        // A number where text is expected is reported by name, the interval field stays at "0",
        // and the host is never set.
        QCOMPARE(f.messages.shown, QStringList {"error: Invalid data type for 'Seconds 1'"});
        QCOMPARE(f.station(1).intervalField()->text(), QStringLiteral("0"));
        QCOMPARE(f.station(1).host(), QString());
    }

    // For each selected tab, a tab passes when any one pixel inside its rectangle has the wanted
    // caption colour.
    void selectedTabCaptionIsRed()
    {
        ProgramFixture f;
        f.start();
        StationTabBar *bar = f.window().tabBar();
        f.window().show();
        for (int selected : {0, 1}) {
            f.window().pageControl()->setCurrentIndex(selected);
            // The grab is in device pixels while tabRect is logical, hence the scaling below: at
            // ratio 2, logical (3, 4) is pixel (6, 8).
            const QImage image = bar->grab().toImage();
            for (int tab : {0, 1}) {
                const QRect rect = bar->tabRect(tab);
                const QColor wanted = StationTabBar::captionColour(tab == selected);
                bool found = false;
                for (int y = rect.top(); y <= rect.bottom() && !found; ++y)
                    for (int x = rect.left(); x <= rect.right() && !found; ++x)
                        found = image.pixelColor(x * image.devicePixelRatio(),
                                                 y * image.devicePixelRatio())
                            == wanted;
                QVERIFY2(found,
                         qPrintable(QStringLiteral("tab %1 lacks its caption colour").arg(tab)));
            }
        }
        // Red for the tab in front, grey for the other, at a 16-pixel font.
        QCOMPARE(StationTabBar::captionColour(true), QColor(255, 0, 0));
        QCOMPARE(StationTabBar::captionColour(false), QColor(128, 128, 128));
        QCOMPARE(StationTabBar::captionFont().pixelSize(), 16);
    }

    void everyVisibleControlHasAnAccessibleName()
    {
        ProgramFixture f;
        f.start();
        f.window().show();
        for (int page : {0, 1}) {
            f.window().pageControl()->setCurrentIndex(page);
            const auto widgets = f.window().findChildren<QWidget *>();
            for (QWidget *widget : widgets) {
                // focusPolicy() is zero for Qt::NoFocus, so only visible widgets that take focus
                // are checked.
                if (!widget->isVisible() || !widget->focusPolicy())
                    continue;
                // A scroll area's viewport is presented by the area itself.
                if (const auto *area = qobject_cast<QAbstractScrollArea *>(widget->parentWidget());
                    area && area->viewport() == widget)
                    continue;
                QAccessibleInterface *ifc = QAccessible::queryAccessibleInterface(widget);
                QVERIFY(ifc);
                QVERIFY2(!ifc->text(QAccessible::Name).trimmed().isEmpty(),
                         qPrintable(widget->objectName() + " " + widget->metaObject()->className()
                                    + " in " + widget->parentWidget()->objectName()));
            }
        }
    }

    void screenReadersReachChartControlsButNoHiddenMember()
    {
        ProgramFixture f;
        f.start();
        f.window().show();
        // Built once; the lookups below match nodes by the widget behind them.
        const QList<QAccessibleInterface *> tree
            = accessibleTree(QAccessible::queryAccessibleInterface(&f.window()));

        for (int n : {1, 2}) {
            StationPage &s = f.station(n);
            // The points give the clear button something to clear, and the other chart something
            // that must stay.
            s.temperatureChart()->addPoint(1, 20, Qt::red);
            s.humidityChart()->addPoint(1, 50, Qt::green);
            // The temperature zoom bar is left at its starting 60, so the two bars differ.
            s.humidityZoomBar()->setValue(90);
            const struct
            {
                QWidget *control;
                QString name;
                int value; // -1: a button
            } wanted[] = {
                {s.clearTemperatureButton(), "Clear graph", -1},
                {s.clearHumidityButton(), "Clear Graph", -1},
                {s.temperatureZoomBar(), "Zoom temperature", 60},
                {s.humidityZoomBar(), "Zoom Humidity", 90},
            };
            for (const auto &w : wanted) {
                // A control absent from the walk fails with its expected name as the message.
                const auto node = std::find_if(tree.begin(), tree.end(),
                                               [&](auto *i) { return i->object() == w.control; });
                QVERIFY2(node != tree.end(), qPrintable(w.name));
                QCOMPARE((*node)->text(QAccessible::Name), w.name);
                if (w.value < 0)
                    continue;
                QAccessibleValueInterface *value = (*node)->valueInterface();
                QVERIFY(value);
                // Both zoom bars present the same 60 to 1440 range through their value interface.
                QCOMPARE(value->minimumValue().toInt(), 60);
                QCOMPARE(value->maximumValue().toInt(), 1440);
                QCOMPARE(value->currentValue().toInt(), w.value);
            }

            // Reached, they work: a zoom bar moved by a screen reader zooms its chart.
            QAccessible::queryAccessibleInterface(s.temperatureZoomBar())
                ->valueInterface()
                ->setCurrentValue(120);
            // A value set through the screen reader moves the chart's bottom axis to that value.
            QCOMPARE(s.temperatureChart()->bottomAxisMaximum(), 120.0);
            QAccessible::queryAccessibleInterface(s.clearHumidityButton())
                ->actionInterface()
                ->doAction(QAccessibleActionInterface::pressAction());
            // QTRY, since the press action clicks a moment later; the temperature chart's point
            // must stay.
            QTRY_COMPARE(s.humidityChart()->pointCount(), 0);
            QCOMPARE(s.temperatureChart()->pointCount(), 1);
        }

        // What the rules keep (frame, date, last command, step, device ID) is
        // held in members, not in controls a screen reader could meet.
        const QStringList hiddenNames
            = {"Edit2", "Edit3", "Edit13",       "Edit14",       "Edit17",      "Edit18",
               "Secs",  "Lum",   "LabeledEdit3", "LabeledEdit9", "RadioGroup1", "RadioGroup2"};
        // None of these names exists anywhere in the window.
        for (const QString &name : hiddenNames)
            QVERIFY2(!f.window().findChild<QObject *>(name), qPrintable(name));
        // Nor does any node carry one, whether as its object's name or as its spoken name.
        for (QAccessibleInterface *node : tree) {
            if (node->object())
                QVERIFY2(!hiddenNames.contains(node->object()->objectName()),
                         qPrintable(node->object()->objectName()));
            for (const QString &name : hiddenNames)
                QVERIFY2(node->text(QAccessible::Name) != name, qPrintable(name));
        }
    }

    void controlsWorkThroughAccessibility()
    {
        ProgramFixture f;
        f.start();
        StationPage &s = f.station(1);
        s.setHost(QStringLiteral("127.0.0.251")); // nothing listens there: refused at once

        // The press action clicks a moment later; the refused attempts then run their course.
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(s.connectButton());
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // QTRY waits until the refused attempts have raised the error counter to 5.
        QTRY_COMPARE(s.linkErrorCounter(), 5);

        QAccessibleInterface *slider = QAccessible::queryAccessibleInterface(s.brightnessSlider());
        slider->valueInterface()->setCurrentValue(70);
        // A value set through the screen reader is stored at once.
        QCOMPARE(f.read("Luminosity slider 1"), QStringLiteral("70"));

        QAccessibleInterface *interval = QAccessible::queryAccessibleInterface(s.intervalField());
        // Replacing the two characters of "10" with "3" gives 3, which is raised to 5 both in the
        // field and in the hive.
        interval->editableTextInterface()->replaceText(0, 2, QStringLiteral("3"));
        QCOMPARE(s.intervalField()->text(), QStringLiteral("5"));
        QCOMPARE(f.read("Seconds 1"), QStringLiteral("5"));
        // Inserting "0" after "5" gives "50", which is taken unchanged.
        interval->editableTextInterface()->insertText(1, QStringLiteral("0"));
        QCOMPARE(f.read("Seconds 1"), QStringLiteral("50"));

        QAccessibleInterface *box = QAccessible::queryAccessibleInterface(s.timeDateCheckBox());
        // Without a connection the toggle shows "Not connected" and the box stays unchecked.
        box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(f.messages.shown.contains("message: Not connected"));
        QVERIFY(!s.timeDateCheckBox()->isChecked());
    }

    void openLogShowsActiveStationsWindow()
    {
        ProgramFixture f;
        f.start();
        // With the second tab in front, Open log shows station 2's window and leaves station 1's
        // hidden.
        f.window().pageControl()->setCurrentIndex(1);
        f.window().showLog();
        QVERIFY(f.program->logWindow(2).isVisible());
        QVERIFY(!f.program->logWindow(1).isVisible());
        f.window().pageControl()->setCurrentIndex(0);
        f.window().showLog();
        QVERIFY(f.program->logWindow(1).isVisible());
    }

    void exportWritesTheActiveStationsTable()
    {
        ProgramFixture f;
        f.start();
        f.program->logWindow(1).grid()->setCells(0, 1, QStringLiteral("station 1"));
        f.program->logWindow(2).grid()->setCells(0, 1, QStringLiteral("station 2"));
        const QString path = f.directory.filePath(QStringLiteral("export.xls"));
        // The fixture's file dialog answers from this queue instead of asking.
        f.fileDialogs.answers << path;

        f.window().pageControl()->setCurrentIndex(1);
        f.window().findChild<QToolButton *>(QStringLiteral("SpeedButton2"))->click();

        QCOMPARE(f.messages.shown, QStringList());
        QCOMPARE(f.fileDialogs.requests.value(0).filters.value(0),
                 QStringLiteral("Excel files(*.xls)"));
        const QJsonObject book = readWorkbook(path);
        QCOMPARE(workbookRow(book, 1).value(0), QStringLiteral("station 2"));
        // A1:D2 covers the header row and one data row over four columns.
        QCOMPARE(book.value(QLatin1String("dimensions")).toString(), QStringLiteral("A1:D2"));
    }

    void printBindsThePrintSettingsToThePrintedTable()
    {
        ProgramFixture f;
        f.start();
        f.program->logWindow(1).grid()->setCells(0, 1, QStringLiteral("station-1"));
        f.program->logWindow(2).grid()->setCells(0, 1, QStringLiteral("station-2"));
        PrintSettings &settings1 = f.program->logWindow(1).printSettings();
        PrintSettings &settings2 = f.program->logWindow(2).printSettings();
        LogPrintActions *actions = f.window().printActions();
        PrintSettingsDialog *dialog = actions->settingsDialog();
        const auto clickTool = [&](const char *name) {
            f.window().findChild<QToolButton *>(QLatin1String(name))->click();
        };
        // Runs Print settings, sets the left margin in the open dialog and
        // closes it; returns the settings the dialog was editing.
        const auto editSettings = [&](double leftMargin, bool ok) {
            PrintSettings *editing = nullptr;
            // The timer fires from the event loop that runs while the dialog is open, so editing
            // is set before clickTool returns.
            QTimer::singleShot(0, dialog, [&] {
                editing = dialog->editing();
                dialog->findChild<QDoubleSpinBox *>(QStringLiteral("leftMargin"))
                    ->setValue(leftMargin);
                ok ? dialog->accept() : dialog->reject();
            });
            clickTool("SpeedButton3");
            return editing;
        };

        // Until the first print the dialog edits station 1's table.
        QCOMPARE(editSettings(30, true), &settings1);
        QCOMPARE(settings1.leftMargin, 30.0);

        // A cancelled printer dialog prints nothing and binds nothing.
        f.window().pageControl()->setCurrentIndex(1);
        // The fixture's printer dialog is told to cancel.
        f.printerDialog.cancel = true;
        clickTool("Print");
        QVERIFY(!QFile::exists(f.printerDialog.outputFile));
        // After the cancelled print no log window is bound to the print settings.
        QCOMPARE(actions->boundWindow(), nullptr);

        f.printerDialog.cancel = false;
        clickTool("Print");
        const QString pdf = f.printerDialog.outputFile;
        QCOMPARE(f.messages.shown, QStringList());
        QCOMPARE(PdfReader::info(pdf, QStringLiteral("Title")), QStringLiteral("Log file"));
        // Portrait, whatever the printer dialog said.
        QCOMPARE(PdfReader::info(pdf, QStringLiteral("Page size")),
                 QStringLiteral("595 x 842 pts (A4)"));
        const QString page = PdfReader::pages(pdf).value(0);
        QVERIFY(page.contains(QLatin1String("station-2")));
        QVERIFY(!page.contains(QLatin1String("station-1")));
        // The last non-empty line of the page's text reads 1.
        QCOMPARE(page.split(QLatin1Char('\n'), Qt::SkipEmptyParts).last().trimmed(),
                 QStringLiteral("1"));

        // Bound to station 2's table now, whichever tab is in front.
        f.window().pageControl()->setCurrentIndex(0);
        // Rejected, the 44 is dropped and station 2's settings keep their default margin.
        QCOMPARE(editSettings(44, false), &settings2);
        QCOMPARE(settings2.leftMargin, PrintSettings().leftMargin);
        QCOMPARE(editSettings(25, true), &settings2);
        QCOMPARE(settings2.leftMargin, 25.0);
        // Station 1's earlier 30 is untouched by edits made after the binding.
        QCOMPARE(settings1.leftMargin, 30.0);
    }

    void logFileButtonsActOnTheTablesOfTheirStations()
    {
        ProgramFixture f;
        f.start();
        LogGrid *grid1 = f.program->logWindow(1).grid();
        LogGrid *grid2 = f.program->logWindow(2).grid();
        grid1->setCells(0, 1, QStringLiteral("one"));
        grid2->setCells(0, 1, QStringLiteral("two"));
        const auto button = [&](const char *name) {
            auto *found = f.window().findChild<QToolButton *>(QLatin1String(name));
            // Gives null for a missing or disabled button.
            return found && found->isEnabled() ? found : nullptr;
        };
        const QString first = f.directory.filePath(QStringLiteral("first.log"));
        const QString second = f.directory.filePath(QStringLiteral("second.log"));

        // Station 2 in front: Save As writes its table, New still station 1's.
        f.window().pageControl()->setCurrentIndex(1);
        // Three answers in order: Save As takes first, New takes second, and Open takes first
        // again.
        f.fileDialogs.answers = {first, second, first};
        QTest::mouseClick(button("SaveAs"), Qt::LeftButton);
        QTest::mouseClick(button("New"), Qt::LeftButton);
        // A separate grid, so reading the files back leaves the program's own tables untouched.
        LogGrid check;
        check.LoadFromFile(first);
        QCOMPARE(check.cell(0, 1), QStringLiteral("two"));
        check.LoadFromFile(second);
        QCOMPARE(check.cell(0, 1), QStringLiteral("one"));

        // Save goes to New's name; Open loads into the table in front.
        QTest::mouseClick(button("Save"), Qt::LeftButton);
        // Save asks no name and writes station 2's table over second.
        check.LoadFromFile(second);
        QCOMPARE(check.cell(0, 1), QStringLiteral("two"));
        f.window().pageControl()->setCurrentIndex(0);
        QTest::mouseClick(button("Open"), Qt::LeftButton);
        QCOMPARE(grid1->cell(0, 1), QStringLiteral("two"));
        // Three dialogs in all, one each for Save As, New and Open; Save asked none.
        QCOMPARE(f.fileDialogs.requests.size(), 3);
        QVERIFY(f.messages.shown.isEmpty());
    }

    // From a module's reading to the journal of its station, and from the
    // journal back into a log table as the live table shows it.
    void eachStationJournalsItsSamples()
    {
        ProgramFixture f;
        // Past the top of the hour, whose commands would say "Not connected".
        f.clock.instant = QDateTime(QDate(2026, 12, 13), QTime(10, 1, 0));
        f.start();
        QVERIFY(f.program->journal());
        StationPage &two = f.station(2);
        // Each tick runs through runAction, so its errors go into the fixture's messages.
        const auto tickBoth = [&f] {
            for (int number : {1, 2})
                runAction(f.messages, [&] { f.station(number).sampler().tick(); });
        };
        // Only station 2 gets a frame; station 1 journals zeros.
        two.sampler().takeFrame(ReadingFrame::parse(QStringLiteral("23.4 56")));
        tickBoth();
        f.clock.instant = f.clock.instant.addSecs(60);
        two.sampler().takeFrame(ReadingFrame::parse(QStringLiteral("ab.c 57")));
        // The second minute's row carries the text "ab,c" with no value, and humidity 56 rather
        // than the frame's 57.
        tickBoth();
        // Only the minute whose temperature is no number is reported, as ever.
        QCOMPARE(f.messages.takeAll(),
                 QStringList {"error: 'ab,c' is not a valid floating point value."});

        const QDateTime first(QDate(2026, 12, 13), QTime(10, 1, 0));
        const QDateTime second = first.addSecs(60);
        const auto line = [](const Sample &sample) {
            return JournalLine::fromSample(sample)->toBytes();
        };
        const QByteArray header = JournalLine::Header.toByteArray();
        // One file per station per month; each starts with the header, then one line per tick.
        QCOMPARE(fileBytes(f.directory.filePath("journal/clock1-2026-12.csv")),
                 header + line({first, "0,0", 0.0, 0}) + line({second, "0,0", 0.0, 0}));
        QCOMPARE(fileBytes(f.directory.filePath("journal/clock2-2026-12.csv")),
                 header + line({first, "23,4", 23.4, 56}) + line({second, "ab,c", {}, 56}));

        // Opened under its filter, the journal gives the live table's rows.
        LogGrid *live = f.program->logWindow(2).grid();
        LogGrid opened;
        JournalReader(opened, f.services.timeFormat)
            .load(f.directory.filePath("journal/clock2-2026-12.csv"));
        QCOMPARE(opened.gridRowCount(), live->gridRowCount());
        // Rows from 1 on are compared, over the first four columns.
        for (int row = 1; row < live->gridRowCount(); ++row) {
            for (int column = 0; column < 4; ++column)
                QCOMPARE(opened.cell(column, row), live->cell(column, row));
        }
    }

    // A DWORD Journal of 0 leaves the program without a journal, so a tick creates no journal
    // directory.
    void theSettingsTurnTheJournalOff()
    {
        ProgramFixture f;
        QVERIFY(f.settings.withKey(QStringLiteral("Orvane"), [](RegistryHive &hive) {
            hive.setValue(QStringLiteral("Orvane"), RegistryValue::dword("Journal", 0));
        }));
        f.clock.instant = QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0));
        f.start();
        QVERIFY(!f.program->journal());
        f.station(1).sampler().tick();
        QVERIFY(!QFile::exists(f.directory.filePath("journal")));
    }

    void terminationSignalClosesLikeTheCloseBox()
    {
        ProgramFixture f;
        f.start();
        f.window().show();
        // The closer must be in place before the signal is raised.
        SignalCloser closer(&f.window());
        QSignalSpy closed(&f.window(), &MainWindow::closed);
        std::raise(SIGTERM);
        // QTRY, since the signal is turned into a close that only runs once the event loop spins;
        // the stored luminosity shows the settings were written.
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(!f.window().isVisible());
        QCOMPARE(f.read("Luminosity 1"), QStringLiteral("4"));
    }

    void signalEndsTheProgramWhenSettingsCannotBeStored_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }

    void signalEndsTheProgramWhenSettingsCannotBeStored()
    {
        QFETCH(int, signal);
        QTemporaryDir config;
        // XDG_CONFIG_HOME points the child at the temporary directory, so its hive is this file;
        // the offscreen platform runs it without a display.
        const QString hive = config.filePath(QStringLiteral("tellarin/registry.reg"));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(TELLARIN_BINARY), {});
        QVERIFY(child.waitForStarted());
        // The program takes the signals once its window is up.
        QTRY_VERIFY_WITH_TIMEOUT(catchesSignal(child.processId(), signal), 30000);

        // Now the settings file turns into one the program cannot read, so it
        // cannot store anything; it must never overwrite it.
        const QByteArray garbage = "not a hive\n";
        {
            // Held while the file is overwritten and let go when the block ends, before the signal
            // is sent.
            QLockFile lock(hive + QStringLiteral(".lock"));
            QVERIFY(lock.lock());
            writeHive(hive, garbage);
        }
        ::kill(pid_t(child.processId()), signal);
        QVERIFY2(child.waitForFinished(20000), "the program did not end");
        // A normal exit means the program ended on its own after handling the signal.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.readAllStandardError().contains("Failed to store settings."),
                 "the failure was not reported");
        // Storing failed, and the unreadable file is left exactly as written.
        QCOMPARE(fileBytes(hive), garbage);
    }
};

// QTEST_MAIN builds the application and runs each private slot in the order declared, each data
// function feeding its test.
QTEST_MAIN(TestProgram)
#include "tst_program.moc"
