#include "base/errordisplay.h"
#include "base/messages.h"
#include "base/sampletexts.h"
#include "commands/commands.h"
#include "fakeclock.h"
#include "fakeclockmodule.h"
#include "link/stationlink.h"
#include "recordingmessages.h"
#include "sampling/stationsampler.h"
#include "testloopback.h"

#include <QElapsedTimer>
#include <QTest>

using namespace std::chrono_literals;

namespace {

QHostAddress moduleAddress(int n)
{
    return testLoopback(21, n);
}

QByteArray twice(const QString &command)
{
    return toWire(command) + toWire(command);
}

// One station's link and sampler, on a still clock, with what the sampler
// tells recorded.
struct SamplerFixture
{
    explicit SamplerFixture(const TimeFormat &format
                            = TimeFormat(QStringLiteral("%H:%M:%S"), QStringLiteral("%d/%m/%Y")))
        : sampler(link, clock, format, messages)
    {
        link.setFailurePause(0ms);
        QObject::connect(&sampler, &StationSampler::timeTextChanged, &sampler,
                         [this](const QString &text) { timeTexts << text; });
        QObject::connect(&sampler, &StationSampler::topOfHour, &sampler,
                         [this] { topsOfHour << link.failureCount(); });
        QObject::connect(&sampler, &StationSampler::sampleTaken, &sampler,
                         [this](const Sample &sample) { samples << sample; });
        QObject::connect(&sampler, &StationSampler::readingTaken, &sampler,
                         [this](const Sample &reading) { readings << reading; });
        QObject::connect(&sampler, &StationSampler::chartsWrapped, &sampler,
                         [this] { wraps << sampler.minuteCounter(); });
    }

    // As the timer runs it: an error ends the tick and is shown.
    void tickAt(const QTime &time)
    {
        clock.instant.setTime(time);
        runAction(messages, [this] { sampler.tick(); });
    }

    void connectTo(FakeClockModule &module)
    {
        QVERIFY(module.listen());
        link.setHost(module.address().toString());
        link.open();
        QTRY_COMPARE(link.state(), StationLink::State::Connected);
    }

    RecordingMessages messages;
    FakeClock clock;
    StationLink link {messages};
    StationSampler sampler;
    QStringList timeTexts;
    QList<int> topsOfHour;
    QList<Sample> samples;
    QList<Sample> readings;
    QList<int> wraps;
};

} // namespace

class TestStationSampler : public QObject
{
    Q_OBJECT

private slots:
    void oneTick_data()
    {
        QTest::addColumn<QString>("timePattern");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("timeText");
        QTest::addColumn<bool>("topOfHour");
        QTest::addColumn<bool>("sample");

        const QString h24 = QStringLiteral("%H:%M:%S");
        QTest::newRow("full hour") << h24 << QTime(14, 0, 0) << "14:00:00" << true << true;
        QTest::newRow("minute") << h24 << QTime(14, 37, 0) << "14:37:00" << false << true;
        QTest::newRow("other second") << h24 << QTime(14, 37, 1) << "14:37:01" << false << false;
        QTest::newRow("12-hour locale")
            << QStringLiteral("%I:%M:%S %p") << QTime(10, 0, 0) << "10:00:00 AM" << true << true;
        QTest::newRow("one-digit hour never matches")
            << QStringLiteral("%-H:%M:%S") << QTime(9, 0, 0) << "9:00:00" << false << false;
        QTest::newRow("one-digit hour in 12-hour form")
            << QStringLiteral("%-I:%M:%S %p") << QTime(9, 15, 0) << "9:15:00 AM" << false << false;
        QTest::newRow("two-digit hour in the same format")
            << QStringLiteral("%-H:%M:%S") << QTime(11, 0, 0) << "11:00:00" << true << true;
        QTest::newRow("other separator")
            << QStringLiteral("%H.%M.%S") << QTime(14, 0, 0) << "14.00.00" << false << true;
    }

    // The time text, then the time sent twice and the top of the hour told,
    // then the minute sample, in that order.
    void oneTick()
    {
        QFETCH(QString, timePattern);
        QFETCH(QTime, time);
        QFETCH(QString, timeText);
        QFETCH(bool, topOfHour);
        QFETCH(bool, sample);

        SamplerFixture f(TimeFormat(timePattern, QStringLiteral("%d/%m/%Y")));
        static int address = 0;
        FakeClockModule module(moduleAddress(++address));
        f.connectTo(module);
        module.send("23.4 56");
        QTRY_COMPARE(f.sampler.humidity(), 56);
        QList<QByteArray> receivedAtTop;
        QObject::connect(&f.sampler, &StationSampler::topOfHour, &f.sampler, [&] {
            QVERIFY(module.waitForReceived(2 * toWire(TimeSetCommand(timeText)).size()));
            receivedAtTop << module.received();
            QVERIFY(f.samples.isEmpty());
        });

        f.clock.instant = QDateTime(QDate(2024, 3, 5), time);
        f.sampler.tick();
        QCOMPARE(f.timeTexts, QStringList {timeText});
        QCOMPARE(f.sampler.dateText(), QStringLiteral("050324"));
        QCOMPARE(receivedAtTop,
                 topOfHour ? QList<QByteArray> {twice(TimeSetCommand(timeText))}
                           : QList<QByteArray> {});
        QCOMPARE(f.sampler.minuteCounter(), sample ? 1 : 0);
        if (sample) {
            const Sample expected {f.clock.instant, "23,4", 23.4, 56};
            QCOMPARE(f.samples, QList<Sample> {expected});
            QCOMPARE(f.sampler.lastHumiditySample(), 56);
        } else {
            QVERIFY(f.samples.isEmpty());
        }
        QVERIFY(f.messages.shown.isEmpty());
    }

    void dateText_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("2024") << QDate(2024, 3, 5) << "050324";
        QTest::newRow("last day of 2099") << QDate(2099, 12, 31) << "311299";
        QTest::newRow("next century") << QDate(2100, 1, 1) << "0101100";
    }

    void dateText()
    {
        QFETCH(QDate, date);
        SamplerFixture f;
        f.clock.instant = QDateTime(date, QTime(0, 0, 1));
        f.sampler.tick();
        QTEST(f.sampler.dateText(), "text");
    }

    // What the fields and meters show of each frame is what a sample takes:
    // the temperature text of every reading, the humidity (0 to 100) only
    // when both numbers read. Every frame that carries a reading is told.
    void frames_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("temperatureText");
        QTest::addColumn<int>("humidity");
        QTest::addColumn<bool>("reading");

        // Every case starts from a reading of 20,0 and 50.
        QTest::newRow("reading") << QByteArray("23.4 56") << "23,4" << 56 << true;
        QTest::newRow("*HEL changes nothing") << QByteArray("*HELLO") << "20,0" << 50 << false;
        QTest::newRow("*hel is a reading") << QByteArray("*hel 77") << "*hel" << 50 << true;
        QTest::newRow("one-digit temperature") << QByteArray("9.5 40") << "9,5 " << 50 << true;
        QTest::newRow("negative") << QByteArray("-5.3 45") << "-5,3" << 45 << true;
        QTest::newRow("humidity not a number") << QByteArray("23.4 5x") << "23,4" << 50 << true;
        QTest::newRow("above the range") << QByteArray("70.0 99x") << "70,0" << 99 << true;
        QTest::newRow("humidity below 0") << QByteArray("21.0 -5") << "21,0" << 0 << true;
        QTest::newRow("empty read") << QByteArray() << "" << 50 << true;
    }

    void frames()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QString, temperatureText);
        QFETCH(int, humidity);
        QFETCH(bool, reading);

        SamplerFixture f;
        f.link.takeFrame("20.0 50");
        f.readings.clear();
        f.clock.instant = QDateTime(QDate(2024, 3, 5), QTime(8, 15, 42));
        f.link.takeFrame(frame);
        QCOMPARE(f.sampler.temperatureText(), temperatureText);
        QCOMPARE(f.sampler.humidity(), humidity);
        if (reading) {
            QCOMPARE(f.readings.size(), 1);
            const Sample &taken = f.readings.first();
            QCOMPARE(taken.time, f.clock.instant);
            QCOMPARE(taken.temperatureText, temperatureText);
            QCOMPARE(taken.humidity, humidity);
            QCOMPARE(taken.temperature, parseCommaNumber(temperatureText));
        } else {
            QVERIFY(f.readings.isEmpty());
        }

        // The user's disconnect clears the reading.
        f.sampler.clearReading();
        QCOMPARE(f.sampler.temperatureText(), QStringLiteral("0,0"));
        QCOMPARE(f.sampler.humidity(), 0);
    }

    // A temperature text that is no number: the sample still goes out,
    // without a temperature, then the conversion error ends the tick, so a
    // wrap due on that tick waits for the next.
    void aSampleWithoutANumber()
    {
        SamplerFixture f;
        f.sampler.setWrapMinute(2);
        f.link.takeFrame("20.0 61");
        f.tickAt(QTime(8, 1, 0));
        f.link.takeFrame("n/a");
        f.tickAt(QTime(8, 2, 0));
        QCOMPARE(f.messages.takeAll(),
                 QStringList {"error: 'n/a' is not a valid floating point value."});
        QCOMPARE(f.samples.size(), 2);
        QCOMPARE(f.samples.at(1).temperatureText, QStringLiteral("n/a"));
        QCOMPARE(f.samples.at(1).temperature, std::nullopt);
        QCOMPARE(f.samples.at(1).humidity, 61);
        QCOMPARE(f.sampler.minuteCounter(), 2);
        QCOMPARE(f.sampler.lastHumiditySample(), 61);
        QVERIFY(f.wraps.isEmpty());

        f.tickAt(QTime(8, 2, 1));
        QCOMPARE(f.wraps, QList<int> {0});
        QCOMPARE(f.sampler.minuteCounter(), 0);
        QVERIFY(f.messages.shown.isEmpty());
    }

    // The counter wraps when it equals the temperature chart's span, on any
    // tick, sample or not; a span moved below the counter waits until the
    // counter comes round to it again.
    void theCounterWrapsAtTheSpan()
    {
        SamplerFixture f;
        f.sampler.setWrapMinute(60);
        for (int minute = 1; minute <= 59; ++minute)
            f.tickAt(QTime(10, minute, 0));
        QCOMPARE(f.sampler.minuteCounter(), 59);
        QVERIFY(f.wraps.isEmpty());
        f.tickAt(QTime(11, 0, 0)); // the 60th sample, then the wrap
        QCOMPARE(f.samples.size(), 60);
        QCOMPARE(f.wraps, QList<int> {0});
        f.tickAt(QTime(11, 1, 0));
        QCOMPARE(f.sampler.minuteCounter(), 1);

        f.sampler.setWrapMinute(1440);
        for (int minute = 2; minute <= 5; ++minute)
            f.tickAt(QTime(11, minute, 0));
        f.sampler.setWrapMinute(3); // below the counter: no wrap
        f.tickAt(QTime(11, 6, 0));
        QCOMPARE(f.sampler.minuteCounter(), 6);
        f.sampler.setWrapMinute(6); // at the counter: the next tick wraps
        f.tickAt(QTime(11, 6, 5));
        QCOMPARE(f.wraps.size(), 2);
        QCOMPARE(f.sampler.minuteCounter(), 0);
    }

    void ticksAimAtTheMiddleOfTheSecond()
    {
        // Whatever the phase a tick finds the PC clock at, the next one is aimed
        // half a second past its boundary, so timer jitter and clock adjustments
        // never make a second seen twice or skipped. The fake clock gives the
        // phase, so a loaded machine can't change what this sees.
        const struct
        {
            int phase;
            int next;
        } cases[] = {{900, 600}, {100, 1400}, {500, 1000}, {999, 501}, {0, 1500}};
        SamplerFixture f;
        int ticks = 0;
        QObject context;
        QObject::connect(f.sampler.tickTimer(), &QTimer::timeout, &context, [&] { ++ticks; });
        f.sampler.start();
        QCOMPARE(f.sampler.tickTimer()->interval(), 1000);
        for (const auto &c : cases) {
            f.clock.instant.setTime(QTime(14, 0, 0, c.phase));
            const int before = ticks;
            QTRY_VERIFY_WITH_TIMEOUT(ticks > before, 5000);
            QCOMPARE(f.sampler.tickTimer()->interval(), c.next);
        }
    }

    // Each attempt of the link starts the tick; nothing else of the link stops it.
    void theTickStartsWithTheFirstAttempt()
    {
        SamplerFixture f;
        QVERIFY(!f.sampler.isTicking());
        f.link.setHost(QString()); // fails at once: the tick runs all the same
        f.link.open();
        QVERIFY(f.sampler.isTicking());
        QTRY_COMPARE(f.link.failureCount(), 5);
        QVERIFY(f.sampler.isTicking());
    }

    void aTickPostedBeforeTheStopDoesNothing()
    {
        SamplerFixture f;
        f.clock.instant.setTime(QTime(10, 7, 0, 500));
        // The user's disconnect is handled in the same pass as the timer's
        // firing, after the tick was posted; that tick would take a sample.
        QObject context;
        QObject::connect(f.sampler.tickTimer(), &QTimer::timeout, &context,
                         [&] { f.sampler.stop(); });
        f.sampler.start();
        QTRY_VERIFY_WITH_TIMEOUT(!f.sampler.isTicking(), 5000);
        QTest::qWait(200);
        QVERIFY(f.timeTexts.isEmpty());
        QCOMPARE(f.sampler.minuteCounter(), 0);
    }

    void ticksGoOnWhileABoxIsOpen_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("junk from the module") << QByteArray("n/a");
        QTest::newRow("empty read") << QByteArray();
    }

    void ticksGoOnWhileABoxIsOpen()
    {
        // A message box runs its own event loop until the user closes it; the
        // station's ticks go on inside it, but a sample that keeps failing
        // must not open one box inside the other.
        class ModalMessages final : public Messages
        {
        public:
            explicit ModalMessages(std::function<bool()> closeWhen)
                : m_closeWhen(std::move(closeWhen))
            {
            }
            void error(const QString &text) override { open(text); }
            void message(const QString &text) override { open(text); }
            void information(const QString &text) override { open(text); }
            void open(const QString &text)
            {
                shown << text;
                ++depth;
                deepest = std::max(deepest, depth);
                if (!QTest::qWaitFor(m_closeWhen, 20000))
                    qWarning("the box was left open");
                --depth;
            }
            QStringList shown;
            int depth = 0;
            int deepest = 0;

        private:
            std::function<bool()> m_closeWhen;
        };

        QFETCH(QByteArray, frame);
        FakeClock clock;
        StationSampler *station = nullptr;
        // The user leaves the first box open for three more failing samples.
        ModalMessages modal([&] { return station->minuteCounter() >= 4; });
        StationLink link(modal);
        StationSampler sampler(link, clock, TimeFormat(), modal);
        station = &sampler;
        link.takeFrame(frame);
        // Every tick a sample that fails; half past the second keeps the ticks a second apart.
        clock.instant.setTime(QTime(9, 5, 0, 500));
        int samples = 0;
        QObject::connect(&sampler, &StationSampler::sampleTaken, &sampler, [&] { ++samples; });
        sampler.start();
        QTRY_VERIFY_WITH_TIMEOUT(sampler.minuteCounter() >= 4, 20000);
        const QString text = QStringLiteral("'%1' is not a valid floating point value.")
                                 .arg(QString::fromLatin1(frame));
        QCOMPARE(modal.shown, QStringList {text});
        QCOMPARE(modal.deepest, 1);
        QCOMPARE(samples, sampler.minuteCounter());

        // Once it is closed, the next failure is shown again.
        QTRY_VERIFY_WITH_TIMEOUT(modal.shown.size() >= 2, 20000);
        QCOMPARE(modal.shown.at(1), text);
        QCOMPARE(modal.deepest, 1);
    }

    // Station 1 retries a module that resets each connection, a second
    // between attempts; meanwhile the event loop runs, and station 2 ticks on
    // through every second and takes its sample at second 00.
    void aRetryingStationLeavesTheOtherTicking()
    {
        SamplerFixture one;
        SamplerFixture two;
        one.link.setFailurePause(StationLink::FailurePause);
        FakeClockModule module1(moduleAddress(40));
        FakeClockModule module2(moduleAddress(41));
        two.connectTo(module2);
        module2.send("21.5 40");
        QTRY_COMPARE(two.sampler.humidity(), 40);
        QVERIFY(module1.listen());
        module1.setOnAccept(FakeClockModule::OnAccept::Reset);
        one.link.setHost(module1.address().toString());

        // Both PC clocks run from 10:06:57.5 with the real one.
        const QDateTime start(QDate(2024, 3, 5), QTime(10, 6, 57, 500));
        QElapsedTimer elapsed;
        qint64 lastBeat = 0;
        qint64 longestGap = 0;
        int failuresAtSample = -1;
        QTimer heartbeat;
        QObject::connect(&heartbeat, &QTimer::timeout, &heartbeat, [&] {
            const QDateTime now = start.addMSecs(elapsed.elapsed());
            one.clock.instant = now;
            two.clock.instant = now;
            longestGap = std::max(longestGap, elapsed.elapsed() - lastBeat);
            lastBeat = elapsed.elapsed();
        });
        QObject::connect(&two.sampler, &StationSampler::sampleTaken, &two.sampler, [&] {
            if (failuresAtSample < 0)
                failuresAtSample = one.link.failureCount();
        });
        elapsed.start();
        heartbeat.start(10ms);
        two.clock.instant = start;
        two.sampler.start();
        one.link.open();
        QTRY_COMPARE_WITH_TIMEOUT(one.link.failureCount(), 5, 15000);
        heartbeat.stop();

        QVERIFY2(longestGap < 500, qPrintable(QString::number(longestGap)));
        QVERIFY2(failuresAtSample >= 0 && failuresAtSample < 5,
                 qPrintable(QString::number(failuresAtSample)));
        QCOMPARE(two.samples.size(), 1);
        QCOMPARE(two.samples.first().time.time().toString("hh:mm:ss"), QStringLiteral("10:07:00"));
        QCOMPARE(two.samples.first().temperatureText, QStringLiteral("21,5"));
        // Every second seen once, none skipped.
        for (int i = 1; i < two.timeTexts.size(); ++i) {
            const QTime before = QTime::fromString(two.timeTexts.at(i - 1), "hh:mm:ss");
            const QTime after = QTime::fromString(two.timeTexts.at(i), "hh:mm:ss");
            QCOMPARE(before.secsTo(after), 1);
        }
        QCOMPARE(two.link.state(), StationLink::State::Connected);
    }
};

QTEST_MAIN(TestStationSampler)
#include "tst_stationsampler.moc"
