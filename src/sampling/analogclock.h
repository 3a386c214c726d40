#pragma once

#include <QTime>
#include <QTimer>
#include <QWidget>

class PcClock;

// A clock face with hour, minute and second hands showing the PC's time of
// day. It runs on its own from construction: about once a second it reads
// the clock and repaints when the shown second changed.
class AnalogClock : public QWidget
{
    Q_OBJECT

public:
    explicit AnalogClock(const PcClock &clock, QWidget *parent = nullptr);

    // The time the hands show, to the second.
    QTime shownTime() const { return m_shownTime; }

    // Reads the clock now; the timer calls this, tests may too.
    void readClock();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void scheduleNextRead();

    const PcClock *m_clock = nullptr;
    QTimer m_timer;
    QTime m_shownTime;
};
