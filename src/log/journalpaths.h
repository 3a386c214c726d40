#pragma once

#include <QString>

// Where the sample journal lives: $XDG_DATA_HOME/tellarin/journal, or
// ~/.local/share/tellarin/journal when XDG_DATA_HOME is unset, empty or not
// an absolute path.
QString defaultJournalFolder();

// One file per station and month of the samples' local date:
// clock1-2026-12.csv, clock2-2026-12.csv.
QString journalFileName(int station, int year, int month);
