#pragma once

#include <QStringList>

// Makes the fonts the windows are laid out for available to the program: a
// Tahoma with the same metrics (Debian's fonts-wine keeps one outside the
// system font folders) and, through fontconfig's own aliases, an Arial
// (fonts-liberation2). Where neither is installed, the nearest sans-serif
// family the system has stands in, so captions still show, only less snugly.
// A Tahoma found in the folders is added even where the system has one of
// its own: both carry the same metrics. Safe to call more than once; returns
// the families it added.
QStringList installFormFonts(const QStringList &searchFolders = {
                                 QStringLiteral("/usr/share/wine/fonts"),
                                 QStringLiteral("/usr/local/share/wine/fonts"),
                             });

// The family to ask for an Arial by: Arial where installed, else its metric
// twin Liberation Sans where that is, which is what fontconfig's aliases
// would pick. Asked for by name, the twin is found in the font list at
// once; asked for as Arial, it is found only after fontconfig has sorted
// the whole list. Reads the list the first time.
QString arialFamily();
