#pragma once

#include "base/sample.h"
#include "base/timeformat.h"

#include <QObject>
#include <QTimer>

#include <chrono>

class Messages;
class PcClock;
class StationLink;
struct ReadingFrame;

// A station's one-second tick and what it takes from the module's readings.
// Each tick reads the PC clock once and tells the time text; at the top of
// the hour it sends the time to the module twice and then says so (the page
// runs the time-and-date action); at second 00 it takes the minute sample;
// and when the minute counter reaches the temperature chart's span both
// charts are emptied and counting starts again.
//
// The current reading is held as the fields and meters show it: the
// temperature text of every frame that carries a reading, and the humidity
// (limited to the meter's 0 to 100) only from frames whose two numbers read.
class StationSampler : public QObject
{
    Q_OBJECT

public:
    static constexpr auto TickInterval = std::chrono::milliseconds(1000);
    static inline const QString InitialTemperatureText = QStringLiteral("0,0");

    StationSampler(StationLink &link, PcClock &clock, const TimeFormat &format, Messages &messages,
                   QObject *parent = nullptr);

    // The tick starts with each attempt of the link (if it is not running)
    // and runs until the user disconnects.
    void start();
    void stop();
    bool isTicking() const { return m_tickTimer.isActive(); }
    QTimer *tickTimer() { return &m_tickTimer; }

    // One tick as the timer runs it, but raising the error of a minute
    // sample whose temperature text is no number, after the sample has gone
    // out without a temperature; the chart wrap is then left for the next tick.
    void tick();

    void takeFrame(const ReadingFrame &frame);
    // What the user's disconnect leaves: "0,0" and 0.
    void clearReading();
    QString temperatureText() const { return m_temperatureText; }
    int humidity() const { return m_humidity; }

    // Day, month and year - 2000 of the last tick (of start-up before the first).
    QString dateText() const { return m_dateText; }

    // The x value of the latest sample; 0 before the first and after each wrap.
    int minuteCounter() const { return m_minuteCounter; }
    int lastHumiditySample() const { return m_lastHumiditySample; }
    // The temperature chart's span: the minute counter that empties the charts.
    void setWrapMinute(double minute) { m_wrapMinute = minute; }

signals:
    void timeTextChanged(const QString &timeText);
    // The time has gone to the module twice; the time-and-date action is due.
    void topOfHour();
    // Every frame that carries a reading, at its arrival.
    void readingTaken(const Sample &reading);
    // The minute sample; the minute counter is already its x value.
    void sampleTaken(const Sample &sample);
    // Both charts are to be emptied.
    void chartsWrapped();

private:
    void onTimeout();
    // The tick from the event queue: an error is shown, one box at a time.
    void runPostedTick();
    Sample currentReading(const QDateTime &time) const;

    StationLink &m_link;
    PcClock &m_clock;
    TimeFormat m_format;
    Messages &m_messages;
    QTimer m_tickTimer;

    QString m_temperatureText = InitialTemperatureText;
    int m_humidity = 0;
    QString m_dateText;
    int m_minuteCounter = 0;
    int m_lastHumiditySample = 0;
    double m_wrapMinute = 60;
    bool m_tickErrorOpen = false;
};
