#include "stationsampler.h"

#include "base/errordisplay.h"
#include "base/messages.h"
#include "base/pcclock.h"
#include "base/sampletexts.h"
#include "base/tellarinerror.h"
#include "commands/commands.h"
#include "link/readingframe.h"
#include "link/stationlink.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace {

// The humidity meter's range, which the sample takes its humidity from.
constexpr int HumidityMinimum = 0;
constexpr int HumidityMaximum = 100;

} // namespace

StationSampler::StationSampler(StationLink &link, PcClock &clock, const TimeFormat &format,
                               Messages &messages, QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_clock(clock)
    , m_format(format)
    , m_messages(messages)
    , m_dateText(::dateText(clock.now().date()))
{
    m_tickTimer.setParent(this);
    m_tickTimer.setInterval(TickInterval);
    m_tickTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_tickTimer, &QTimer::timeout, this, &StationSampler::onTimeout);
    connect(&link, &StationLink::frameReceived, this, &StationSampler::takeFrame);
    // The tick runs from the moment an attempt starts, before it can fail,
    // not from the moment the link is up.
    connect(&link, &StationLink::stateChanged, this, [this](StationLink::State state) {
        if (state == StationLink::State::Trying)
            start();
    });
}

void StationSampler::start()
{
    if (!m_tickTimer.isActive())
        m_tickTimer.start(TickInterval);
}

void StationSampler::stop()
{
    m_tickTimer.stop();
}

void StationSampler::onTimeout()
{
    // The tick runs from the event queue, not inside the timer's own event:
    // Qt never re-enters a timer whose event is still being handled, and a
    // message box opened by one tick must not hold back the next ones.
    QMetaObject::invokeMethod(this, &StationSampler::runPostedTick, Qt::QueuedConnection);
    // Keep the ticks half a second away from the PC clock's second boundary,
    // so timer jitter and clock adjustments never make a second seen twice or
    // skipped (a skipped second 00 would lose that minute's sample).
    const int phase = m_clock.now().time().msec();
    const int next = std::clamp(1000 + (500 - phase), 500, 1500);
    if (m_tickTimer.isActive() && m_tickTimer.interval() != next)
        m_tickTimer.setInterval(next);
}

void StationSampler::runPostedTick()
{
    // A disconnect handled in the same pass as the timer's firing stops the
    // timer after the tick was posted; that tick belongs to the stopped run.
    if (!m_tickTimer.isActive())
        return;
    try {
        tick();
    } catch (const TellarinError &error) {
        // Ticks go on inside the box; a sample that keeps failing would open
        // one box inside the other every minute. The skipped samples stay skipped.
        if (m_tickErrorOpen)
            return;
        const QScopedValueRollback open(m_tickErrorOpen, true);
        m_messages.error(errorDisplayText(error.message()));
    }
}

void StationSampler::tick()
{
    const QDateTime now = m_clock.now();
    m_dateText = ::dateText(now.date());
    // One text serves the time field, the tests below and the commands.
    const QString timeText = m_format.longTime(now.time());
    emit timeTextChanged(timeText);

    if (isTopOfHour(timeText)) {
        m_link.sendTwice(toWire(TimeSetCommand(timeText)));
        emit topOfHour();
    }

    if (isMinuteSample(timeText)) {
        ++m_minuteCounter;
        m_lastHumiditySample = m_humidity;
        const Sample sample = currentReading(now);
        emit sampleTaken(sample);
        if (!sample.temperature)
            toCommaNumber(sample.temperatureText); // raises the conversion error
    }

    if (double(m_minuteCounter) == m_wrapMinute) {
        m_minuteCounter = 0;
        emit chartsWrapped();
    }
}

void StationSampler::takeFrame(const ReadingFrame &frame)
{
    if (!frame.carriesReading)
        return;
    m_temperatureText = frame.temperatureText;
    if (frame.temperature && frame.humidity)
        m_humidity = std::clamp(*frame.humidity, HumidityMinimum, HumidityMaximum);
    emit readingTaken(currentReading(m_clock.now()));
}

void StationSampler::clearReading()
{
    m_temperatureText = InitialTemperatureText;
    m_humidity = 0;
}

Sample StationSampler::currentReading(const QDateTime &time) const
{
    return Sample {time, m_temperatureText, parseCommaNumber(m_temperatureText), m_humidity};
}
