/*
 * Paints a QPushButton as a rounded, gradient-filled face over a shadow of layered outlines, with
 * the caption and focus ring drawn on the face. Both size hints grow by ShadowOffset in each
 * direction to make room for the shadow, and a press moves the face towards it. Enter clicks a
 * button that is neither default nor autoDefault; every other key goes to QPushButton.
 */
#include "widgets/shadowbutton.h"

#include "widgets/formstyle.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

using FormStyle::White;

namespace {

constexpr double Roundness = 4.0;

} // namespace

ShadowButton::ShadowButton(const QString &caption, QWidget *parent)
    : QPushButton(caption, parent)
{
    // WA_Hover repaints the button as the mouse enters and leaves, so the lighter face chosen
    // through underMouse() comes and goes.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
}

void ShadowButton::setFaceColour(const QColor &colour)
{
    // Setting the same colour again returns without a repaint.
    if (colour == m_faceColour)
        return;
    m_faceColour = colour;
    update();
}

QSize ShadowButton::sizeHint() const
{
    return QPushButton::sizeHint() + QSize(ShadowOffset, ShadowOffset);
}

QSize ShadowButton::minimumSizeHint() const
{
    return QPushButton::minimumSizeHint() + QSize(ShadowOffset, ShadowOffset);
}

void ShadowButton::keyPressEvent(QKeyEvent *event)
{
    // Outside dialogs QPushButton ignores Enter; a focused button here acts
    // on it as on Space.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter with a modifier, and Enter on a default or autoDefault button, fall through to
    // QPushButton.
    if (enter && event->modifiers() == Qt::NoModifier && !autoDefault() && !isDefault()) {
        // An auto-repeated Enter is still accepted but does not click again, so holding the key
        // down clicks once.
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void ShadowButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const bool pressed = isDown() || isChecked();
    // The half-pixel inset puts the 1-pixel antialiased outline on pixel centres, so it is not
    // smeared over two rows.
    const QRectF whole = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The resting face leaves ShadowOffset pixels free at the right and bottom; pressed, it moves
    // ShadowOffset - 1 = 2 pixels, stopping one short of the shadow.
    const QRectF resting = whole.adjusted(0, 0, -ShadowOffset, -ShadowOffset);
    // Pressed, the face sinks towards its shadow.
    const QRectF face = pressed ? resting.translated(ShadowOffset - 1, ShadowOffset - 1) : resting;

    // A soft shadow: a few widening, fading outlines under the face.
    painter.setPen(Qt::NoPen);
    const QRectF shadow = resting.translated(ShadowOffset, ShadowOffset);
    // The outermost layer is drawn first: layer 3 grows 1.5 px on each side at alpha 28, then 42
    // and 56, and layer 0 at alpha 70. Pressed, all four are drawn at alpha 20.
    for (int layer = 3; layer >= 0; --layer) {
        painter.setBrush(QColor(0, 0, 0, pressed ? 20 : 28 + 14 * (3 - layer)));
        painter.drawRoundedRect(
            shadow.adjusted(-layer / 2.0, -layer / 2.0, layer / 2.0, layer / 2.0),
            Roundness + layer / 2.0, Roundness + layer / 2.0);
    }

    // A disabled button is a fixed gray, whatever its face colour.
    QColor base = isEnabled() ? m_faceColour : QColor(0x9a, 0x9a, 0x9a);
    if (isEnabled() && underMouse() && !pressed)
        base = base.lighter(112);
    QLinearGradient gradient(face.topLeft(), face.bottomLeft());
    // Lighter at the top and darker at the bottom; pressed, the two ends come closer, so the face
    // looks flatter.
    gradient.setColorAt(0, base.lighter(pressed ? 105 : 125));
    gradient.setColorAt(1, base.darker(pressed ? 115 : 105));
    painter.setBrush(gradient);
    painter.setPen(QPen(base.darker(150), 1));
    painter.drawRoundedRect(face, Roundness, Roundness);

    painter.setFont(font());
    painter.setPen(isEnabled() ? White : QColor(0xe6, 0xe6, 0xe6));
    // TextShowMnemonic hides the ampersand and underlines the letter after it.
    painter.drawText(face, Qt::AlignCenter | Qt::TextShowMnemonic, text());

    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(White, 1, Qt::DotLine));
        // The dotted focus ring sits 3 px inside the face.
        painter.drawRoundedRect(face.adjusted(3, 3, -3, -3), Roundness - 1, Roundness - 1);
    }
}
