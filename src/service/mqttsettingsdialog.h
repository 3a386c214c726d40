#pragma once

#include "mqttsettings.h"

#include <QDialog>

class FileDialogs;
class MqttProbe;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "MQTT": where the readings are published. "Test connection" tries the
// settings as they stand in the dialog and says what the broker answered;
// OK takes them only when the broker's address can be read.
class MqttSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    MqttSettingsDialog(const MqttSettings &current, FileDialogs &fileDialogs,
                       QWidget *parent = nullptr);
    ~MqttSettingsDialog() override;

    MqttSettings settings() const;
    // The publisher's own state, for a look at what it is doing now.
    void setStatus(const QString &text);

    void testConnection();
    void accept() override;

    QLineEdit *brokerField() const { return m_broker; }
    QLineEdit *userField() const { return m_user; }
    QLineEdit *passwordField() const { return m_password; }
    QLineEdit *nodeField() const { return m_node; }
    QCheckBox *discoveryBox() const { return m_discovery; }
    QLineEdit *caFileField() const { return m_caFile; }
    QPushButton *testButton() const { return m_test; }
    QLabel *answerLabel() const { return m_answer; }
    QLabel *statusLabel() const { return m_status; }
    QDialogButtonBox *buttons() const { return m_buttons; }

private:
    void chooseCaFile();
    void showAnswer(const QString &text);

    FileDialogs &m_fileDialogs;
    MqttProbe *m_probe = nullptr;
    QLineEdit *m_broker = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_node = nullptr;
    QCheckBox *m_discovery = nullptr;
    QLineEdit *m_caFile = nullptr;
    QPushButton *m_browse = nullptr;
    QPushButton *m_test = nullptr;
    QLabel *m_answer = nullptr;
    QLabel *m_status = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};
