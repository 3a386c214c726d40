#pragma once

#include <QIcon>
#include <QPixmap>

// A blue clock face with white hands and a red second hand, drawn at every
// size asked for so it stays sharp on any display.
QIcon programIcon();

// The logo at the right end of the toolbar strip.
QPixmap programLogo(const QSize &size);
