#include "base/ownfiles.h"

#include <QDir>

#include <cerrno>
#include <unistd.h>

QString xdgFolder(const char *variable, const QString &fallbackUnderHome)
{
    const QString folder = qEnvironmentVariable(variable);
    // Relative values are ignored too: XDG_CONFIG_HOME=conf gives the home folder plus "/" plus
    // the fallback.
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        return QDir::homePath() + QLatin1Char('/') + fallbackUnderHome;
    return folder;
}

int writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        // A short write moves data forward and loops. Example: with a size of 100 and 60 written,
        // the next call writes the remaining 40.
        const ssize_t written = ::write(fd, data, std::size_t(size));
        if (written < 0) {
            // After EINTR the same write is tried again; any other errno is returned at once, and
            // the bytes already written stay written.
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return ENOSPC;
        data += written;
        size -= written;
    }
    return 0;
}
