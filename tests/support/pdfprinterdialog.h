#pragma once

#include "log/printerdialog.h"

#include <QPrinter>
#include <QString>

// Answers the printer dialog with a printer that writes a PDF file (or with
// Cancel), and counts how often it was asked.
class PdfPrinterDialog final : public PrinterDialog
{
public:
    bool choosePrinter(QPrinter &printer) override
    {
        ++asked;
        if (cancel)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outputFile);
        printer.setPageSize(QPageSize(QPageSize::A4));
        // What a user could pick in the dialog; the print settings decide.
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    }

    QString outputFile;
    bool cancel = false;
    int asked = 0;
};
