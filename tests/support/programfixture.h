/*
 * Assembles the program's services from test doubles that the fixture owns, all rooted in one
 * temporary directory, and builds the Program only when start() is called. The members are
 * declared in the order they must be built: directory before settings, because hivePath() names a
 * file inside it; messages before settings, which takes them; services last, since it refers to
 * all the others. window() and station() dereference program, so they need start() first. Set
 * failurePause before start(), which hands it to the station links.
 */
#pragma once

#include "app/appservices.h"
#include "app/stationpage.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "base/timeformat.h"
#include "fakeclock.h"
#include "pdfprinterdialog.h"
#include "recordingmessages.h"
#include "scriptedfiledialogs.h"
#include "settings/settingsstore.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The whole program on a private hive, a still clock, failures waited out
// for no time at all, recorded message boxes and scripted file dialogs; its
// sample journal goes to journal/ beside the hive.
class ProgramFixture
{
public:
    // The default format shows a 24-hour time and a day/month/year date.
    explicit ProgramFixture(const TimeFormat &format
                            = TimeFormat(QStringLiteral("%H:%M:%S"), QStringLiteral("%d/%m/%Y")))
        : services {settings,
                    messages,
                    clock,
                    format,
                    fileDialogs,
                    printerDialog,
                    directory.filePath(QStringLiteral("journal"))}
    {
        // The PDF lands inside the temporary directory, so a test can read it back and it vanishes
        // with the fixture.
        printerDialog.outputFile = directory.filePath(QStringLiteral("printout.pdf"));
    }

    QString hivePath() const { return directory.filePath(QStringLiteral("registry.reg")); }

    Program &start()
    {
        // A second call builds a new Program before the old one is destroyed on reassignment.
        program = std::make_unique<Program>(services);
        // Both stations' links get the pause here, so a later change to failurePause does not
        // reach them.
        for (int number : {1, 2})
            station(number).link().setFailurePause(failurePause);
        return *program;
    }

    MainWindow &window() const { return program->mainWindow(); }
    StationPage &station(int number) const { return program->mainWindow().station(number); }

    QString read(const QString &name)
    {
        // Reads through the fixture's own store, the one the program's services share.
        return settings.ReadSetting(QStringLiteral("Orvane"), name);
    }

    QTemporaryDir directory;
    RecordingMessages messages;
    SettingsStore settings {hivePath(), messages};
    FakeClock clock;
    // Zero, so failed links retry at once unless a test sets a pause before start().
    std::chrono::milliseconds failurePause {0};
    ScriptedFileDialogs fileDialogs;
    PdfPrinterDialog printerDialog;
    AppServices services;
    std::unique_ptr<Program> program;
};
