/*
 * Gives a station chart's accessible interface a description: the chart's last point, or the hint
 * from its settings while it has no points. It also builds that interface through the
 * accessibility factory, for chart objects only.
 */
#include "sampling/stationchartaccessible.h"

#include "sampling/stationchart.h"

StationChartAccessible::StationChartAccessible(StationChart *chart)
    : ShownChildrenAccessible(chart, QAccessible::Graphic)
{
}

QString StationChartAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Description) {
        const auto *chart = static_cast<const StationChart *>(widget());
        const QString last = chart->lastPointText();
        return last.isEmpty() ? chart->settings().hint : last;
    }
    return ShownChildrenAccessible::text(kind);
}

QAccessibleInterface *StationChartAccessible::create(const QString &className, QObject *object)
{
    // The class name must match exactly and the cast must succeed; any other object gets nullptr,
    // so other factories can answer for it.
    if (className == QLatin1String(StationChart::staticMetaObject.className())) {
        if (auto *chart = qobject_cast<StationChart *>(object))
            return new StationChartAccessible(chart);
    }
    return nullptr;
}
