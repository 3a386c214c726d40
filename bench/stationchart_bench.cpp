// Fills a shown StationChart with a day of minute points, one at a time and
// repainting after each like the minute sampling does, then empties it, and
// reports what adding a point and removing all points cost as the series
// grows to 1440 points. Times are the CPU time of the window's thread: the
// machine is shared, and wall time there mostly measures the other loads.

#include "processfigures.h"
#include "sampling/stationchart.h"

#include <QApplication>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {

constexpr int MinutesInADay = 1440;

// CPU time this thread has spent, in nanoseconds, read the way
// QElapsedTimer reads its clock.
class CpuTimer
{
public:
    void start() { m_start = now(); }
    qint64 nsecsElapsed() const { return now() - m_start; }

private:
    static qint64 now() { return qint64(threadCpuSeconds() * 1e9); }

    qint64 m_start = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    StationChart chart(StationChartSettings::temperature());
    chart.resize(502, 468);
    chart.setBottomAxisMaximum(MinutesInADay);
    chart.show();
    // Under X the window is mapped a while after show(); a repaint before
    // that paints nothing.
    if (!QTest::qWaitForWindowExposed(&chart, 5000))
        qFatal("the chart was never shown");

    CpuTimer timer;
    qint64 addNs = 0;
    qint64 lastAddNs = 0;
    qint64 paintNs = 0;
    qint64 lastPaintNs = 0;
    for (int minute = 1; minute <= MinutesInADay; ++minute) {
        timer.start();
        chart.addPoint(minute, 20 + 8 * std::sin(minute / 90.0), QColor(0xff, 0x00, 0x00));
        const qint64 add = timer.nsecsElapsed();
        timer.start();
        chart.repaint();
        const qint64 paint = timer.nsecsElapsed();
        addNs += add;
        paintNs += paint;
        if (minute > MinutesInADay - 10) {
            lastAddNs = std::max(lastAddNs, add);
            lastPaintNs = std::max(lastPaintNs, paint);
        }
    }

    timer.start();
    chart.removeAllPoints();
    const qint64 removeNs = timer.nsecsElapsed();
    timer.start();
    chart.repaint();
    const qint64 emptyPaintNs = timer.nsecsElapsed();

    QTextStream out(stdout);
    out.setRealNumberPrecision(3);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out << "points added:                  " << MinutesInADay << '\n'
        << "add point, average:            " << addNs / MinutesInADay / 1e6 << " ms\n"
        << "add point, worst of last 10:   " << lastAddNs / 1e6 << " ms (series near 1440)\n"
        << "repaint, average:              " << paintNs / MinutesInADay / 1e6 << " ms\n"
        << "repaint, worst of last 10:     " << lastPaintNs / 1e6 << " ms\n"
        << "remove all 1440 points:        " << removeNs / 1e6 << " ms\n"
        << "repaint after removing:        " << emptyPaintNs / 1e6 << " ms\n";
    return chart.pointCount() == 0 ? 0 : 1;
}
