#pragma once

#include <QString>

class LogGrid;
class QIODevice;

// Writes a log table as a log file: UTF-16 little-endian text after the
// byte-order mark, every line ended by CR LF. The lines are the size
// ("columns,rows"), one "cw column,width" per column, then one
// "column,row,text" per non-empty cell, row by row from the header row.
// Commas and quotes in a text stay as they are; a text holding a line break
// has CR, LF and NUL replaced by 09, 08 and 01 so that it stays one line.
class LogFileWriter
{
public:
    // The file is replaced whole or not at all: the lines go to a temporary
    // file beside it, which takes its place once everything is written.
    // Raises "Cannot create file "<name>". <reason>" and leaves any
    // existing file untouched when that fails.
    static void save(const LogGrid &grid, const QString &fileName);
    // The same lines written to an open device at its current position;
    // errors call it `name`. What was written before a failure stays there.
    static void write(const LogGrid &grid, QIODevice &device, const QString &name);
};
