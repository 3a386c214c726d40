#pragma once

#include <QString>

// Makes an existing file read-only for this process, as a user meets a file
// they may not write. An ordinary user loses the write permission. Root,
// whom permissions do not stop, sees the file through a read-only bind
// mount instead, made in a mount namespace of the calling thread's own so
// that nothing outside the test sees it; the mount goes with this object.
class ReadOnlyFile
{
public:
    explicit ReadOnlyFile(const QString &path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;

    // Why the file could not be made read-only; empty when it is.
    QString failure() const { return m_failure; }

private:
    QString m_path;
    bool m_mounted = false;
    QString m_failure;
};
