#pragma once

#include <QAccessibleWidget>

class StationChart;

// What a screen reader gets for a chart: a chart named by its title, whose
// children are the controls placed on it (its clear button and zoom bar).
// Qt presents a chart view as a scroll area, whose children are only its
// viewport and scroll bars, so the controls on it could not be reached.
class StationChartAccessible : public QAccessibleWidget
{
public:
    explicit StationChartAccessible(StationChart *chart);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

    // For QAccessible::installFactory.
    static QAccessibleInterface *create(const QString &className, QObject *object);

private:
    // The controls on the chart that are not hidden; the viewport, which only
    // paints the chart, is left out.
    QWidgetList controls() const;
};
