#pragma once

#include "log/printerdialog.h"

class QWidget;

// Qt's printer dialog, modal over the main window.
class QtPrinterDialog final : public PrinterDialog
{
public:
    explicit QtPrinterDialog(QWidget *parent = nullptr)
        : m_parent(parent)
    {
    }

    void setParent(QWidget *parent) { m_parent = parent; }

    bool choosePrinter(QPrinter &printer) override;

private:
    QWidget *m_parent = nullptr;
};
