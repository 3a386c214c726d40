#include "pagecontrol.h"

#include "stationtabbar.h"

PageControl::PageControl(QWidget *parent)
    : QTabWidget(parent)
    , m_tabBar(new StationTabBar(this))
{
    setTabBar(m_tabBar);
    // Both captions change colour when the selection moves.
    connect(this, &QTabWidget::currentChanged, m_tabBar, qOverload<>(&QWidget::update));
}
