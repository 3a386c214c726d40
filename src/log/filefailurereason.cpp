#include "log/filefailurereason.h"

#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>

QString fileFailureReason(const QString &fileName, const QFileDevice &file)
{
    if (fileName.isEmpty())
        return qt_error_string(ENOENT);
    const QFileInfo info(fileName);
    if (info.isDir())
        return qt_error_string(EISDIR);
    if (file.error() == QFileDevice::NoError || file.errorString().isEmpty())
        return qt_error_string(EIO);
    return file.errorString();
}
