/*
 * Sizes, places, fades and paints the balloon. showAt stores the hint, resizes to sizeHint, clamps
 * the position into the screen's available area, and starts the fade towards full opacity together
 * with the stay timer. The stay timer's timeout, or a call to fadeOut, runs the same animation
 * down to zero, and fadeFinished hides the window only after that outward fade. The animation
 * drives the opacity property, which paintEvent applies to everything it draws.
 */
#include "widgets/balloontip.h"

#include "widgets/formstyle.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScreen>

namespace {

constexpr int Tail = 10; // height of the tail above the box
constexpr int TailLeft = 14; // where the tail leaves the box, from its left edge
constexpr int Padding = 8;
constexpr int Gap = 2; // between title and text
constexpr int MaxTextWidth = 320;
constexpr qreal Roundness = 6;
const QColor Face(255, 255, 225);
const QColor Edge(118, 118, 118);

QFont titleFont()
{
    return FormStyle::tahoma(11, true);
}

QFont textFont()
{
    return FormStyle::tahoma(11);
}

QSize textSize(const QFont &font, const QString &text)
{
    // An empty part takes no height, so a hint without a title gets no title line and no gap.
    if (text.isEmpty())
        return {};
    return QFontMetrics(font)
        .boundingRect(QRect(0, 0, MaxTextWidth, 1000), Qt::TextWordWrap, text)
        .size();
}

} // namespace

BalloonTip::BalloonTip(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_fade(new QPropertyAnimation(this, "opacity", this))
{
    setObjectName(QStringLiteral("BalloonTip"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_fade->setDuration(int(FadeTime.count()));
    m_stay.setSingleShot(true);
    m_stay.setInterval(StayTime);
    connect(&m_stay, &QTimer::timeout, this, &BalloonTip::fadeOut);
    connect(m_fade, &QPropertyAnimation::finished, this, &BalloonTip::fadeFinished);
}

QSize BalloonTip::sizeHint() const
{
    const QSize title = textSize(titleFont(), m_hint.title);
    const QSize text = textSize(textFont(), m_hint.text);
    const int gap = !title.isEmpty() && !text.isEmpty() ? Gap : 0;
    // The tail spans 14 to 24 pixels from the left, so a width of at least 28 keeps it over the
    // box.
    const int width = std::max({title.width(), text.width(), 2 * TailLeft});
    // With a 100x14 title and a 200x28 text, this gives 200+16+1 = 217 by 10+14+2+28+16+1 = 71.
    return {width + 2 * Padding + 1, Tail + title.height() + gap + text.height() + 2 * Padding + 1};
}

QRect BalloonTip::titleRect() const
{
    return {Padding, Tail + Padding, width() - 2 * Padding,
            textSize(titleFont(), m_hint.title).height()};
}

QRect BalloonTip::textRect() const
{
    const QRect title = titleRect();
    // Without a title, the text starts where the title would have.
    const int top = title.height() > 0 ? title.bottom() + 1 + Gap : title.top();
    return {Padding, top, width() - 2 * Padding, height() - Padding - top};
}

void BalloonTip::showAt(const QPoint &globalPoint, const HintText &hint)
{
    m_hint = hint;
    m_fadingOut = false;
    resize(sizeHint());
    setAccessibleName(hint.title);
    setAccessibleDescription(hint.text);

    // The tail's tip is at (19, 0) within the widget, so subtracting it puts the tip on
    // globalPoint.
    QPoint topLeft = globalPoint - QPoint(TailLeft + Tail / 2, 0);
    // screenAt gives null for a point on no screen; the balloon is then placed without clamping.
    if (const QScreen *screen = QGuiApplication::screenAt(globalPoint)) {
        const QRect area = screen->availableGeometry();
        topLeft.setX(
            std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - width())));
        topLeft.setY(
            std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
    move(topLeft);
    update();

    m_fade->stop();
    // A balloon shown again while visible continues from its present opacity instead of flashing
    // back to zero, which also cancels a fade-out already under way.
    m_fade->setStartValue(isVisible() ? m_opacity : 0.0);
    m_fade->setEndValue(1.0);
    // Set before show() so the first paint already uses the start value.
    setOpacity(m_fade->startValue().toReal());
    show();
    m_fade->start();
    m_stay.start();
}

void BalloonTip::fadeOut()
{
    m_stay.stop();
    // A second call during a fade-out does not restart it, but the stay timer is stopped in every
    // case.
    if (!isVisible() || m_fadingOut)
        return;
    m_fadingOut = true;
    m_fade->stop();
    m_fade->setStartValue(m_opacity);
    m_fade->setEndValue(0.0);
    m_fade->start();
}

void BalloonTip::fadeFinished()
{
    // finished also fires after a fade-in, which must leave the balloon shown.
    if (m_fadingOut) {
        hide();
        m_fadingOut = false;
    }
}

void BalloonTip::setOpacity(qreal opacity)
{
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    update();
}

void BalloonTip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);

    // The box starts Tail pixels down, leaving the top strip to the tail; the half-pixel inset
    // puts the one-pixel edge on whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, Tail + 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(box, Roundness, Roundness);
    QPainterPath tail;
    // The tail's base lies one pixel inside the box, so the shapes overlap and united() makes a
    // single outline with no edge across the base.
    tail.moveTo(TailLeft, box.top() + 1);
    tail.lineTo(TailLeft + Tail / 2.0, 0.5);
    tail.lineTo(TailLeft + Tail, box.top() + 1);
    tail.closeSubpath();
    outline = outline.united(tail);

    painter.setPen(Edge);
    painter.setBrush(Face);
    painter.drawPath(outline);

    painter.setPen(FormStyle::Black);
    painter.setFont(titleFont());
    painter.drawText(titleRect(), Qt::TextWordWrap, m_hint.title);
    painter.setFont(textFont());
    painter.drawText(textRect(), Qt::TextWordWrap, m_hint.text);
}
