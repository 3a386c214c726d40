#pragma once

#include "log/loggrid.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <chrono>
#include <deque>
#include <vector>

class QIODevice;

// Reads a log file into a log table, by the same rules whatever the file
// holds. The text's byte-order mark picks UTF-8, UTF-16 LE or UTF-16 BE;
// without one it is Windows-1252. Lines end at CR LF, CR or LF. The first
// line, unless empty, sets the column and row counts; "cw" lines set column
// widths; every other line is "column,row,text" and is stored when it lies
// inside the table. Cells the file does not mention keep their texts.
//
// The file is read at most a mebibyte at a time, so memory stays small
// whatever its size. Pending events are handled every so often while reading, so ticks
// and frames go on during a long load and may write into the table.
class LogFileReader
{
public:
    // Longer lines are no log table's: such a file is refused.
    static constexpr qsizetype MaximumLineLength = 65536;
    static constexpr std::chrono::milliseconds DefaultEventInterval {50};

    explicit LogFileReader(LogGrid &grid);

    void setEventInterval(std::chrono::milliseconds interval) { m_eventInterval = interval; }

    // Raises "Cannot open file "<name>". <reason>" when the file cannot be
    // opened, "List index out of bounds (0)" for a file without lines, and
    // the table's own error for a size it cannot take; in each case before
    // the table changes. A read that fails, or a line longer than
    // MaximumLineLength, ends the load with an error; lines before it stay
    // loaded.
    void load(const QString &fileName);
    // The same from an open device, from its current position until it has
    // no more to give; errors call it `name`.
    void load(QIODevice &device, const QString &name);

private:
    void takeText(qsizetype end);
    void takeLine(QStringView line);
    void takeSizeLine(QStringView line);
    void takeWidthLine(QStringView line);
    void takeCellLine(QStringView line);
    void storePending();
    void handleEventsWhenDue();
    [[noreturn]] void refuseLongLine();

    QPointer<LogGrid> m_grid;
    std::chrono::milliseconds m_eventInterval = DefaultEventInterval;
    QString m_fileName;

    // Decoded text: the unfinished line of the last chunk, then the next chunk.
    QString m_text;
    qsizetype m_lineStart = 0;
    bool m_skipLineFeed = false;
    qint64 m_lines = 0;

    // Cells read but not yet stored; their texts point into m_text or
    // m_transformed, so they are stored before either changes.
    std::vector<LogGrid::CellWrite> m_pending;
    std::deque<QString> m_transformed;

    QElapsedTimer m_sinceEvents;
    int m_linesUntilClockCheck = 0;
};
