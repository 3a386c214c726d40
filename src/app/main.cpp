/*
 * Puts the shared services (settings store, message sink, clock, time format, file and printer
 * dialogs, journal folder) into one AppServices bundle, gives it to Program, then shows the window
 * and runs the Qt event loop until it ends.
 */
#include "app/appservices.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/qtfiledialogs.h"
#include "app/qtmessages.h"
#include "app/qtprinterdialog.h"
#include "app/signalcloser.h"
#include "base/pcclock.h"
#include "base/timeformat.h"
#include "log/journalpaths.h"
#include "settings/settingsstore.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tellarin"));
    // Lets the desktop match the running window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tellarin.Tellarin"));

    // These are declared before Program, so they are destroyed after it and stay valid for its
    // whole life.
    QtMessages messages;
    SettingsStore settings(SettingsStore::defaultHivePath(), messages);
    SystemClock clock;
    QtFileDialogs fileDialogs;
    QtPrinterDialog printerDialog;
    AppServices services {settings,
                          messages,
                          clock,
                          TimeFormat::fromLocale(),
                          fileDialogs,
                          printerDialog,
                          defaultJournalFolder()};

    Program program(services);
    SignalCloser closer(&program.mainWindow(), [&messages] { messages.writeToStandardError(); });
    // The dialogs can only be parented here, once Program has built the main window.
    fileDialogs.setParent(&program.mainWindow());
    printerDialog.setParent(&program.mainWindow());
    program.show();
    return QApplication::exec();
}
