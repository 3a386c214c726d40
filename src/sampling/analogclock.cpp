/*
 * Draws a round clock face and keeps it in step with the PC clock through a single-shot timer that
 * each read re-arms for just after the next second. readClock drops the milliseconds, stores the
 * result in m_shownTime and asks for a repaint only when that second differs from the one shown.
 * paintEvent draws from m_shownTime alone, and the accessible interface reads the same value
 * through shownTime().
 */
#include "sampling/analogclock.h"

#include "widgets/formstyle.h"
#include "base/pcclock.h"
#include "sampling/analogclockaccessible.h"

#include <QAccessible>
#include <QPainter>

#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;
using namespace FormStyle;

namespace {

constexpr auto Second = 1000ms;
// Read a little after the second turns, so timer jitter never shows the
// previous second twice and then skips one.
constexpr auto PastTheSecond = 20ms;

void installAccessibleFactoryOnce()
{
    // A function-local static is initialised only once, however many clocks are built and from
    // whichever thread, so the factory is installed a single time.
    static const bool installed = [] {
        QAccessible::installFactory(&AnalogClockAccessible::create);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

AnalogClock::AnalogClock(const PcClock &clock, QWidget *parent)
    : QWidget(parent)
    , m_clock(&clock)
{
    installAccessibleFactoryOnce();
    setAccessibleName(QStringLiteral("Analog clock"));
    setToolTip(QStringLiteral("Analog clock"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    // The timer is single-shot and re-armed on each read, so every wait is measured from the clock
    // itself and timing errors do not add up.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &AnalogClock::readClock);
    // The first read sets the shown time and starts the cycle.
    readClock();
}

void AnalogClock::readClock()
{
    const QTime now = m_clock->now().time();
    // Dropping the milliseconds makes reads within one second compare equal, so they cause no
    // repaint.
    const QTime shown(now.hour(), now.minute(), now.second());
    if (shown != m_shownTime) {
        m_shownTime = shown;
        update();
    }
    scheduleNextRead();
}

void AnalogClock::scheduleNextRead()
{
    const QTime now = m_clock->now().time();
    // At 12:00:00.700 this waits 1000 - 700 + 20 = 320 ms and fires at 12:00:01.020. An invalid
    // time waits the full 1020 ms.
    const auto intoSecond = std::chrono::milliseconds(now.isValid() ? now.msec() : 0);
    m_timer.start(Second - intoSecond + PastTheSecond);
}

QSize AnalogClock::sizeHint() const
{
    return {250, 248};
}

void AnalogClock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // This leaves two pixels of margin. A widget too small for a face paints nothing.
    const double side = std::min(width(), height()) - 4.0;
    if (side <= 0)
        return;
    const double radius = side / 2;
    painter.translate(width() / 2.0, height() / 2.0);

    // Face in the button colour with a shaded rim.
    painter.setPen(QPen(palette().color(QPalette::Dark), 2));
    painter.setBrush(palette().color(QPalette::Button));
    painter.drawEllipse(QPointF(0, 0), radius - 1, radius - 1);

    // Minute dots, then the hour marks over them.
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Dark));
    for (int minute = 0; minute < 60; ++minute) {
        // Every fifth minute is left to the hour marks.
        if (minute % 5 == 0)
            continue;
        painter.save();
        painter.rotate(minute * 6.0);
        painter.drawEllipse(QPointF(0, -radius * 0.86), 1.2, 1.2);
        painter.restore();
    }
    const double markLength = std::max(6.0, radius * 0.14);
    painter.setPen(QPen(Green, 1));
    painter.setBrush(Lime);
    for (int hour = 0; hour < 12; ++hour) {
        painter.save();
        painter.rotate(hour * 30.0);
        painter.drawRect(QRectF(-2.5, -radius * 0.92, 5.0, markLength));
        painter.restore();
    }

    // Before the first valid read, the hands show 12:00.
    const QTime time = m_shownTime.isValid() ? m_shownTime : QTime(0, 0);
    // At 3:30:00 the hour hand is at (3 + 30/60)·30 = 105° and the minute hand at 180°. The second
    // hand moves in whole 6° steps.
    const double hourAngle = (time.hour() % 12 + time.minute() / 60.0) * 30.0;
    const double minuteAngle = (time.minute() + time.second() / 60.0) * 6.0;
    const double secondAngle = time.second() * 6.0;

    const auto drawHand
        = [&painter](double angle, double length, double tail, double width, const QColor &colour) {
              painter.save();
              painter.rotate(angle);
              painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
              // The hand runs from its tail behind the pivot out to its tip, in the rotated frame
              // whose origin is the centre.
              painter.drawLine(QPointF(0, tail), QPointF(0, -length));
              painter.restore();
          };
    drawHand(hourAngle, radius * 0.5, radius * 0.08, std::max(3.0, radius * 0.07), Navy);
    drawHand(minuteAngle, radius * 0.75, radius * 0.1, std::max(2.0, radius * 0.045), Navy);
    drawHand(secondAngle, radius * 0.84, radius * 0.16, 2.0, Maroon);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Navy);
    painter.drawEllipse(QPointF(0, 0), std::max(3.0, radius * 0.05), std::max(3.0, radius * 0.05));
    painter.setBrush(Maroon);
    painter.drawEllipse(QPointF(0, 0), 2.0, 2.0);
}
