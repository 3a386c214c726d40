#pragma once

#include <QByteArray>
#include <QFile>

// What the log benchmarks share: the size of a year of minute samples and
// the process's own memory figures from /proc.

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

// Lets VmHWM start again from the current resident size.
inline bool resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}
