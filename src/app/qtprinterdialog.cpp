/*
 * Shows Qt's print dialog on the given printer and reports acceptance.
 */
#include "app/qtprinterdialog.h"

#include <QPrintDialog>

bool QtPrinterDialog::choosePrinter(QPrinter &printer)
{
    QPrintDialog dialog(&printer, m_parent);
    return dialog.exec() == QDialog::Accepted;
}
