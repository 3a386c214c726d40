#include "widgets/titledpanel.h"

#include "widgets/formstyle.h"
#include "widgets/shownchildrenaccessible.h"
#include "widgets/shownchildrennotifier.h"

#include <QLabel>
#include <QPainter>

namespace {

constexpr double TitleRadius = 6;

} // namespace

TitledPanel::TitledPanel(const QString &title, int titleHeight, int titlePixels, QWidget *parent)
    : QFrame(parent)
    , m_titleHeight(titleHeight)
{
    // A screen reader meets the controls the panel shows, not its hidden ones.
    ShownChildrenAccessible::installFactory();
    new ShownChildrenNotifier(this);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, FormStyle::Silver);
    setPalette(palette);

    m_title = new QLabel(title, this);
    m_title->setFont(FormStyle::tahoma(titlePixels));
    m_title->setAlignment(Qt::AlignCenter);
    // White on the green bar the panel paints under it (see paintEvent).
    FormStyle::setColours(m_title, QPalette::WindowText, FormStyle::White);
    setAccessibleName(title);
}

QString TitledPanel::title() const
{
    return m_title->text();
}

void TitledPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    // The title's bar, rounded: painted here rather than by a style sheet on
    // the title, which would give the label a style of its own to polish and
    // consult at every paint.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(FormStyle::Green);
    painter.drawRoundedRect(QRectF(m_title->geometry()), TitleRadius, TitleRadius);
}

void TitledPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    m_title->setGeometry(2, 2, width() - 4, m_titleHeight);
}
