#pragma once

#include "widgets/shownchildrenaccessible.h"

class StationChart;

// What a screen reader gets for a chart: a graphic named by its title whose
// description is its last point ("21,5 at minute 42"), or its hint while it
// has none; its children are the controls placed on it (its clear button and
// zoom bar).
class StationChartAccessible : public ShownChildrenAccessible
{
public:
    explicit StationChartAccessible(StationChart *chart);

    QString text(QAccessible::Text kind) const override;

    // For QAccessible::installFactory.
    static QAccessibleInterface *create(const QString &className, QObject *object);
};
