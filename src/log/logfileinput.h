#pragma once

#include "base/tellarinerror.h"

#include <QtGlobal>

class QFile;
class QIODevice;
class QString;

// What the log file and journal readers share in opening and reading a file.

// "Cannot open file "<name>". <reason>", as both readers raise it.
TellarinError cannotOpenFile(const QString &fileName, const QString &reason);

// Opens the file for reading, or raises cannotOpenFile() with the system's
// reason (a folder or an empty name is no file to open).
void openForReading(QFile &file);

// How many bytes to read at a time: no more than what is left of a device
// that knows its size, so a short file costs no large buffer, and at most
// `most`.
qsizetype chunkBytesFor(const QIODevice &device, qsizetype most);
