#include "log/logprintactions.h"

#include "base/errordisplay.h"
#include "base/pcclock.h"
#include "log/logprinter.h"
#include "log/logwindow.h"
#include "log/printerdialog.h"
#include "log/printsettingsdialog.h"

#include <QPrinter>
#include <QProgressDialog>

#include <chrono>

namespace {

// A progress dialog shows only for a printout that takes longer than this.
constexpr auto ProgressDelay = std::chrono::milliseconds(500);

} // namespace

LogPrintActions::LogPrintActions(PrinterDialog &printerDialog, Messages &messages, PcClock &clock,
                                 QWidget *window)
    : QObject(window)
    , m_printerDialog(printerDialog)
    , m_messages(messages)
    , m_clock(clock)
    , m_window(window)
{
}

LogPrintActions::~LogPrintActions() = default;

PrintSettingsDialog *LogPrintActions::settingsDialog()
{
    if (!m_settingsDialog)
        m_settingsDialog = std::make_unique<PrintSettingsDialog>(m_messages, m_window);
    return m_settingsDialog.get();
}

void LogPrintActions::print(LogWindow &window)
{
    // Made at the first print, not with the window: a printer loads the
    // platform's print system, which would weigh on every start-up.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!m_printerDialog.choosePrinter(*m_printer))
        return;
    m_bound = &window;

    runAction(m_messages, [&] {
        LogPrinter printer(*window.grid(), window.printSettings(), m_clock.now());
        // Application-modal, so that nothing can clear or reload the table
        // while it prints; ticks still add their rows at its end.
        QProgressDialog progress(QStringLiteral("Printing the log table..."),
                                 QStringLiteral("Cancel"), 0, 1, m_window);
        progress.setWindowTitle(QStringLiteral("Print log file"));
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setMinimumDuration(int(ProgressDelay.count()));
        progress.setAutoReset(false);
        progress.setAutoClose(false);
        printer.print(*m_printer, [&](int done, int pages) {
            progress.setMaximum(pages);
            progress.setValue(done);
            progress.setLabelText(QStringLiteral("Printing page %1 of %2...")
                                      .arg(std::min(done + 1, pages))
                                      .arg(pages));
            return !progress.wasCanceled();
        });
    });
}

void LogPrintActions::editSettings(LogWindow *unboundWindow)
{
    LogWindow *window = m_bound ? m_bound : unboundWindow;
    if (!window)
        return;
    settingsDialog()->edit(window->printSettings());
}
