/*
 * Draws a needle meter whose position is the QProgressBar value, limited into the settings' range.
 * The constructor repairs the settings so the range, tick count and long-tick spacing cannot lead
 * to a division by zero. Each paint lays out the pivot and radius again from the widget size
 * through dial(). paintFace draws the black face, zone bands, coloured ticks, value labels and
 * caption, and paintEvent then adds the needle and hub. After the first real move, the face is
 * kept in a pixmap.
 */
#include "sampling/dialmeter.h"

#include "base/hinttext.h"
#include "widgets/balloonhints.h"
#include "widgets/formfonts.h"
#include "widgets/formstyle.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace FormStyle;

namespace {

constexpr double NeedleWidth = 2.0;
constexpr int LabelSteps = 10;
constexpr double Margin = 4.0;
constexpr double CaptionGap = 8.0;
// Share of the tick radius the needle reaches.
constexpr double NeedleLength = 0.97;

// A fixed pixel size keeps the labels the same number of pixels on every screen. dial() measures
// with this same font, so the layout and the painted labels agree.
QFont faceFont()
{
    QFont font(arialFamily());
    font.setPixelSize(21);
    return font;
}

// Degrees run clockwise from straight up. The y term is negated because widget y grows downwards,
// so 0 gives a point straight above the centre and 90 one to its right.
QPointF onCircle(const QPointF &centre, double radius, double degrees)
{
    const double radians = degrees * std::numbers::pi / 180.0;
    return centre + QPointF(radius * std::sin(radians), -radius * std::cos(radians));
}

// This gives up to six significant digits without trailing zeros: 50 gives "50" and 2.5 gives
// "2.5".
QString labelText(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

// With 100 ticks, ticks 1–40 are green, 41–65 yellow and 66–100 red.
DialMeterSettings DialMeterSettings::temperature()
{
    DialMeterSettings settings;
    settings.caption = QStringLiteral("Temperature °C");
    settings.hint = QStringLiteral("Temperature measurement | in Celisius");
    settings.minimum = 0;
    settings.maximum = 50;
    settings.ticks = 100;
    settings.longTickLength = 5;
    settings.shortTickLength = 5;
    settings.longTickEvery = 10;
    settings.zones
        = {DialMeterZone {40, Green}, DialMeterZone {25, Yellow}, DialMeterZone {35, Red}};
    return settings;
}

// With 61 ticks the integer shares come to 21 and 15, so ticks 1–21 are yellow, 22–36 green and
// 37–61 yellow.
DialMeterSettings DialMeterSettings::humidity()
{
    DialMeterSettings settings;
    settings.caption = QStringLiteral("Realtive Humidity %");
    settings.hint = QStringLiteral("Relative Humidity in percent");
    settings.minimum = 0;
    settings.maximum = 100;
    settings.ticks = 61;
    settings.longTickLength = 8;
    settings.shortTickLength = 5;
    settings.longTickEvery = 5;
    settings.zones
        = {DialMeterZone {35, Yellow}, DialMeterZone {25, Green}, DialMeterZone {40, Yellow}};
    return settings;
}

DialMeter::DialMeter(const DialMeterSettings &settings, QWidget *parent)
    : QProgressBar(parent)
    , m_settings(settings)
{
    // A reversed range collapses to the minimum alone. At least one tick, and a long-tick spacing
    // of at least 1, keep the modulo in isLongTick and the loops in paintFace defined.
    m_settings.maximum = std::max(m_settings.maximum, m_settings.minimum);
    m_settings.ticks = std::max(m_settings.ticks, 1);
    m_settings.longTickEvery = std::max(m_settings.longTickEvery, 1);

    // "%v" makes the accessible value the position itself, not a percentage.
    setFormat(QStringLiteral("%v"));
    setTextVisible(false);
    setRange(m_settings.minimum, m_settings.maximum);
    setValue(m_settings.minimum);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // paintFace fills the whole rectangle in black, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // A "title|text" hint is shown split in its balloon and read out joined,
    // never with the bar.
    BalloonHints::setHint(this, m_settings.hint);
    // The caption names the meter; only when there is no caption does the hint stand in.
    setAccessibleName(m_settings.caption.isEmpty() ? HintText::split(m_settings.hint).spoken()
                                                   : m_settings.caption);
}

void DialMeter::setPosition(int value)
{
    // The comparison comes after limiting, so 70 on a 0..50 meter already at 50 changes nothing.
    const int position = limited(value);
    if (position == this->value())
        return;
    // From the first move on, paintEvent keeps the face in a pixmap.
    m_keepFace = true;
    // When updates are already off, toggling them here would switch them back on before the caller
    // does.
    if (!updatesEnabled()) {
        setValue(position);
        return;
    }
    // QProgressBar::setValue repaints at once, and only when it thinks its
    // own bar moved far enough; switching updates off around it leaves one
    // ordinary update for the new needle.
    setUpdatesEnabled(false);
    setValue(position);
    setUpdatesEnabled(true);
}

int DialMeter::position() const
{
    return value();
}

double DialMeter::needleAngle(int position) const
{
    const int span = m_settings.maximum - m_settings.minimum;
    // An empty range pins the needle at the low end instead of dividing by zero.
    if (span == 0)
        return -Sweep / 2;
    // Position 25 on 0..50 gives -50 + 100·25/50 = 0, which is straight up.
    return -Sweep / 2 + Sweep * double(limited(position) - m_settings.minimum) / span;
}

int DialMeter::zoneOfTick(int tick) const
{
    // These are integer shares of the tick count. The third zone takes every tick after the first
    // two, so rounding losses land there.
    const int first = m_settings.ticks * m_settings.zones[0].percent / 100;
    const int second = m_settings.ticks * m_settings.zones[1].percent / 100;
    if (tick <= first)
        return 0;
    if (tick <= first + second)
        return 1;
    return 2;
}

bool DialMeter::isLongTick(int tick) const
{
    // Every longTickEvery-th tick is long, counting from tick 1: with 10, these are ticks 1, 11,
    // 21 and so on.
    return (tick - 1) % m_settings.longTickEvery == 0;
}

double DialMeter::tickAngle(int tick) const
{
    // A single tick sits at the low end. Otherwise the ticks span the whole sweep; for example,
    // tick 2 of 100 is at -50 + 100/99 ≈ -48.99.
    if (m_settings.ticks < 2)
        return -Sweep / 2;
    return -Sweep / 2 + Sweep * double(tick - 1) / (m_settings.ticks - 1);
}

QLineF DialMeter::needleLine() const
{
    return needleLine(dial());
}

QLineF DialMeter::needleLine(const Dial &d) const
{
    return {d.pivot, onCircle(d.pivot, d.radius * NeedleLength, needleAngle(position()))};
}

QSize DialMeter::sizeHint() const
{
    return {524, 312};
}

QSize DialMeter::minimumSizeHint() const
{
    return {160, 100};
}

DialMeter::Dial DialMeter::dial() const
{
    // The caption runs along the bottom with the pivot just above it, so the
    // needle never crosses the caption; the scale and its labels must fit
    // above the pivot and to either side.
    const QFontMetricsF metrics(faceFont());
    const double labelHeight = metrics.height();
    // This is half the width of the label text for the larger magnitude of the two ends.
    const double labelHalfWidth
        = metrics.horizontalAdvance(
              labelText(std::max(std::abs(m_settings.minimum), std::abs(m_settings.maximum))))
        / 2;
    const double gap = 4.0;
    const double sine = std::sin(Sweep / 2 * std::numbers::pi / 180.0);

    Dial d;
    d.pivot = QPointF(width() / 2.0, height() - Margin - labelHeight - CaptionGap);
    const double byHeight = d.pivot.y() - Margin - labelHeight - gap;
    // The outermost labels sit at ±Sweep/2 at radius + gap + labelHeight/2, as paintFace places
    // them. Their horizontal reach, plus half a label and the margin, must fit in half the width.
    const double byWidth = (width() / 2.0 - Margin - labelHalfWidth) / sine - gap - labelHeight / 2;
    // Whichever limit is tighter wins, but never below 10 pixels, so a cramped widget still gets a
    // small dial.
    d.radius = std::max(10.0, std::min(byHeight, byWidth));
    return d;
}

int DialMeter::limited(int value) const
{
    return std::clamp(value, m_settings.minimum, m_settings.maximum);
}

void DialMeter::paintEvent(QPaintEvent *)
{
    const Dial d = dial();
    QPainter painter(this);
    if (m_keepFace) {
        // The device painted on, which for a render() may not be the screen.
        const qreal ratio = painter.paintEngine()->paintDevice()->devicePixelRatioF();
        const QSize pixels = size() * ratio;
        // A new pixmap is made only when the size or pixel ratio changed; otherwise the cached
        // face is copied as it is.
        if (m_face.size() != pixels || m_face.devicePixelRatio() != ratio) {
            m_face = QPixmap(pixels);
            m_face.setDevicePixelRatio(ratio);
            QPainter facePainter(&m_face);
            paintFace(facePainter, d);
        }
        painter.drawPixmap(0, 0, m_face);
    } else {
        paintFace(painter, d);
    }

    // The needle, then a hub over its foot.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Silver, NeedleWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(needleLine(d));
    // The hub grows with the dial but stays at least 4 pixels wide.
    const double hub = std::max(4.0, d.radius * 0.035);
    painter.setPen(QPen(Silver, 1));
    painter.setBrush(Silver.darker(220));
    painter.drawEllipse(d.pivot, hub, hub);
}

void DialMeter::paintFace(QPainter &painter, const Dial &d) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(rect(), Black);
    painter.setPen(QPen(Silver.darker(250), 1));
    // The half-pixel inset puts the 1-pixel border on whole pixels inside the widget.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));

    const int longest = std::max(m_settings.longTickLength, m_settings.shortTickLength);

    // Zone bands just inside the ticks, then the ticks in their zone colours.
    const double bandRadius = d.radius - longest - 3;
    // Bands sit 3 pixels inside the longest tick's inner end. A dial too small for them drops
    // them.
    if (bandRadius > 0) {
        const QRectF bandRect(d.pivot.x() - bandRadius, d.pivot.y() - bandRadius, 2 * bandRadius,
                              2 * bandRadius);
        // Each run of consecutive ticks in the same zone becomes one arc. zoneOfTick never
        // decreases as the tick number rises, so there are at most three arcs.
        for (int firstTick = 1; firstTick <= m_settings.ticks;) {
            const int zone = zoneOfTick(firstTick);
            int lastTick = firstTick;
            while (lastTick < m_settings.ticks && zoneOfTick(lastTick + 1) == zone)
                ++lastTick;
            // drawArc counts from 3 o'clock, anticlockwise, in 1/16 degree.
            const double from = 90.0 - tickAngle(firstTick);
            const double to = 90.0 - tickAngle(lastTick);
            painter.setPen(
                QPen(m_settings.zones[std::size_t(zone)].colour, 3, Qt::SolidLine, Qt::FlatCap));
            painter.drawArc(bandRect, int(std::lround(from * 16)),
                            int(std::lround((to - from) * 16)));
            firstTick = lastTick + 1;
        }
    }

    // Long ticks are twice as wide, so with equal lengths, as in temperature(), width alone tells
    // them apart.
    for (int tick = 1; tick <= m_settings.ticks; ++tick) {
        const bool isLong = isLongTick(tick);
        const double length = isLong ? m_settings.longTickLength : m_settings.shortTickLength;
        const double angle = tickAngle(tick);
        painter.setPen(QPen(m_settings.zones[std::size_t(zoneOfTick(tick))].colour,
                            isLong ? 2.0 : 1.0, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(onCircle(d.pivot, d.radius, angle),
                         onCircle(d.pivot, d.radius - length, angle));
    }

    // Labels at every tenth of the range, from the minimum.
    const QFont font = faceFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(Silver);
    // Labels are centred just outside the tick ends, 4 pixels plus half a text height away.
    const double labelRadius = d.radius + 4.0 + metrics.height() / 2;
    const double span = m_settings.maximum - m_settings.minimum;
    for (int step = 0; step <= LabelSteps; ++step) {
        // For 0..50 this gives 0, 5, ..., 50 at -50, -40, ..., +50 degrees, whatever the tick
        // count.
        const double value = m_settings.minimum + span * step / LabelSteps;
        const double angle = -Sweep / 2 + Sweep * step / LabelSteps;
        const QString text = labelText(value);
        const QPointF centre = onCircle(d.pivot, labelRadius, angle);
        const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
        painter.drawText(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size),
                         Qt::AlignCenter, text);
    }

    // The caption along the bottom, under the pivot.
    painter.drawText(QRectF(0, height() - Margin - metrics.height(), width(), metrics.height()),
                     Qt::AlignCenter, m_settings.caption);
}
