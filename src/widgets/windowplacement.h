#pragma once

#include <QRect>
#include <QSize>

#include <algorithm>

// Where a window of the given outer size sits centred on the desktop; one
// taller or wider than the desktop keeps its title bar and left edge reachable.
inline QPoint centredTopLeft(const QSize &outer, const QRect &desktop)
{
    const QPoint topLeft(desktop.x() + (desktop.width() - outer.width()) / 2,
                         desktop.y() + (desktop.height() - outer.height()) / 2);
    return {std::max(topLeft.x(), desktop.x()), std::max(topLeft.y(), desktop.y())};
}
