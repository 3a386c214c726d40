/*
 * Words why a log file or device failed, with the system's errno text where Qt would give none or
 * word it differently.
 */
#include "log/filefailurereason.h"

#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>

QString fileFailureReason(const QString &fileName, const QFileDevice &file)
{
    if (fileName.isEmpty())
        return qt_error_string(ENOENT);
    const QFileInfo info(fileName);
    // A folder given as the log file gets EISDIR, before any device error is looked at.
    if (info.isDir())
        return qt_error_string(EISDIR);
    return deviceFailureReason(file);
}

QString deviceFailureReason(const QIODevice &device)
{
    // A file that failed without saying why gets the system's word for it.
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    if ((file && file->error() == QFileDevice::NoError) || device.errorString().isEmpty())
        return qt_error_string(EIO);
    return device.errorString();
}
