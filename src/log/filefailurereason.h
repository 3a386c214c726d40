#pragma once

#include <QString>

class QFileDevice;
class QIODevice;

// The operating system's reason why a log file could not be opened, created
// or written, as the error messages show it after the file name. Qt words a
// few cases its own way; those get the system's wording here.
QString fileFailureReason(const QString &fileName, const QFileDevice &file);

// Why reading or writing an open device failed, worded the same way.
QString deviceFailureReason(const QIODevice &device);
