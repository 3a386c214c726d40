/*
 * Fills the set-up dialog's six lists from the current serial settings and the given port names.
 * Choices go back into settings only when applyTo is called. availablePorts reads the machine's
 * ports and orders them with a comparison that takes runs of digits by their value.
 */
#include "serialsetupdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Runs of digits compare by their value, everything else character by
// character; equal values written differently ("S02", "S2") fall back to the
// plain order so the order stays total.
int numberAwareCompare(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        // For "ttyS2" against "ttyS10", the letters match, then the runs "2" and "10" meet here.
        // One digit against two gives -1, so ttyS2 comes first.
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype endA = i;
            while (endA < a.size() && a.at(endA).isDigit())
                ++endA;
            qsizetype endB = j;
            while (endB < b.size() && b.at(endB).isDigit())
                ++endB;
            // Leading zeros are skipped but the last digit is kept, so "000" compares as "0" and
            // never as an empty run.
            while (i < endA - 1 && a.at(i) == u'0')
                ++i;
            while (j < endB - 1 && b.at(j) == u'0')
                ++j;
            // With the zeros gone, more digits means a larger value. Runs of equal length compare
            // digit by digit, which for digits is their value order.
            if (endA - i != endB - j)
                return endA - i < endB - j ? -1 : 1;
            if (const int digits
                = QStringView(a).sliced(i, endA - i).compare(QStringView(b).sliced(j, endB - j));
                digits != 0)
                return digits;
            i = endA;
            j = endB;
            continue;
        }
        // Outside digit runs, the order is that of the UTF-16 code units, so it is case-sensitive.
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j) ? -1 : 1;
        ++i;
        ++j;
    }
    // One name ran out first, and the shorter one sorts before the other: COM before COM1.
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // This is reached only when the values and the other characters matched. "S02" against "S2"
    // gives '0' before '2', so S02 sorts first, and only identical names compare equal.
    return a.compare(b);
}

QComboBox *addList(QFormLayout *form, const QString &name, const QString &label,
                   const QStringList &choices, const QString &current)
{
    auto *list = new QComboBox;
    list->setObjectName(name);
    list->addItems(choices);
    // The choices must match the settings' texts exactly; any other spelling leaves the list
    // unselected.
    list->setCurrentIndex(choices.indexOf(current)); // -1: nothing selected
    list->setAccessibleName(label);
    // addRow gives the list to the form's group, which then owns it.
    form->addRow(label, list);
    return list;
}

} // namespace

SerialSetupDialog::SerialSetupDialog(const SerialSettings &current, const QStringList &ports,
                                     QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SetupDialog"));
    setWindowTitle(QStringLiteral("Setup"));

    auto *group = new QGroupBox(QStringLiteral(" Settings "), this);
    auto *form = new QFormLayout(group);
    m_port = addList(form, QStringLiteral("Port"), QStringLiteral("Port"), ports, current.port);
    m_baudRate = addList(form, QStringLiteral("BaudRate"), QStringLiteral("Baud rate"),
                         SerialSettings::baudRates(), current.baudRate);
    m_dataBits = addList(form, QStringLiteral("DataBits"), QStringLiteral("Data bits"),
                         {"5", "6", "7", "8"}, current.dataBits);
    m_stopBits = addList(form, QStringLiteral("StopBits"), QStringLiteral("Stop bits"),
                         {"1", "1.5", "2"}, current.stopBits);
    m_parity = addList(form, QStringLiteral("Parity"), QStringLiteral("Parity"),
                       {"None", "Odd", "Even", "Mark", "Space"}, current.parity);
    m_flowControl = addList(form, QStringLiteral("FlowControl"), QStringLiteral("Flow control"),
                            {"Hardware", "Software", "None", "Custom"}, current.flowControl());

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Enter in the dialog presses OK.
    m_buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(m_buttons);
}

QStringList SerialSetupDialog::availablePorts()
{
    QStringList names;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &port : ports)
        names << port.portName();
    return inPortOrder(names);
}

QStringList SerialSetupDialog::inPortOrder(QStringList names)
{
    // std::sort needs a strict weak order. The plain-text fallback in numberAwareCompare supplies
    // it for names whose numbers are equal but written differently.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return numberAwareCompare(a, b) < 0; });
    return names;
}

void SerialSetupDialog::applyTo(SerialSettings &settings) const
{
    // The port is taken without the index check the other lists get.
    settings.port = m_port->currentText();
    // The other lists always open on a choice; should one not, its setting stays.
    const auto take = [](const QComboBox *list, QString &setting) {
        if (list->currentIndex() >= 0)
            setting = list->currentText();
    };
    take(m_baudRate, settings.baudRate);
    take(m_dataBits, settings.dataBits);
    take(m_stopBits, settings.stopBits);
    take(m_parity, settings.parity);
    // Flow control goes through the setter rather than a field, so what a choice does to the
    // settings is up to the setter.
    if (m_flowControl->currentIndex() >= 0)
        settings.setFlowControl(m_flowControl->currentText());
}
