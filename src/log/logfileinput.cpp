/*
 * Helpers shared by the journal and log file readers: the error both raise, opening a file with
 * the system's reason on failure, and a read size limited by what a device has left.
 */
#include "log/logfileinput.h"

#include "log/filefailurereason.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// For a device that claims to hold nothing more but may (files under /proc
// have size 0).
constexpr qsizetype UnknownSizeChunkBytes = 4096;

} // namespace

TellarinError cannotOpenFile(const QString &fileName, const QString &reason)
{
    return TellarinError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason));
}

void openForReading(QFile &file)
{
    const QString fileName = file.fileName();
    if (fileName.isEmpty() || QFileInfo(fileName).isDir() || !file.open(QIODevice::ReadOnly))
        throw cannotOpenFile(fileName, fileFailureReason(fileName, file));
}

qsizetype chunkBytesFor(const QIODevice &device, qsizetype most)
{
    if (device.isSequential())
        return most;
    const qint64 left = device.size() - device.pos();
    // Nothing known left gives 4096 rather than zero, so the reader still tries; 300 bytes left
    // reads 300, five megabytes reads most.
    return left > 0 ? qsizetype(std::min<qint64>(left, most)) : UnknownSizeChunkBytes;
}
