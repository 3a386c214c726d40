#pragma once

#include <QObject>

#include <memory>

class LogWindow;
class Messages;
class PcClock;
class PrinterDialog;
class PrintSettingsDialog;
class QPrinter;
class QWidget;

// The toolbar's Print and Print settings. Print asks for a printer, binds
// the print-settings dialog to the table it prints and prints that table;
// Print settings edits the settings of the table the dialog is bound to.
class LogPrintActions : public QObject
{
    Q_OBJECT

public:
    LogPrintActions(PrinterDialog &printerDialog, Messages &messages, PcClock &clock,
                    QWidget *window);
    ~LogPrintActions() override;

    // A failure is shown by the default error display.
    void print(LogWindow &window);
    // Edits the bound table's settings; until the first Print that is the
    // table of unboundWindow.
    void editSettings(LogWindow *unboundWindow);

    LogWindow *boundWindow() const { return m_bound; }
    // Made when first asked for.
    PrintSettingsDialog *settingsDialog();

private:
    PrinterDialog &m_printerDialog;
    Messages &m_messages;
    PcClock &m_clock;
    QWidget *m_window = nullptr;
    // Made at the first print and kept between prints, so the printer
    // dialog shows the last choice.
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<PrintSettingsDialog> m_settingsDialog;
    LogWindow *m_bound = nullptr;
};
