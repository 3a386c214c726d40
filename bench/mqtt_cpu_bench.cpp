// What publishing costs the program: the whole program (main window shown,
// offscreen) with both stations connected to simulated modules that send a
// reading a second, its process CPU time measured in rounds with publishing
// off and on in turn (a local mosquitto, its CPU not counted). The goal is
// at most 1.1x.
//
//   mqtt_cpu_bench [seconds per round, default 10] [rounds of each, default 3]

#include "app/mainwindow.h"
#include "app/program.h"
#include "app/stationpage.h"
#include "app/stationpublishing.h"
#include "link/stationlink.h"
#include "processfigures.h"
#include "runningprogram.h"
#include "service/mqttpublisher.h"
#include "silentmessages.h"
#include "testbroker.h"

#include <QApplication>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <array>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

// Keeps the event loop turning in slices of 20 ms until done() returns true or the span has
// passed; done() is checked before each slice, and the default never ends the wait early.
void runFor(
    std::chrono::milliseconds span, const std::function<bool()> &done = [] { return false; })
{
    const auto end = std::chrono::steady_clock::now() + span;
    while (!done() && std::chrono::steady_clock::now() < end) {
        QEventLoop loop;
        // The timer ends each slice even when no other event arrives, so the deadline and done()
        // are looked at again at least every 20 ms or so.
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // At least 2 seconds per round: an argument of 1, or text that toInt reads as 0, gives 2.
    const int seconds = argc > 1 ? std::max(2, QByteArray(argv[1]).toInt()) : 10;
    const int rounds = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 3;

    TestBroker broker(QHostAddress(QHostAddress::LocalHost));
    if (!broker.start()) {
        std::fprintf(stderr, "mosquitto did not start: %s\n", qPrintable(broker.log()));
        return 1;
    }

    QTemporaryDir directory;
    SilentMessages messages;
    // The registry file lies in a fresh temporary directory, so every run starts from the same
    // empty directory.
    RunningProgram running(directory.filePath(QStringLiteral("registry.reg")), messages);
    MqttPublisher &publisher = running.program().publishing().publisher();

    // Two modules, a reading a second each.
    std::array<QTcpServer, 2> modules;
    std::array<QTcpSocket *, 2> links {};
    for (int s = 0; s < 2; ++s) {
        const QHostAddress address(QStringLiteral("127.15.0.%1").arg(s + 1));
        if (!modules[s].listen(address, StationLink::ModulePort)) {
            std::fprintf(stderr, "cannot listen on %s:2000\n", qPrintable(address.toString()));
            return 1;
        }
        StationPage &station = running.mainWindow().station(s + 1);
        station.setHost(address.toString());
        station.toggleConnection();
    }
    // Waits up to 10 s, keeping the first connection each module receives; links stays null for a
    // module no station reached.
    runFor(std::chrono::seconds(10), [&] {
        for (int s = 0; s < 2; ++s) {
            if (!links[s] && modules[s].hasPendingConnections())
                links[s] = modules[s].nextPendingConnection();
        }
        return links[0] && links[1];
    });
    if (!links[0] || !links[1]) {
        std::fprintf(stderr, "the stations did not connect\n");
        return 1;
    }
    int reading = 0;
    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, &frames, [&] {
        // Reading 13 gives "23.4 43": both digits cycle through 0 to 9, and both modules send the
        // same frame.
        const QByteArray frame
            = "2" + QByteArray::number(reading % 10) + ".4 4" + QByteArray::number(reading % 10);
        ++reading;
        for (QTcpSocket *link : links)
            link->write(frame);
    });
    frames.start(1000);

    MqttSettings on;
    on.broker = broker.url();
    on.node = QStringLiteral("cpu");
    double offSeconds = 0;
    double onSeconds = 0;
    // Rounds alternate, off first: with 3 rounds there are 6 turns, 3 off and 3 on.
    for (int round = 0; round < rounds * 2; ++round) {
        const bool publishing = round % 2 == 1;
        publisher.configure(publishing ? on : MqttSettings {});
        // Waits up to 2 s for the publisher's connection to match the mode, so connecting or
        // disconnecting happens before the measured span starts.
        runFor(std::chrono::seconds(2), [&] { return publisher.isConnected() == publishing; });
        const double before = processCpuSeconds();
        // Process CPU over the span includes both stations, the frame timer and the publisher.
        runFor(std::chrono::seconds(seconds));
        (publishing ? onSeconds : offSeconds) += processCpuSeconds() - before;
    }
    std::printf("Whole program, two stations at a reading a second, %d rounds of %d s each way\n",
                rounds, seconds);
    // Share of one core: 0.3 s over 3 rounds of 10 s is 1%.
    std::printf("publishing off: %.3f s CPU (%.2f%% of one core)\n", offSeconds,
                100 * offSeconds / (rounds * seconds));
    std::printf("publishing on:  %.3f s CPU (%.2f%% of one core)\n", onSeconds,
                100 * onSeconds / (rounds * seconds));
    // When the off rounds used no CPU the ratio is 0, which passes the 1.1 check.
    const double ratio = offSeconds > 0 ? onSeconds / offSeconds : 0;
    std::printf("ratio on/off: %.3fx%s\n", ratio, ratio <= 1.1 ? "" : "  GOAL MISSED");
    return 0;
}
