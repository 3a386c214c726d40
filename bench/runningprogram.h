#pragma once

#include "app/appservices.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/qtfiledialogs.h"
#include "app/qtprinterdialog.h"
#include "base/pcclock.h"
#include "base/timeformat.h"
#include "settings/settingsstore.h"

#include <QString>

// The whole program as a user starts it, main window shown: the system clock,
// the locale's time format and Qt's own file and printer dialogs, without a
// journal. The settings hive and the message boxes are the caller's, so that
// each benchmark decides whether a box may open and what the program finds
// at start.
class RunningProgram
{
public:
    RunningProgram(const QString &hivePath, Messages &messages)
        : m_settings(hivePath, messages)
        , m_services {m_settings,    messages,       m_clock, TimeFormat::fromLocale(),
                      m_fileDialogs, m_printerDialog}
    {
        m_fileDialogs.setParent(&m_program.mainWindow());
        m_printerDialog.setParent(&m_program.mainWindow());
        m_program.show();
    }

    Program &program() { return m_program; }
    MainWindow &mainWindow() const { return m_program.mainWindow(); }

private:
    SettingsStore m_settings;
    SystemClock m_clock;
    QtFileDialogs m_fileDialogs;
    QtPrinterDialog m_printerDialog;
    AppServices m_services;
    Program m_program {m_services};
};
