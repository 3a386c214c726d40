#pragma once

class QPrinter;

// The system's printer dialog: lets the user choose and set up the printer
// that receives a printout. A test answers with a printer that writes a PDF.
class PrinterDialog
{
public:
    virtual ~PrinterDialog() = default;
    // Returns false when the user cancels.
    virtual bool choosePrinter(QPrinter &printer) = 0;
};
