#pragma once

#include <QString>

// Where the program keeps its own files, and how it writes them.

// The folder an XDG base directory variable names, or the fallback below
// the home folder when the variable is unset, empty or not an absolute path
// (as the XDG rules ask): for example XDG_CONFIG_HOME, else ~/.config.
QString xdgFolder(const char *variable, const QString &fallbackUnderHome);

// write() until all is written or it fails, going on after a signal. Gives 0,
// or the errno of the failure; a write that puts nothing (the disk filled up
// in mid-write) counts as no space.
int writeAll(int fd, const char *data, qsizetype size);
