/*
 * Exposes an AnalogClock to accessibility with the Clock role, whose Value text is the shown time
 * as HH:mm:ss. create is the factory that hands this interface out.
 */
#include "sampling/analogclockaccessible.h"

#include "sampling/analogclock.h"

AnalogClockAccessible::AnalogClockAccessible(AnalogClock *clock)
    : QAccessibleWidget(clock, QAccessible::Clock)
{
}

QString AnalogClockAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Value)
        return static_cast<const AnalogClock *>(widget())->shownTime().toString(
            QStringLiteral("HH:mm:ss"));
    return QAccessibleWidget::text(kind);
}

QAccessibleInterface *AnalogClockAccessible::create(const QString &className, QObject *object)
{
    // Any other class gets null, so Qt falls back to its other factories.
    if (className == QLatin1String(AnalogClock::staticMetaObject.className())) {
        if (auto *clock = qobject_cast<AnalogClock *>(object))
            return new AnalogClockAccessible(clock);
    }
    return nullptr;
}
