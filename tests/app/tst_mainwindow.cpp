#include "app/pagecontrol.h"
#include "programfixture.h"
#include "sampling/analogclock.h"
#include "sampling/dialmeter.h"
#include "sampling/zoombar.h"
#include "widgets/balloonhints.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>

namespace {

// What a screen reader meets, from the window down: every interface with the
// widget behind it (null for parts that are not widgets, like tabs or items).
void walk(QAccessibleInterface *ifc, QList<QAccessibleInterface *> &seen, int depth = 0)
{
    if (!ifc || depth > 40)
        return;
    seen << ifc;
    for (int i = 0; i < ifc->childCount(); ++i)
        walk(ifc->child(i), seen, depth + 1);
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

// Members the user never sees, by name; nothing inside them may be reachable either.
bool insideHiddenMember(const QWidget *widget, const QWidget *window)
{
    for (; widget && widget != window; widget = widget->parentWidget())
        if (widget->isHidden() && !qobject_cast<const QStackedWidget *>(widget->parentWidget()))
            return true;
    return false;
}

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
                {c.dateField, nullptr, "", false},
                {c.messageField, nullptr, "", false},
                {c.stepGroup, nullptr, "", false},
            };
            for (const auto &row : rows)
                QTest::addRow("%d %s", c.number, qPrintable(row.name))
                    << c.number << row.name << QString::fromUtf8(row.spoken)
                    << QString::fromUtf8(row.hint) << row.shown;
            if (c.number == 2) // station 1's raw-frame field is a toolbar row
                QTest::addRow("%d %s", c.number, qPrintable(c.rawFrameField))
                    << c.number << c.rawFrameField << QString() << QString() << false;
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

        QList<QAccessibleInterface *> seen;
        walk(QAccessible::queryAccessibleInterface(&window), seen);
        QVERIFY(seen.size() > 40);

        QStringList nameless;
        QSet<QWidget *> reached;
        for (QAccessibleInterface *ifc : std::as_const(seen)) {
            auto *widget = qobject_cast<QWidget *>(ifc->object());
            if (!widget)
                continue;
            reached << widget;
            if (insideHiddenMember(widget, &window))
                continue;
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

        // And every control the user can reach on this tab is in the walk.
        const ClockStation &s = f.station(tab + 1);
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
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
