// Starts the real main window and bare main windows of the same size, each
// in a fresh process of this same executable (so all load the same Qt
// modules), alternately, and prints the CPU time each process spent until
// its window was shown and painted, its resident memory then, and the ratios.
//
// Two bare windows: an empty one, which never touches the font system, and
// one that shows a line of text in the default font. Any window with a
// caption on it pays for reading the system's font configuration and
// loading one font (nearly as many instructions again as the empty window
// spends in all); the goal is judged against the window with text, the
// empty one is printed alongside.
//
// The program runs on a settings file of its own that the first, unmeasured
// start creates, like every start after the first run. Offscreen unless
// QT_QPA_PLATFORM says otherwise. Under an X server of its own:
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-noreset -screen 0 1600x1200x24" build/bin/startup_bench
// (without -noreset the server starts afresh each time its last client
// leaves, and a start that comes just then finds no display).

#include "app/mainwindow.h"
#include "app/qtmessages.h"
#include "processfigures.h"
#include "runningprogram.h"
#include "settings/settingsstore.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Starts vary by a fifth from one to the next on a shared machine, and the
// machine's pace drifts over a run: the ratio of each mode's median of 21
// starts still moved by 0.2 from run to run (1.41 to 1.61). Each ratio is
// therefore taken within a round, between starts made back to back, and the
// median of those is judged; over 61 rounds it moved by 0.04.
constexpr int Runs = 61;

// Reports once every widget with a part on screen has painted. Stopping at
// the first paint is not enough: a window can paint in more than one go (a
// view that defers its first paint, a part that asks for its own update),
// and a start measured to its first go leaves the rest out; a widget with
// nothing on screen (hidden, scrolled away) never paints and is not waited
// for. Should some widget never paint, the reading taken at the last paint
// is reported after a while, with the widgets that were still waited for.
class WholeWindowPainted : public QObject
{
public:
    WholeWindowPainted()
    {
        m_giveUp.setSingleShot(true);
        m_giveUp.setInterval(std::chrono::seconds(5));
        connect(&m_giveUp, &QTimer::timeout, this, [this] {
            for (const QWidget *widget : unpainted()) {
                std::fprintf(stderr, "never painted: %s %s\n", widget->metaObject()->className(),
                             qPrintable(widget->objectName()));
            }
            report();
        });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            m_painted.insert(watched);
            if (!m_checking) {
                m_checking = true;
                // The paint events of one update run back to back: the turn
                // after them finds that update painted and flushed.
                QTimer::singleShot(0, this, &WholeWindowPainted::check);
            }
        }
        return false;
    }

private:
    // The widgets with a part on screen that have not painted yet.
    QList<QWidget *> unpainted() const
    {
        QList<QWidget *> waiting;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            QList<QWidget *> widgets = window->findChildren<QWidget *>();
            widgets << window;
            for (QWidget *widget : std::as_const(widgets)) {
                if (widget->isVisible() && !widget->visibleRegion().isEmpty()
                    && !m_painted.contains(widget))
                    waiting << widget;
            }
        }
        return waiting;
    }

    void check()
    {
        m_checking = false;
        m_reading = QString::number(processCpuSeconds()) + QLatin1Char(' ')
            + QString::number(statusKilobytes("VmRSS") / 1024.0);
        if (unpainted().isEmpty())
            report();
        else
            m_giveUp.start();
    }

    void report()
    {
        QTextStream(stdout) << m_reading << '\n';
        // Nothing after the reading counts: leaving at once keeps the
        // windows' tear-down out of a profile of this process.
        std::fflush(stdout);
        std::_Exit(0);
    }

    QSet<QObject *> m_painted;
    QString m_reading;
    QTimer m_giveUp;
    bool m_checking = false;
};

enum class Start { Empty, Text, Tellarin };

int child(int argc, char *argv[], Start start)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tellarin"));
    WholeWindowPainted painted;
    application.installEventFilter(&painted);
    if (start != Start::Tellarin) {
        QMainWindow window;
        window.resize(MainWindow::OuterSize);
        if (start == Start::Text)
            window.setCentralWidget(new QLabel(QStringLiteral("Tellarin v" TELLARIN_VERSION)));
        window.show();
        return QApplication::exec();
    }
    QtMessages messages;
    RunningProgram running(SettingsStore::defaultHivePath(), messages);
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
    if (argc == 2) {
        const std::pair<const char *, Start> starts[] = {{"--bare", Start::Empty},
                                                         {"--bare-text", Start::Text},
                                                         {"--tellarin", Start::Tellarin}};
        for (const auto &[option, start] : starts) {
            if (qstrcmp(argv[1], option) == 0)
                return child(argc, argv, start);
        }
    }

    QCoreApplication app(argc, argv);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QStringList modes {QStringLiteral("--bare"), QStringLiteral("--bare-text"),
                             QStringLiteral("--tellarin")};
    for (const QString &mode : modes) // the first run of the program creates the settings
        run(mode);

    std::vector<std::vector<double>> cpu(modes.size()), rss(modes.size());
    for (int i = 0; i < Runs; ++i) {
        for (qsizetype m = 0; m < modes.size(); ++m) {
            const Sample sample = run(modes.at(m));
            cpu[std::size_t(m)].push_back(sample.cpu);
            rss[std::size_t(m)].push_back(sample.rss);
        }
    }
    const auto cpuOf = [&](int m) { return median(cpu[std::size_t(m)]); };
    const auto rssOf = [&](int m) { return median(rss[std::size_t(m)]); };
    // The median over rounds of one mode's figure against another's.
    const auto pairedRatio = [](const std::vector<double> &of, const std::vector<double> &to) {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < of.size(); ++i)
            ratios.push_back(of[i] / to[i]);
        return median(ratios);
    };
    const double cpuRatio = pairedRatio(cpu[2], cpu[1]);
    const double rssRatio = pairedRatio(rss[2], rss[1]);
    // On a display the bare window also pays for its round trips to the
    // server, so the same work of the main window makes a smaller ratio there
    // and the goal is tighter.
    const bool onDisplay = qgetenv("QT_QPA_PLATFORM") == "xcb";
    const double cpuGoal = onDisplay ? 1.3 : 1.5;
    const double rssGoal = onDisplay ? 1.15 : 1.2;

    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(1);
    out << "medians of " << Runs
        << " alternated starts each, until the window is shown and painted\n";
    const char *names[] = {"empty bare window:  ", "bare window, text:  ", "main window:        "};
    for (int m = 0; m < 3; ++m)
        out << "  " << names[m] << cpuOf(m) * 1000 << " ms CPU, " << rssOf(m) << " MB resident\n";
    out.setRealNumberPrecision(2);
    out << "  against the empty window: CPU " << pairedRatio(cpu[2], cpu[0]) << ", memory "
        << pairedRatio(rss[2], rss[0]) << "\n"
        << "  ratio of the medians above: CPU " << cpuOf(2) / cpuOf(1) << ", memory "
        << rssOf(2) / rssOf(1) << "\n"
        << "median over rounds of the main window against the window with text:\n"
        << "  CPU ratio:    " << cpuRatio << " (goal at most " << cpuGoal << ")\n"
        << "  memory ratio: " << rssRatio << " (goal at most " << rssGoal << ")\n"
        << ((cpuRatio <= cpuGoal && rssRatio <= rssGoal) ? "goal met\n" : "goal NOT met\n");
    return 0;
}
