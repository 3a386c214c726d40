#pragma once

#include "comport.h"

#include <QObject>
#include <QTimer>

#include <chrono>

class Messages;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

// The serial group of station 1's network panel: the Wi-Fi name and pass
// phrase a module on the serial port is given, the port's set-up dialog,
// and the port itself with the timer that closes it after the module talks.
class ProvisioningPanel : public QObject
{
    Q_OBJECT

public:
    static constexpr auto PortCloseDelay = std::chrono::milliseconds(100);

    // The device ID every frame carries between the marks.
    static inline const QString DeviceId = QStringLiteral("Orvane");

    // Builds the group at the top of networkPanel.
    ProvisioningPanel(QWidget *networkPanel, Messages &messages, QObject *parent = nullptr);

    // "Serial setup": the set-up dialog, modal; OK changes the settings the
    // next open applies.
    void showSerialSetup();
    // "Save settings": open, the frame twice, close; closed after a failed
    // write too.
    void saveNetworkSettings();
    void holdPortAfterReceiving();
    void closePort();

    ComPort &comPort() { return m_comPort; }
    QGroupBox *group() const { return m_group; }
    QLineEdit *ssidField() const { return m_ssidField; }
    QLineEdit *passPhraseField() const { return m_passPhraseField; }
    QPushButton *setupButton() const { return m_setupButton; }
    QPushButton *saveButton() const { return m_saveButton; }
    QTimer *portCloseTimer() { return &m_portCloseTimer; }

private:
    QString frame() const;

    Messages &m_messages;
    ComPort m_comPort;
    QTimer m_portCloseTimer;
    QGroupBox *m_group = nullptr;
    QLineEdit *m_ssidField = nullptr;
    QLineEdit *m_passPhraseField = nullptr;
    QPushButton *m_setupButton = nullptr;
    QPushButton *m_saveButton = nullptr;
};
