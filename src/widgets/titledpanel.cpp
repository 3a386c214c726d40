#include "widgets/titledpanel.h"

#include "widgets/formstyle.h"
#include "widgets/shownchildrenaccessible.h"
#include "widgets/shownchildrennotifier.h"

#include <QLabel>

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
