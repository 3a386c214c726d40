#pragma once

#include <QTabWidget>

class StationTabBar;

// The station tabs, with a tab strip that draws its own captions.
class PageControl : public QTabWidget
{
    Q_OBJECT

public:
    explicit PageControl(QWidget *parent = nullptr);

    StationTabBar *stationTabBar() const { return m_tabBar; }

private:
    StationTabBar *m_tabBar = nullptr;
};
