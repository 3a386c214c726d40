#pragma once

#include "widgets/shownchildrenaccessible.h"

class StationChart;

// What a screen reader gets for a chart: a chart named by its title, whose
// children are the controls placed on it (its clear button and zoom bar).
// Qt presents a chart view as a scroll area, whose children are only its
// viewport and scroll bars, so the controls on it could not be reached.
class StationChartAccessible : public ShownChildrenAccessible
{
public:
    explicit StationChartAccessible(StationChart *chart);

    // For QAccessible::installFactory.
    static QAccessibleInterface *create(const QString &className, QObject *object);

protected:
    // The viewport only paints the chart; the chart itself stands for it.
    bool presents(const QWidget *child) const override;
};
