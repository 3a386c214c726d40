/*
 * Builds a set of calibration controls on a toolbar, all of them hidden, and reveals them in
 * stages. Double-clicking the logo, or F2 passed in through takeWindowKey(), toggles the
 * calibration button, and its click toggles the password field. Return or Enter in that field with
 * the right password toggles the three value fields, their captions and the send button. Sending
 * reads the three fields into one calibration command and sends it twice over the active link.
 */
#include "calibrationpanel.h"

#include "base/messages.h"
#include "commands/commands.h"
#include "widgets/balloonhints.h"
#include "widgets/digitsvalidator.h"
#include "widgets/programicon.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The logo sits 124 pixels in from this width, at x 1229, whatever left edge the other controls
// reached.
constexpr int ToolbarWidth = 1353;

// Visibility is a state of each control alone, not of its parents: a
// control counts as shown while the window itself is not.
void toggle(QWidget *widget)
{
    widget->setHidden(!widget->isHidden());
}

} // namespace

CalibrationPanel::CalibrationPanel(QWidget *toolbar, int left, Messages &messages,
                                   ActiveLink activeLink, QObject *parent)
    : QObject(parent)
    , m_messages(messages)
    , m_activeLink(std::move(activeLink))
{
    m_calibrationButton = new QToolButton(toolbar);
    m_calibrationButton->setObjectName(QStringLiteral("SpeedButton1"));
    m_calibrationButton->setIcon(picture(QStringLiteral("calibration")));
    m_calibrationButton->setIconSize(QSize(32, 32));
    m_calibrationButton->setAutoRaise(true);
    m_calibrationButton->setGeometry(left, 9, 35, 39);
    BalloonHints::setHint(m_calibrationButton, QStringLiteral("Calibration"));
    m_calibrationButton->setAccessibleName(QStringLiteral("Calibration"));
    m_calibrationButton->hide();
    // Each control starts at the running left edge, and the step is its width plus a gap: 35 plus
    // 6 here, 90 plus 8 after the password field.
    left += 41;

    m_passwordField = new QLineEdit(toolbar);
    m_passwordField->setObjectName(QStringLiteral("Password"));
    m_passwordField->setEchoMode(QLineEdit::Password);
    // Typed characters show as "*", not the style's dot.
    m_passwordField->setStyleSheet(
        QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    m_passwordField->setGeometry(left, 18, 90, 24);
    BalloonHints::setPlainHint(m_passwordField, QStringLiteral("Type password"));
    m_passwordField->setAccessibleName(QStringLiteral("Type password"));
    m_passwordField->hide();
    // The filter sees each key press before the field does; only Return or Enter acts on it.
    m_passwordField->installEventFilter(this);
    left += 98;

    m_temperatureField
        = addValueField(toolbar, QStringLiteral("TemCalib"), QStringLiteral("Tem Calib"), left, 64);
    left += 72;
    m_humidityField
        = addValueField(toolbar, QStringLiteral("HumCalib"), QStringLiteral("Hum Calib"), left, 64);
    left += 72;
    m_clockField = addValueField(toolbar, QStringLiteral("ClockCalib"),
                                 QStringLiteral("Clock calib"), left, 80);
    left += 88;

    m_sendButton = new QPushButton(QStringLiteral("Send calib"), toolbar);
    m_sendButton->setObjectName(QStringLiteral("Button1"));
    m_sendButton->setGeometry(left, 16, 80, 28);
    m_sendButton->hide();

    m_logo = new QLabel(toolbar);
    m_logo->setObjectName(QStringLiteral("Image1"));
    m_logo->setPixmap(programLogo(QSize(120, 40)));
    m_logo->setGeometry(ToolbarWidth - 124, 8, 120, 40);
    m_logo->setAccessibleName(QStringLiteral("Tellarin"));
    // The logo's double click reaches the panel through the same filter, since a label has no
    // click signal of its own.
    m_logo->installEventFilter(this);

    connect(m_calibrationButton, &QToolButton::clicked, this,
            &CalibrationPanel::togglePasswordField);
    connect(m_temperatureField, &QLineEdit::textChanged, this,
            &CalibrationPanel::limitTemperatureOffset);
    connect(m_humidityField, &QLineEdit::textChanged, this, &CalibrationPanel::limitHumidityOffset);
    connect(m_sendButton, &QPushButton::clicked, this, &CalibrationPanel::sendCalibration);
}

QLineEdit *CalibrationPanel::addValueField(QWidget *toolbar, const QString &name,
                                           const QString &label, int left, int width)
{
    auto *caption = new QLabel(label, toolbar);
    caption->setGeometry(left, 2, width, 16);
    caption->hide();

    auto *field = new QLineEdit(toolbar);
    field->setObjectName(name);
    field->setGeometry(left, 20, width, 26);
    // The clock field gets the validator too, but no length rule; only the two offset fields are
    // connected to one.
    field->setValidator(new DigitsValidator(field));
    // The length rule, not an input limit, keeps the offsets short.
    field->setMaxLength(std::numeric_limits<int>::max());
    field->setAccessibleName(label);
    caption->setBuddy(field);
    // toggleField finds the caption again by its field, so every field toggled there must have
    // been made here.
    m_captions.insert(field, caption);
    field->hide();
    return field;
}

bool CalibrationPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_logo && event->type() == QEvent::MouseButtonDblClick)
        toggleCalibration();
    else if (watched == m_passwordField && event->type() == QEvent::KeyPress)
        takePasswordKey(static_cast<QKeyEvent *>(event)->key());
    // Returns the base result, so the key press or double click still goes on to the widget after
    // the panel has acted on it.
    return QObject::eventFilter(watched, event);
}

void CalibrationPanel::toggleField(QLineEdit *field)
{
    toggle(field);
    // The caption above a value field comes and goes with it.
    m_captions.value(field)->setHidden(field->isHidden());
}

void CalibrationPanel::takeWindowKey(int key)
{
    if (key == Qt::Key_F2)
        toggle(m_calibrationButton);
}

void CalibrationPanel::toggleCalibration()
{
    toggle(m_calibrationButton);
}

void CalibrationPanel::togglePasswordField()
{
    toggle(m_passwordField);
}

void CalibrationPanel::takePasswordKey(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    // A wrong password clears the field and shows a message; the right one toggles the value
    // group, so entering it again hides the group.
    if (m_passwordField->text() == Password) {
        toggleField(m_temperatureField);
        toggleField(m_humidityField);
        toggleField(m_clockField);
        toggle(m_sendButton);
        m_passwordField->clear();
    } else {
        m_passwordField->clear();
        m_messages.message(QStringLiteral("Invalid password"));
    }
}

// Runs on every textChanged, including the one its own clear() emits, which then finds an empty
// text and does nothing.
void CalibrationPanel::applyLengthRule(QLineEdit *field)
{
    // Emptied, not cut back: a fourth digit starts the entry over.
    if (field->text().size() > MaxOffsetLength)
        field->clear();
}

void CalibrationPanel::limitTemperatureOffset()
{
    applyLengthRule(m_temperatureField);
}

void CalibrationPanel::limitHumidityOffset()
{
    applyLengthRule(m_humidityField);
}

QString CalibrationPanel::command() const
{
    // Reads the three fields as they stand, hidden or shown, empty or not, each time it is called.
    return CalibrationCommand(m_temperatureField->text(), m_humidityField->text(),
                              m_clockField->text());
}

void CalibrationPanel::sendCalibration()
{
    // The tab in front is taken once; both copies go on its link.
    const Link send = m_activeLink();
    // Both copies are built from the same field texts, so they match.
    send(command());
    send(command());
}
