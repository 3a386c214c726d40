#include "widgets/titledpanel.h"

#include "widgets/formstyle.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

TitledPanel::TitledPanel(const QString &title, int titleHeight, int titlePixels, QWidget *parent)
    : QFrame(parent)
    , m_titleHeight(titleHeight)
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, FormStyle::Silver);
    setPalette(palette);

    m_title = new QLabel(title, this);
    m_title->setFont(FormStyle::tahoma(titlePixels));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(
        QStringLiteral("QLabel { color: white; background: green; border-radius: 6px; }"));
    setAccessibleName(title);
}

QString TitledPanel::title() const
{
    return m_title->text();
}

void TitledPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    m_title->setGeometry(2, 2, width() - 4, m_titleHeight);
}

QPixmap TitledPanel::wifiPicture(const QSize &size)
{
    QPixmap pixmap(size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF base(size.width() / 2.0, size.height() * 0.8);
    QPen pen(QColor(0, 90, 170), size.width() / 10.0, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    for (int arc = 1; arc <= 3; ++arc) {
        const qreal r = size.width() * 0.14 * arc;
        painter.drawArc(QRectF(base.x() - r, base.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
    }
    painter.setBrush(pen.color());
    painter.drawEllipse(base, size.width() / 16.0, size.width() / 16.0);
    return pixmap;
}
