#pragma once

#include <QAccessibleWidget>

class AnalogClock;

// What a screen reader gets for an analog clock: a clock named "Analog clock"
// whose value is the time it shows.
class AnalogClockAccessible : public QAccessibleWidget
{
public:
    explicit AnalogClockAccessible(AnalogClock *clock);

    QString text(QAccessible::Text kind) const override;

    // For QAccessible::installFactory.
    static QAccessibleInterface *create(const QString &className, QObject *object);
};
