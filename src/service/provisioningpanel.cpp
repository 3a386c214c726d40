/*
 * Builds the serial group on the network panel and drives the port behind it. The set-up dialog
 * writes its choices into the port's own settings. The save button opens the port, writes the
 * frame built from the two fields and closes it again. Characters arriving on the port open it and
 * start the timer that closes it after PortCloseDelay. The port work of both buttons and of the
 * receive handler runs inside runAction with the messages given at construction.
 */
#include "provisioningpanel.h"

#include "base/errordisplay.h"
#include "commands/commands.h"
#include "serialsetupdialog.h"
#include "widgets/balloonhints.h"
#include "widgets/formstyle.h"
#include "widgets/shadowbutton.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

using FormStyle::tahoma;

namespace {

// The caption goes at top and the field 21 pixels under it, ending 49 pixels down. This is why the
// constructor's next field starts 52 pixels lower, at 58 after 6.
QLineEdit *addLabelledField(QWidget *group, const QString &name, const QString &label,
                            const QString &hint, int top)
{
    auto *caption = new QLabel(label, group);
    caption->setFont(tahoma(16));
    FormStyle::setColours(caption, QPalette::WindowText, FormStyle::Maroon);
    caption->setGeometry(8, top, 177, 20);
    auto *field = new QLineEdit(group);
    field->setObjectName(name);
    field->setFont(tahoma(16));
    field->setGeometry(8, top + 21, 177, 28);
    // What the network needs decides the length, not an input limit.
    field->setMaxLength(std::numeric_limits<int>::max());
    caption->setBuddy(field);
    field->setAccessibleName(label);
    BalloonHints::setHint(field, hint);
    return field;
}

// Buttons are 34 high, so tops of 114 and 154 leave a gap of 6 pixels between them.
ShadowButton *addButton(QWidget *group, const QString &name, const QString &caption,
                        const QString &hint, int top)
{
    auto *button = new ShadowButton(caption, group);
    button->setObjectName(name);
    button->setFont(tahoma(16));
    button->setGeometry(8, top, 177, 34);
    BalloonHints::setHint(button, hint);
    return button;
}

} // namespace

ProvisioningPanel::ProvisioningPanel(QWidget *networkPanel, Messages &messages, QObject *parent)
    : QObject(parent)
    , m_messages(messages)
{
    // Members made children of the panel. Each member's destruction runs before the panel's
    // QObject part and takes it out of the child list, so neither is deleted twice.
    m_comPort.setParent(this);
    m_portCloseTimer.setParent(this);
    m_portCloseTimer.setObjectName(QStringLiteral("Timer5"));
    // The interval comes from the chrono constant, here 100 ms.
    m_portCloseTimer.setInterval(PortCloseDelay);

    // The group is a child of networkPanel, so that widget owns it and the fields on it, not this
    // object.
    m_group = new QGroupBox(networkPanel);
    m_group->setObjectName(QStringLiteral("Panel1"));
    m_group->setGeometry(13, 36, 193, 195);
    m_ssidField = addLabelledField(m_group, QStringLiteral("LabeledEdit1"), QStringLiteral("SSID"),
                                   QStringLiteral("Type SSID for your network"), 6);
    m_passPhraseField
        = addLabelledField(m_group, QStringLiteral("LabeledEdit2"), QStringLiteral("PASS PHRASE"),
                           QStringLiteral("Type passhrase for your network"), 58);
    m_setupButton
        = addButton(m_group, QStringLiteral("VrShadowButton3"), QStringLiteral("Serial setup"),
                    QStringLiteral("Set and save virtual |  port seting"), 114);
    m_saveButton
        = addButton(m_group, QStringLiteral("VrShadowButton4"), QStringLiteral("Save settings"),
                    QStringLiteral("Send custom data thrugh | usb to device"), 154);

    connect(m_setupButton, &QPushButton::clicked, this, &ProvisioningPanel::showSerialSetup);
    connect(m_saveButton, &QPushButton::clicked, this, &ProvisioningPanel::saveNetworkSettings);
    connect(&m_comPort, &ComPort::rxChar, this, &ProvisioningPanel::holdPortAfterReceiving);
    connect(&m_portCloseTimer, &QTimer::timeout, this, &ProvisioningPanel::closePort);
}

QString ProvisioningPanel::frame() const
{
    // The fields are read at each call, so every write carries what they hold at that moment.
    return ProvisioningFrame(m_ssidField->text(), DeviceId, m_passPhraseField->text());
}

void ProvisioningPanel::showSerialSetup()
{
    // The dialog starts from the current port settings and the machine's ports in port order.
    // open() makes it window modal without blocking here.
    auto *dialog = new SerialSetupDialog(m_comPort.settings(), SerialSetupDialog::availablePorts(),
                                         m_group->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this,
            [this, dialog] { dialog->applyTo(m_comPort.settings()); });
    dialog->open();
}

void ProvisioningPanel::saveNetworkSettings()
{
    runAction(m_messages, [this] {
        m_comPort.open();
        // Closed however the writes end. A port left open after a failed
        // write would hold on to a line that may be gone: the next save
        // would find it open and write there again, and no other program
        // could take the port meanwhile.
        const auto closePort = qScopeGuard([this] { m_comPort.close(); });
        // If the first write fails and leaves the lambda, the second is not tried; the guard
        // closes the port either way.
        m_comPort.writeText(frame());
        m_comPort.writeText(frame());
    });
}

// Runs for each rxChar. The port is opened if needed, and only a timer that is not running yet is
// started.
void ProvisioningPanel::holdPortAfterReceiving()
{
    runAction(m_messages, [this] {
        m_comPort.open();
        // Running already, it keeps its time: the port closes 100 ms after
        // the first characters, whatever follows them.
        if (!m_portCloseTimer.isActive())
            m_portCloseTimer.start();
    });
}

void ProvisioningPanel::closePort()
{
    // A QTimer repeats by default; without the stop it would fire every 100 ms and close the port
    // again and again.
    m_portCloseTimer.stop();
    m_comPort.close();
}
