#pragma once

#include "log/printsettings.h"

#include <QString>

// The print-settings file: an INI file whose section "PRINTSETTINGS" holds
// one table's print settings. Written and read only on the user's request.
class PrintSettingsFile
{
public:
    static inline const QString Section = QStringLiteral("PRINTSETTINGS");

    // "Print.ini" in the current working directory.
    static QString defaultPath();

    // Replaces the section, keeping whatever else the file holds. Raises
    // TellarinError when the file cannot be written.
    static void save(const PrintSettings &settings, const QString &path);
    // Raises TellarinError when the file is missing or unreadable, or when
    // its section lacks a setting or holds one that makes no sense.
    static PrintSettings load(const QString &path);
};
