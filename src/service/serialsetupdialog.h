#pragma once

#include "settings/serialsettings.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;

// The serial port's set-up dialog "Setup": six lists, each opened on the
// current setting. OK hands back all six together, Cancel none.
class SerialSetupDialog : public QDialog
{
    Q_OBJECT

public:
    // ports: the names the "Port" list offers, in their order. A current port
    // not among them leaves the list with nothing selected.
    SerialSetupDialog(const SerialSettings &current, const QStringList &ports,
                      QWidget *parent = nullptr);

    // The serial ports present on this machine, as the port takes their
    // names (ttyUSB0, ttyS0), sorted by name.
    static QStringList availablePorts();
    // Sorted by name as people read port names: numbers by their value, so
    // ttyS2 comes before ttyS10.
    static QStringList inPortOrder(QStringList names);

    // Gives settings the six chosen values; the custom rate and flow-control
    // switches a "Custom" choice leaves as they are. An unselected port is
    // the empty name.
    void applyTo(SerialSettings &settings) const;

    QComboBox *portList() const { return m_port; }
    QComboBox *baudRateList() const { return m_baudRate; }
    QComboBox *dataBitsList() const { return m_dataBits; }
    QComboBox *stopBitsList() const { return m_stopBits; }
    QComboBox *parityList() const { return m_parity; }
    QComboBox *flowControlList() const { return m_flowControl; }
    QDialogButtonBox *buttons() const { return m_buttons; }

private:
    QComboBox *m_port = nullptr;
    QComboBox *m_baudRate = nullptr;
    QComboBox *m_dataBits = nullptr;
    QComboBox *m_stopBits = nullptr;
    QComboBox *m_parity = nullptr;
    QComboBox *m_flowControl = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};
