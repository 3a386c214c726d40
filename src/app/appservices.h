#pragma once

#include "base/timeformat.h"

class FileDialogs;
class Messages;
class Pause;
class PcClock;
class PrinterDialog;
class SettingsStore;

// What the windows need from the world outside them. Production passes the
// real store, the message boxes, the system clock and a blocking pause;
// tests pass their own.
struct AppServices
{
    SettingsStore &settings;
    Messages &messages;
    PcClock &clock;
    Pause &pause;
    TimeFormat timeFormat;
    FileDialogs &fileDialogs;
    PrinterDialog &printerDialog;
};
