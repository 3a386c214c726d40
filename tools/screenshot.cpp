// Makes the README's pictures of the main window: builds the real program
// offscreen on a throwaway settings file, connects both tabs to simulated
// modules on loopback, feeds both stations an hour of readings, fills station 1's log
// with a year of minute rows, and grabs each tab and the log window.
//   tellarin-screenshot [output folder, default docs]
#include "app/stationpage.h"
#include "app/mainwindow.h"
#include "app/pagecontrol.h"
#include "fakeclockmodule.h"
#include "log/loggrid.h"
#include "log/logwindow.h"
#include "programfixture.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <cstdio>

namespace {

struct Reading
{
    double temperature;
    int humidity;
};

// A room warming towards noon with humidity falling the other way.
Reading roomAt(int station, int minute)
{
    const double phase = minute / 60.0 * 3.14159;
    const double base = station == 1 ? 21.0 : 18.0;
    return {base + 2.5 * std::sin(phase) + 0.3 * std::sin(minute * 0.7),
            int(std::lround((station == 1 ? 48 : 61) - 9 * std::sin(phase)))};
}

QByteArray frameFor(const Reading &reading)
{
    return QByteArray::number(reading.temperature, 'f', 1).rightJustified(4, '0') + ' '
        + QByteArray::number(reading.humidity).rightJustified(2, '0');
}

bool fail(const char *what)
{
    std::fprintf(stderr, "tellarin-screenshot: %s\n", what);
    return false;
}

// A year of minute samples, the way a station writes them.
void fillYear(LogGrid &grid, const QDate &last)
{
    const int rows = 365 * 24 * 60;
    grid.setRowCount(rows + 2);
    QDateTime at(last.addDays(-365), QTime(0, 0));
    for (int row = 1; row <= rows; ++row, at = at.addSecs(60)) {
        const Reading reading = roomAt(1, row);
        grid.setCells(0, row, at.date().toString(QStringLiteral("dd/MM/yyyy")));
        grid.setCells(1, row, at.time().toString(QStringLiteral("HH:mm:ss")));
        grid.setCells(2, row, QString::number(reading.temperature, 'f', 1).replace('.', ','));
        grid.setCells(3, row, QString::number(reading.humidity));
    }
}

bool save(QWidget &widget, const QString &path)
{
    if (!widget.grab().save(path))
        return fail(qPrintable(QStringLiteral("cannot write ") + path));
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool run(const QString &folder)
{
    ProgramFixture f;
    const QDate day(2026, 6, 21);
    f.clock.instant = QDateTime(day, QTime(10, 0, 0));
    f.start();
    MainWindow &window = f.window();
    window.resize(MainWindow::OuterSize);
    window.show();

    FakeClockModule one(QHostAddress(QStringLiteral("127.0.0.91")));
    FakeClockModule two(QHostAddress(QStringLiteral("127.0.0.92")));
    FakeClockModule *modules[] = {&one, &two};
    for (int number : {1, 2}) {
        FakeClockModule &module = *modules[number - 1];
        if (!module.listen())
            return fail("cannot listen on loopback port 2000");
        StationPage &station = f.station(number);
        station.setIpText(module.address().toString());
        station.setHost(module.address().toString());
        station.toggleConnection();
        if (!module.waitForConnection())
            return fail("a station did not connect");
        if (!QTest::qWaitFor([&] { return station.linkState() == StationPage::Connected; }, 5000))
            return fail("a station did not report its link");
        station.tickTimer()->stop(); // the minutes below are stepped by hand
    }

    // An hour of minute samples on both tabs, then the readings of the last minute.
    for (int minute = 1; minute <= 59; ++minute) {
        f.clock.instant = QDateTime(day, QTime(10, minute, 0));
        for (int number : {1, 2}) {
            const Reading reading = roomAt(number, minute);
            const QByteArray frame = frameFor(reading);
            // Straight into the station's read path: the same steps as a
            // frame off the link, without racing the socket.
            StationPage &station = f.station(number);
            station.link().takeFrame(frame);
            station.sampler().tick();
        }
    }
    f.clock.instant = QDateTime(day, QTime(10, 59, 31));
    for (int number : {1, 2})
        f.station(number).sampler().tick();

    f.station(1).setSliderPosition(80);
    f.station(2).setSliderPosition(65);
    fillYear(*f.station(1).logWindow()->grid(), day);

    QDir().mkpath(folder);
    for (int tab : {0, 1}) {
        window.pageControl()->setCurrentIndex(tab);
        QTest::qWait(100);
        if (!save(window, QDir(folder).filePath(QStringLiteral("clock%1.png").arg(tab + 1))))
            return false;
    }
    LogWindow &log = *f.station(1).logWindow();
    log.show();
    QTest::qWait(100);
    return save(log, QDir(folder).filePath(QStringLiteral("log.png")));
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    return run(folder) ? 0 : 1;
}
