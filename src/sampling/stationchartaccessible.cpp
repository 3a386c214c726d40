#include "sampling/stationchartaccessible.h"

#include "sampling/stationchart.h"

StationChartAccessible::StationChartAccessible(StationChart *chart)
    : QAccessibleWidget(chart, QAccessible::Chart)
{
}

QWidgetList StationChartAccessible::controls() const
{
    const auto *chart = static_cast<const StationChart *>(widget());
    QWidgetList found;
    for (QObject *object : chart->children()) {
        auto *control = qobject_cast<QWidget *>(object);
        if (control && !control->isWindow() && !control->isHidden()
            && control != chart->viewport())
            found << control;
    }
    return found;
}

int StationChartAccessible::childCount() const
{
    return int(controls().size());
}

QAccessibleInterface *StationChartAccessible::child(int index) const
{
    const QWidgetList list = controls();
    if (index < 0 || index >= list.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(list.at(index));
}

int StationChartAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    return int(controls().indexOf(qobject_cast<QWidget *>(child->object())));
}

QAccessibleInterface *StationChartAccessible::create(const QString &className, QObject *object)
{
    if (className == QLatin1String(StationChart::staticMetaObject.className())) {
        if (auto *chart = qobject_cast<StationChart *>(object))
            return new StationChartAccessible(chart);
    }
    return nullptr;
}
