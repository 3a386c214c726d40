#include "sampling/zoombar.h"

#include "widgets/formstyle.h"

#include <QCursor>
#include <QEvent>
#include <QLabel>

using namespace FormStyle;

namespace {

// Where the tip sits relative to the pointer: beside it, clear of the cursor.
const QPoint TipOffset(14, -8);

} // namespace

ZoomBar::ZoomBar(QWidget *parent)
    : QScrollBar(Qt::Horizontal, parent)
{
    setRange(Minimum, Maximum);
    setSingleStep(1);
    setPageStep(60);
    setValue(Minimum);

    // A child with the ToolTip flag is a window of its own, owned by the bar.
    m_tip = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
    m_tip->setAutoFillBackground(true);
    QPalette tipPalette = m_tip->palette();
    tipPalette.setColor(QPalette::Window, Yellow);
    tipPalette.setColor(QPalette::WindowText, Black);
    m_tip->setPalette(tipPalette);
    m_tip->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_tip->setLineWidth(1);
    m_tip->setMargin(1);
    m_tip->hide();

    connect(this, &QAbstractSlider::sliderPressed, this, [this] { showTip(sliderPosition()); });
    connect(this, &QAbstractSlider::sliderMoved, this, &ZoomBar::showTip);
    connect(this, &QAbstractSlider::sliderReleased, this, &ZoomBar::hideTip);
}

QString ZoomBar::tipText(int position)
{
    return QLatin1Char(' ') + QString::number(position);
}

bool ZoomBar::event(QEvent *event)
{
    // The bar has no caption or label: its hint is what a screen reader should
    // call it, unless someone named it on purpose.
    if (event->type() == QEvent::ToolTipChange) {
        const QString name = accessibleName();
        if (name.isEmpty() || name == m_nameFromHint) {
            m_nameFromHint = toolTip();
            setAccessibleName(m_nameFromHint);
        }
    }
    return QScrollBar::event(event);
}

void ZoomBar::hideEvent(QHideEvent *event)
{
    hideTip();
    QScrollBar::hideEvent(event);
}

void ZoomBar::showTip(int position)
{
    m_tip->setText(tipText(position));
    m_tip->adjustSize();
    m_tip->move(QCursor::pos(screen()) + TipOffset);
    m_tip->show();
    m_tip->raise();
}

void ZoomBar::hideTip()
{
    m_tip->hide();
}
