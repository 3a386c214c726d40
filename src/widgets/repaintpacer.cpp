/*
 * Holds the repaints of the added widgets to one per display frame. aboutToChange() compares the
 * time since the last painted change with frameInterval(); within the same frame it switches off
 * updates on the widgets and starts the single-shot m_frameEnd. frameOver() then switches them
 * back on and restarts the clock. holding() stays true from the first held change until the frame
 * is over.
 */
#include "widgets/repaintpacer.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace {

constexpr double FallbackRefreshRate = 60.0;

} // namespace

RepaintPacer::RepaintPacer(QObject *parent)
    : QObject(parent)
{
    m_frameEnd.setSingleShot(true);
    connect(&m_frameEnd, &QTimer::timeout, this, &RepaintPacer::frameOver);
}

void RepaintPacer::addWidget(QWidget *widget)
{
    m_widgets.append(widget);
}

std::chrono::milliseconds RepaintPacer::frameInterval() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    double rate = screen ? screen->refreshRate() : FallbackRefreshRate;
    // The negated test also catches a NaN rate, as well as zero or a negative one.
    if (!(rate >= 1.0))
        rate = FallbackRefreshRate;
    // At 60 Hz this gives llround(16.67) = 17 ms, at 144 Hz 7 ms, and it is never below 1 ms.
    return std::chrono::milliseconds(std::max<long long>(1, std::llround(1000.0 / rate)));
}

void RepaintPacer::aboutToChange()
{
    if (holding())
        return;
    const qint64 frame = frameInterval().count();
    if (!m_lastPaintedChange.isValid() || m_lastPaintedChange.elapsed() >= frame) {
        m_lastPaintedChange.start();
        return;
    }
    for (const QPointer<QWidget> &widget : std::as_const(m_widgets)) {
        // A widget whose updates were already off is left alone, so frameOver() never turns on one
        // that something else switched off.
        if (widget && widget->updatesEnabled()) {
            widget->setUpdatesEnabled(false);
            m_held.append(widget);
        }
    }
    // The timer waits only for what is left of the frame: with a 17 ms frame and a change 5 ms
    // after the last painted one, it fires in 12 ms.
    m_frameEnd.start(
        std::chrono::milliseconds(std::max<qint64>(1, frame - m_lastPaintedChange.elapsed())));
}

void RepaintPacer::frameOver()
{
    const QList<QPointer<QWidget>> held = std::exchange(m_held, {});
    // Switching updates back on repaints each widget once.
    for (const QPointer<QWidget> &widget : held) {
        if (widget)
            widget->setUpdatesEnabled(true);
    }
    m_lastPaintedChange.start();
}
