#include "sampling/stationchartaccessible.h"

#include "sampling/stationchart.h"

StationChartAccessible::StationChartAccessible(StationChart *chart)
    : ShownChildrenAccessible(chart, QAccessible::Chart)
{
}

bool StationChartAccessible::presents(const QWidget *child) const
{
    return child != static_cast<const StationChart *>(widget())->viewport();
}

QAccessibleInterface *StationChartAccessible::create(const QString &className, QObject *object)
{
    if (className == QLatin1String(StationChart::staticMetaObject.className())) {
        if (auto *chart = qobject_cast<StationChart *>(object))
            return new StationChartAccessible(chart);
    }
    return nullptr;
}
