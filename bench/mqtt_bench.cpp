// How long a reading takes from the module's frame to a subscriber of the
// broker, on loopback: a simulated module writes frames on a TCP link, the
// receiving side reads them as a station does (ReadingFrame, a Sample) and
// hands them to the publisher, and a subscriber notes when each arrives.
// Prints p50 and p99 (the goal is p99 under 20 ms) for readings (one a
// second per station, two stations, QoS 0) and for minute samples (QoS 1,
// back to back), beside a baseline measured in the same run: a bare
// libmosquitto client publishing straight to the same broker.
//
//   mqtt_bench [frames per station, default 30]

#include "base/sample.h"
#include "base/sampletexts.h"
#include "link/readingframe.h"
#include "service/mqttpublisher.h"
#include "testbroker.h"
#include "testsubscriber.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <mosquitto.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Runs the event loop until done() holds or the time is up.
bool runUntil(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    while (!done() && Clock::now() < end) {
        QEventLoop loop;
        QTimer::singleShot(2ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = std::size_t(fraction * double(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

double milliseconds(Clock::duration span)
{
    return std::chrono::duration<double, std::milli>(span).count();
}

// Each message carries its number as the humidity (0..99, then over again);
// spaced so that no two in flight share one.
int numberOf(const QByteArray &payload)
{
    const qsizetype at = payload.indexOf("\"humidity\":");
    return at < 0 ? -1 : payload.mid(at + 11).split(',').value(0).toInt();
}

void report(const char *what, const std::vector<double> &latencies, double baselineP99)
{
    const double p99 = percentile(latencies, 0.99);
    std::printf("%-34s n=%4zu  p50 %6.2f ms  p99 %6.2f ms  (%.2fx the baseline's p99)%s\n", what,
                latencies.size(), percentile(latencies, 0.5), p99,
                baselineP99 > 0 ? p99 / baselineP99 : 0, p99 < 20 ? "" : "  GOAL MISSED");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int framesPerStation = argc > 1 ? std::max(2, QByteArray(argv[1]).toInt()) : 30;

    TestBroker broker(QHostAddress(QHostAddress::LocalHost));
    if (!broker.start()) {
        std::fprintf(stderr, "mosquitto did not start: %s\n", qPrintable(broker.log()));
        return 1;
    }
    const QString host = broker.address().toString();
    TestSubscriber subscriber(host, broker.port());
    if (!subscriber.subscribe(QStringLiteral("tellarin/bench/#"))) {
        std::fprintf(stderr, "subscriber: %s\n", qPrintable(subscriber.error()));
        return 1;
    }

    // Baseline: a bare client, its own network thread, QoS 0.
    std::vector<double> baseline;
    {
        mosquitto *bare = mosquitto_new(nullptr, true, nullptr);
        mosquitto_int_option(bare, MOSQ_OPT_TCP_NODELAY, 1);
        if (mosquitto_connect(bare, host.toUtf8().constData(), broker.port(), 30)
                != MOSQ_ERR_SUCCESS
            || mosquitto_loop_start(bare) != MOSQ_ERR_SUCCESS) {
            std::fprintf(stderr, "baseline client cannot connect\n");
            return 1;
        }
        for (int i = 0; i < 200; ++i) {
            subscriber.clear();
            const QByteArray payload = "{\"humidity\":" + QByteArray::number(i % 100) + "}";
            const auto sent = Clock::now();
            mosquitto_publish(bare, nullptr, "tellarin/bench/bare", int(payload.size()),
                              payload.constData(), 0, false);
            if (subscriber.waitFor(
                    [](const QList<TestSubscriber::Message> &got) { return !got.isEmpty(); }, 2s))
                baseline.push_back(milliseconds(subscriber.messages().constFirst().arrived - sent));
            std::this_thread::sleep_for(5ms);
        }
        mosquitto_disconnect(bare);
        mosquitto_loop_stop(bare, false);
        mosquitto_destroy(bare);
    }
    const double baselineP99 = percentile(baseline, 0.99);

    MqttPublisher publisher;
    MqttSettings settings;
    settings.broker = broker.url();
    settings.node = QStringLiteral("bench");
    settings.discovery = false;
    publisher.configure(settings);
    if (!runUntil([&] { return publisher.isConnected(); }, 10s)) {
        std::fprintf(stderr, "publisher: %s\n", qPrintable(publisher.status()));
        return 1;
    }

    // Two simulated modules and the two links that read them as stations do.
    std::array<QTcpServer, 2> modules;
    std::array<QTcpSocket *, 2> moduleEnds {};
    std::array<QTcpSocket, 2> stations;
    for (int s = 0; s < 2; ++s) {
        modules[s].listen(QHostAddress::LocalHost, 0);
        stations[s].connectToHost(QHostAddress::LocalHost, modules[s].serverPort());
        const int station = s + 1;
        QObject::connect(&stations[s], &QTcpSocket::readyRead, &stations[s],
                         [&publisher, &stations, s, station] {
                             const ReadingFrame frame
                                 = ReadingFrame::parse(ReadingFrame::decode(stations[s].readAll()));
                             if (!frame.carriesReading)
                                 return;
                             publisher.publishReading(
                                 station,
                                 Sample {QDateTime::currentDateTime(), frame.temperatureText,
                                         parseCommaNumber(frame.temperatureText),
                                         frame.humidity.value_or(0)});
                         });
    }
    if (!runUntil(
            [&] {
                for (int s = 0; s < 2; ++s) {
                    if (!moduleEnds[s] && modules[s].hasPendingConnections())
                        moduleEnds[s] = modules[s].nextPendingConnection();
                }
                return moduleEnds[0] && moduleEnds[1]
                    && stations[0].state() == QAbstractSocket::ConnectedState
                    && stations[1].state() == QAbstractSocket::ConnectedState;
            },
            5s)) {
        std::fprintf(stderr, "the simulated modules did not connect\n");
        return 1;
    }

    // Readings: each station's frames a little over a second apart, the two
    // stations half a second apart.
    std::vector<double> readings;
    subscriber.clear();
    std::map<std::pair<int, int>, Clock::time_point> sentAt;
    for (int i = 0; i < framesPerStation * 2; ++i) {
        const int s = i % 2;
        const int number = (i / 2) % 100;
        const QByteArray frame = "23.4 " + QByteArray::number(number).rightJustified(2, '0');
        sentAt[{s + 1, number}] = Clock::now();
        moduleEnds[s]->write(frame);
        moduleEnds[s]->flush();
        runUntil([] { return false; }, 505ms);
    }
    runUntil([] { return false; }, 500ms);
    for (const TestSubscriber::Message &message : subscriber.messages()) {
        if (!message.topic.endsWith(u"/reading"))
            continue;
        const int station = message.topic.contains(u"clock2") ? 2 : 1;
        const auto sent = sentAt.find({station, numberOf(message.payload)});
        if (sent != sentAt.end())
            readings.push_back(milliseconds(message.arrived - sent->second));
    }

    // Minute samples, QoS 1, one every 10 ms.
    std::vector<double> samples;
    for (int i = 0; i < 300; ++i) {
        subscriber.clear();
        const auto sent = Clock::now();
        publisher.publishSample(
            1, Sample {QDateTime::currentDateTime(), QStringLiteral("23,4"), 23.4, i % 100});
        if (runUntil([&] { return !subscriber.messages().isEmpty(); }, 2s))
            samples.push_back(milliseconds(subscriber.messages().constFirst().arrived - sent));
        runUntil([] { return false; }, 8ms);
    }

    std::printf("Loopback broker, mosquitto; %d frames per station\n", framesPerStation);
    report("baseline: bare client, QoS 0", baseline, baselineP99);
    report("frame to subscriber, reading", readings, baselineP99);
    report("sample to subscriber, QoS 1", samples, baselineP99);
    if (int(readings.size()) != framesPerStation * 2)
        std::printf("(%zu of %d readings arrived)\n", readings.size(), framesPerStation * 2);
    return 0;
}
