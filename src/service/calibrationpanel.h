#pragma once

#include <QHash>
#include <QObject>

#include <functional>

class Messages;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

// The service controls of the toolbar. All but the logo start hidden: F2 or a
// double-click on the logo reveals the calibration button, the button the
// password field, the right password the three value fields and "Send calib".
// Every reveal toggles, and each control's visibility is its own: hiding one
// never hides what it revealed. Nothing here is stored.
class CalibrationPanel : public QObject
{
    Q_OBJECT

public:
    // Sends one command on a station's link; a link that is not up sends nothing.
    using Link = std::function<void(const QString &command)>;
    // The link of the station whose tab is in front at the moment of asking.
    using ActiveLink = std::function<Link()>;

    static inline const QString Password = QStringLiteral("pelt");
    // Longer temperature and humidity texts empty their field.
    static constexpr int MaxOffsetLength = 3;

    // Builds the controls on the toolbar strip, the first at `left`, the logo
    // at the strip's right end.
    CalibrationPanel(QWidget *toolbar, int left, Messages &messages, ActiveLink activeLink,
                     QObject *parent = nullptr);

    // The main window's own keys (not those typed into its controls).
    void takeWindowKey(int key);
    void toggleCalibration();
    void togglePasswordField();
    void takePasswordKey(int key);
    void limitTemperatureOffset();
    void limitHumidityOffset();
    void sendCalibration();

    QToolButton *calibrationButton() const { return m_calibrationButton; }
    QLineEdit *passwordField() const { return m_passwordField; }
    QLineEdit *temperatureField() const { return m_temperatureField; }
    QLineEdit *humidityField() const { return m_humidityField; }
    QLineEdit *clockField() const { return m_clockField; }
    QPushButton *sendButton() const { return m_sendButton; }
    QLabel *logo() const { return m_logo; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *addValueField(QWidget *toolbar, const QString &name, const QString &label, int left,
                             int width);
    void toggleField(QLineEdit *field);
    void applyLengthRule(QLineEdit *field);
    QString command() const;

    Messages &m_messages;
    ActiveLink m_activeLink;

    QToolButton *m_calibrationButton = nullptr;
    QLineEdit *m_passwordField = nullptr;
    QLineEdit *m_temperatureField = nullptr;
    QLineEdit *m_humidityField = nullptr;
    QLineEdit *m_clockField = nullptr;
    QPushButton *m_sendButton = nullptr;
    QLabel *m_logo = nullptr;
    QHash<QLineEdit *, QLabel *> m_captions;
};
