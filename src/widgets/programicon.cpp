#include "widgets/programicon.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

QPixmap clockFace(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(side / 2.0, side / 2.0);
    painter.scale(side / 200.0, side / 200.0);
    painter.setPen(QPen(QColor(10, 40, 120), 8));
    painter.setBrush(QColor(30, 90, 200));
    painter.drawEllipse(QPointF(0, 0), 92, 92);
    painter.setPen(QPen(Qt::white, 12, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(0, 0), QPointF(0, -50));
    painter.drawLine(QPointF(0, 0), QPointF(45, 25));
    painter.setPen(QPen(QColor(220, 20, 20), 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(0, 15), QPointF(-40, -65));
    return pixmap;
}

} // namespace

QIcon programIcon()
{
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(clockFace(side));
    return icon;
}

QPixmap programLogo(const QSize &size)
{
    const qreal ratio = 2.0;
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = size.height();
    painter.drawPixmap(QRect(0, 0, side, side), clockFace(side * 2));
    QFont font(QStringLiteral("Tahoma"));
    font.setBold(true);
    const QRect textArea(side + 4, 0, size.width() - side - 4, side);
    // Whatever font stands in for Tahoma, the name must fit beside the face.
    for (int pixels = side / 2; pixels > 6; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(QStringLiteral("Tellarin")) <= textArea.width())
            break;
    }
    painter.setFont(font);
    painter.setPen(QColor(30, 90, 200));
    painter.drawText(textArea, Qt::AlignVCenter,
                     QStringLiteral("Tellarin"));
    return pixmap;
}
