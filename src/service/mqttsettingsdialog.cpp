/*
 * A dialog that edits MqttSettings: a field for each setting, a Browse button for the CA file, a
 * Test connection button and two labels. Test connection hands the fields, as settings() reads
 * them, to an MqttProbe the dialog owns. The probe's single answer re-enables the button and fills
 * the answer label. The status label is filled from outside through setStatus(). Ok is refused
 * only when the broker text fails to parse with an error message.
 */
#include "mqttsettingsdialog.h"

#include "base/filedialogs.h"
#include "brokeraddress.h"
#include "mqttprobe.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Sets the object name for lookups and the accessible name for screen readers; parent owns the
// widget.
QLineEdit *field(const QString &name, const QString &label, const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    return edit;
}

} // namespace

MqttSettingsDialog::MqttSettingsDialog(const MqttSettings &current, FileDialogs &fileDialogs,
                                       QWidget *parent)
    : QDialog(parent)
    , m_fileDialogs(fileDialogs)
    , m_probe(new MqttProbe(this))
{
    setObjectName(QStringLiteral("MqttSettingsDialog"));
    setWindowTitle(QStringLiteral("MQTT"));

    m_broker = field(QStringLiteral("Broker"), QStringLiteral("Broker"), current.broker, this);
    m_broker->setPlaceholderText(
        QStringLiteral("mqtt://host:1883 or mqtts://host:8883; empty: off"));
    m_user = field(QStringLiteral("User"), QStringLiteral("User"), current.user, this);
    m_password
        = field(QStringLiteral("Password"), QStringLiteral("Password"), current.password, this);
    m_password->setEchoMode(QLineEdit::Password);
    m_node = field(QStringLiteral("Node"), QStringLiteral("Node"), current.node, this);
    // Only characters that isNodeCharacter() accepts can be typed, and the field may be left
    // empty.
    m_node->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z0-9_-]*")), m_node));
    // An empty node falls back to this default, which settings() applies through cleanNode().
    m_node->setPlaceholderText(MqttSettings::defaultNode());
    m_discovery = new QCheckBox(QStringLiteral("Home Assistant discovery"), this);
    m_discovery->setObjectName(QStringLiteral("Discovery"));
    m_discovery->setAccessibleName(m_discovery->text());
    m_discovery->setChecked(current.discovery);
    m_caFile = field(QStringLiteral("CAFile"), QStringLiteral("CA file"), current.caFile, this);
    m_caFile->setPlaceholderText(QStringLiteral("the system's certificates"));
    m_browse = new QPushButton(QStringLiteral("Browse..."), this);
    m_browse->setObjectName(QStringLiteral("BrowseCAFile"));
    m_browse->setAccessibleName(QStringLiteral("Browse for the CA file"));
    connect(m_browse, &QPushButton::clicked, this, &MqttSettingsDialog::chooseCaFile);

    auto *caRow = new QHBoxLayout;
    // Stretch 1 gives the path field the row's spare width, and the button keeps only its own.
    caRow->addWidget(m_caFile, 1);
    caRow->addWidget(m_browse);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Broker"), m_broker);
    form->addRow(QStringLiteral("User"), m_user);
    form->addRow(QStringLiteral("Password"), m_password);
    form->addRow(QStringLiteral("Node"), m_node);
    form->addRow(QString(), m_discovery);
    form->addRow(QStringLiteral("CA file"), caRow);

    m_test = new QPushButton(QStringLiteral("Test connection"), this);
    m_test->setObjectName(QStringLiteral("TestConnection"));
    m_test->setAccessibleName(m_test->text());
    connect(m_test, &QPushButton::clicked, this, &MqttSettingsDialog::testConnection);
    m_answer = new QLabel(this);
    m_answer->setObjectName(QStringLiteral("Answer"));
    m_answer->setWordWrap(true);
    // Selectable, so an error message can be copied.
    m_answer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_answer->setAccessibleName(QStringLiteral("Answer"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Status"));
    m_status->setWordWrap(true);
    m_status->setAccessibleName(QStringLiteral("Status"));
    // The test button stays disabled from testConnection() until the probe answers, which it does
    // once for each start().
    connect(m_probe, &MqttProbe::answered, this, [this](bool, const QString &text) {
        m_test->setEnabled(true);
        showAnswer(text);
    });

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Enter presses Ok.
    m_buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &MqttSettingsDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto *testRow = new QHBoxLayout;
    testRow->addWidget(m_test);
    testRow->addStretch(1);
    layout->addLayout(testRow);
    layout->addWidget(m_answer);
    layout->addWidget(m_status);
    layout->addWidget(m_buttons);
    // Width 480, and the height the layout needs.
    resize(480, sizeHint().height());
}

MqttSettingsDialog::~MqttSettingsDialog() = default;

MqttSettings MqttSettingsDialog::settings() const
{
    MqttSettings settings;
    settings.broker = m_broker->text().trimmed();
    settings.user = m_user->text();
    settings.password = m_password->text();
    // Cleaned the same way loading does, so an empty field gives the default node.
    settings.node = MqttSettings::cleanNode(m_node->text());
    settings.discovery = m_discovery->isChecked();
    // The CA path is trimmed; the user and password are kept exactly as typed.
    settings.caFile = m_caFile->text().trimmed();
    return settings;
}

void MqttSettingsDialog::setStatus(const QString &text)
{
    m_status->setText(text);
}

void MqttSettingsDialog::testConnection()
{
    m_test->setEnabled(false);
    showAnswer(QStringLiteral("Trying..."));
    // A new test drops one that is still waiting, so only the latest settings get an answer.
    m_probe->start(settings());
}

void MqttSettingsDialog::accept()
{
    QString error;
    // A parse failure with no error text lets the dialog close; the probe words that case as no
    // broker set. Any other error is shown in the answer label and keeps the dialog open, with the
    // broker field focused.
    if (!BrokerAddress::parse(m_broker->text(), &error) && !error.isEmpty()) {
        showAnswer(error);
        m_broker->setFocus();
        return;
    }
    QDialog::accept();
}

void MqttSettingsDialog::chooseCaFile()
{
    FileDialogRequest request;
    request.title = QStringLiteral("CA file");
    request.filters = QStringList {QStringLiteral("Certificates (*.pem *.crt)"),
                                   QStringLiteral("All files (*)")};
    // The file dialog starts from the current path; when nothing is chosen, the field stays as it
    // was.
    request.fileName = m_caFile->text();
    if (const auto chosen = m_fileDialogs.openFileName(request))
        m_caFile->setText(chosen->fileName);
}

void MqttSettingsDialog::showAnswer(const QString &text)
{
    m_answer->setText(text);
    // Also set as the accessible description, so screen readers get the answer.
    m_answer->setAccessibleDescription(text);
}
