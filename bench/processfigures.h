#pragma once

#include <QByteArray>
#include <QFile>

#include <ctime>

// What the benchmarks share: the size of a year of minute samples and the
// process's own figures, its memory from /proc and its processor time.

inline constexpr int MinutesInAYear = 365 * 24 * 60;

// A value of /proc/self/status in kB, such as VmRSS or VmHWM (peak resident size).
inline long statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Processor time the process has used so far, user and system, all its
// threads, in seconds.
inline double processCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Processor time the calling thread has used so far, in seconds: what a
// piece of work costs, whatever other threads do meanwhile.
inline double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Lets VmHWM start again from the current resident size.
inline bool resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}
