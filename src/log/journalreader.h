#pragma once

#include "base/timeformat.h"
#include "log/loggrid.h"

#include <QByteArrayView>
#include <QString>

#include <unordered_map>
#include <vector>

class JournalLine;
class QIODevice;

// Loads a sample journal into a log table, its samples as rows 1, 2, ... in
// the table's own row form: the date as the log shows it, the time in the
// long time format, the temperature with a comma as the live sample showed
// it, the humidity. The wall-clock time written in the line is shown, so an
// hour that a clock change runs twice shows twice. The table ends with one
// empty row after the samples; the station's next log row does not change.
//
// Lines that are not samples are skipped and counted: a last line without
// its line end (torn), a line no sample could be. Header lines are no part
// of the count, wherever they stand, so journals put end to end load whole.
class JournalReader
{
public:
    // Longer lines are no sample's; they are skipped without being kept.
    static constexpr qsizetype MaximumLineLength = 4096;

    struct Outcome
    {
        qint64 samples = 0;
        qint64 skippedLines = 0;
        // Samples past the table's last possible row.
        qint64 leftOut = 0;
    };

    JournalReader(LogGrid &grid, const TimeFormat &format);

    // Raises "Cannot open file "<name>". <reason>" when the file cannot be
    // opened or read; when it cannot be opened, before the table changes.
    Outcome load(const QString &fileName);
    // A device open for reading; name is the one errors show.
    Outcome load(QIODevice &device, const QString &name);

    // One box for the lot: how many lines were skipped and how many samples
    // did not fit. Empty when there is nothing to say.
    static QString summary(const Outcome &outcome, const QString &fileName);

private:
    void takeLine(QByteArrayView line);
    void storeBatch();
    const QString &dateText(const JournalLine &line);
    const QString &timeText(const JournalLine &line);

    LogGrid &m_grid;
    TimeFormat m_format;
    Outcome m_outcome;
    int m_lastRow = 0;

    // Texts made once: a year holds 365 dates and, at second 00, 1440 times.
    std::unordered_map<int, QString> m_dates;
    int m_lastDay = -1;
    const QString *m_lastDateText = nullptr;
    std::vector<QString> m_minuteTimes;
    std::unordered_map<int, QString> m_otherTimes;

    // Cells read but not yet stored. The temperature and humidity texts
    // live in m_batchText, stored before it could outgrow its capacity, so
    // the views stay good.
    std::vector<LogGrid::CellWrite> m_batch;
    std::size_t m_batchCount = 0;
    QString m_batchText;
};
