#pragma once

#include <QIcon>
#include <QPixmap>

// The program's own drawings, compiled in as SVG. Each is read once, when it
// is first drawn, and drawn at whatever size a window asks for, so it stays
// sharp at any display scale.

// A blue clock face with white hands and a red second hand: the main window,
// both log windows and the desktop entry.
QIcon programIcon();

// One of the pictures by its file name without ".svg", e.g. "save" or "wifi".
// A null icon for a name that does not exist.
QIcon picture(const QString &name);

// The logo at the right end of the toolbar strip.
QPixmap programLogo(const QSize &size);
