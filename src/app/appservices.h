#pragma once

#include "base/timeformat.h"

#include <QString>

class FileDialogs;
class Messages;
class PcClock;
class PrinterDialog;
class SettingsStore;

// What the windows need from the world outside them. Production passes the
// real store, the message boxes and the system clock; tests pass their own.
struct AppServices
{
    SettingsStore &settings;
    Messages &messages;
    PcClock &clock;
    TimeFormat timeFormat;
    FileDialogs &fileDialogs;
    PrinterDialog &printerDialog;
    // Where each station's samples are journaled; empty keeps no journal.
    QString journalFolder {};
};
