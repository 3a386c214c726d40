#include "serialsetupdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QVBoxLayout>

namespace {

QComboBox *addList(QFormLayout *form, const QString &name, const QString &label,
                   const QStringList &choices, const QString &current)
{
    auto *list = new QComboBox;
    list->setObjectName(name);
    list->addItems(choices);
    list->setCurrentIndex(choices.indexOf(current)); // -1: nothing selected
    list->setAccessibleName(label);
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
    names.sort();
    return names;
}

void SerialSetupDialog::applyTo(SerialSettings &settings) const
{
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
    if (m_flowControl->currentIndex() >= 0)
        settings.setFlowControl(m_flowControl->currentText());
}
