// Starts the real main window and a bare main window of the same size, each
// in a fresh process of this same executable (so both load the same Qt
// modules), alternately, and prints the CPU time each process spent until
// its window was shown and painted, its resident memory then, and the ratios.
//
// The program runs on a settings file of its own that the first, unmeasured
// start creates, like every start after the first run. Offscreen unless
// QT_QPA_PLATFORM says otherwise.

#include "app/appservices.h"
#include "app/blockingpause.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/qtfiledialogs.h"
#include "app/qtprinterdialog.h"
#include "app/qtmessages.h"
#include "base/pcclock.h"
#include "sampling/timeformat.h"
#include "settings/settingsstore.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Runs = 7;

double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Reports once the first paint of the window has gone out: the paint
// events of one update run back to back, so the turn after the first one
// finds the window painted and flushed.
class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && watched->isWidgetType()) {
            m_seen = true;
            QTimer::singleShot(0, this, [] {
                QTextStream(stdout) << processCpuSeconds() << ' ' << residentMegabytes() << '\n';
                // Nothing after the reading counts: leaving at once keeps the
                // windows' tear-down out of a profile of this process.
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

int child(int argc, char *argv[], bool real)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tellarin"));
    FirstPaint firstPaint;
    application.installEventFilter(&firstPaint);
    if (!real) {
        QMainWindow window;
        window.resize(MainWindow::OuterSize);
        window.show();
        return QApplication::exec();
    }
    QtMessages messages;
    SettingsStore settings(SettingsStore::defaultHivePath(), messages);
    SystemClock clock;
    BlockingPause pause;
    QtFileDialogs fileDialogs;
    QtPrinterDialog printerDialog;
    AppServices services {settings,    messages,   clock, pause, TimeFormat::fromLocale(),
                          fileDialogs, printerDialog};
    Program program(services);
    fileDialogs.setParent(&program.mainWindow());
    program.show();
    return QApplication::exec();
}

struct Sample
{
    double cpu = 0;
    double rss = 0;
};

Sample run(const QString &mode)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {mode});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("the %s start failed: %s", qPrintable(mode),
               process.readAllStandardError().constData());
    const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 2)
        qFatal("the %s start reported nothing", qPrintable(mode));
    return {fields.at(0).toDouble(), fields.at(1).toDouble()};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 2 && (qstrcmp(argv[1], "--tellarin") == 0 || qstrcmp(argv[1], "--bare") == 0))
        return child(argc, argv, qstrcmp(argv[1], "--tellarin") == 0);

    QCoreApplication app(argc, argv);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    run(QStringLiteral("--tellarin")); // the first run: creates the settings
    run(QStringLiteral("--bare"));

    std::vector<double> tellarinCpu, bareCpu, tellarinRss, bareRss;
    for (int i = 0; i < Runs; ++i) {
        const Sample bare = run(QStringLiteral("--bare"));
        const Sample tellarin = run(QStringLiteral("--tellarin"));
        bareCpu.push_back(bare.cpu);
        bareRss.push_back(bare.rss);
        tellarinCpu.push_back(tellarin.cpu);
        tellarinRss.push_back(tellarin.rss);
    }

    const double cpuRatio = median(tellarinCpu) / median(bareCpu);
    const double rssRatio = median(tellarinRss) / median(bareRss);
    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(1);
    out << "medians of " << Runs
        << " alternated starts each, until the window is shown and painted\n"
        << "  bare window:  " << median(bareCpu) * 1000 << " ms CPU, " << median(bareRss)
        << " MB resident\n"
        << "  main window:  " << median(tellarinCpu) * 1000 << " ms CPU, " << median(tellarinRss)
        << " MB resident\n";
    out.setRealNumberPrecision(2);
    out << "  CPU ratio:    " << cpuRatio << " (goal at most 1.5)\n"
        << "  memory ratio: " << rssRatio << " (goal at most 1.2)\n"
        << ((cpuRatio <= 1.5 && rssRatio <= 1.2) ? "goal met\n" : "goal NOT met\n");
    return 0;
}
