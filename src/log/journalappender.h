#pragma once

#include "base/sample.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <algorithm>
#include <deque>

#include <sys/types.h>

class Messages;

// Appends one station's minute samples to its journal, one file a month,
// as each is taken, so that a crash, a kill or a power cut loses at most the
// sample being written.
//
// A sample is one write() of a whole line, then fdatasync(). A file whose
// last line was torn (a power cut or a full disk in mid-write) keeps what
// it holds; a quote and a line end close it, so that it never reads as a
// sample, and the next sample starts on a line of its own. Files are made
// 0600, missing folders 0700.
//
// A sample that cannot be written waits in memory, in order, and is tried
// again with every later sample; the user is told once per cause until
// writing works again. At most a year of samples waits: past that the
// oldest go, and the user is told that too.
class JournalAppender
{
public:
    static constexpr qsizetype MaximumWaiting = 366 * 24 * 60;
    // A long wait is written back in pieces this large, each synced once.
    static constexpr qsizetype MaximumWriteBytes = 1024 * 1024;

    // station is 1 or 2 (clock1-..., clock2-...).
    JournalAppender(const QString &folder, int station, Messages &messages);
    // Tries the waiting samples one last time.
    ~JournalAppender();
    JournalAppender(const JournalAppender &) = delete;
    JournalAppender &operator=(const JournalAppender &) = delete;

    void append(const Sample &sample);

    // A year by default; a test need not take a year's samples to reach it.
    void setMaximumWaiting(qsizetype count) { m_maximumWaiting = std::max<qsizetype>(count, 1); }
    // Samples taken but not yet in a file.
    qsizetype waitingCount() const { return qsizetype(m_waiting.size()); }
    QString folder() const { return m_folder; }
    int station() const { return m_station; }

private:
    struct WaitingLine
    {
        int month = 0; // year * 12 + month - 1
        int size = 0;
    };

    // Writes what waits, oldest first; false when something stays waiting.
    bool writeWaiting();
    bool openFor(int month);
    // 0, or the errno of the folder that could not be made.
    int makeFolder(const QString &folder);
    void closeFile();
    void takeWritten(std::size_t lines, qsizetype bytes);
    void report(int error, const QString &path);
    QString pathFor(int month) const;

    QString m_folder;
    int m_station = 1;
    Messages &m_messages;
    qsizetype m_maximumWaiting = MaximumWaiting;

    int m_fd = -1;
    int m_openMonth = -1;
    QString m_openPath;
    QByteArray m_openPathEncoded;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_needsHeader = false;
    bool m_needsLineEnd = false;

    // The waiting lines' bytes, back to back from m_waitingStart.
    QByteArray m_waitingBytes;
    qsizetype m_waitingStart = 0;
    std::deque<WaitingLine> m_waiting;

    // Causes (errno values) told since writing last worked.
    QSet<int> m_reported;
    bool m_droppingReported = false;
    bool m_quiet = false;
};
