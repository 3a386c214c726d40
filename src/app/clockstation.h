#pragma once

#include "app/rawframefield.h"
#include "link/moduleconnector.h"
#include "link/peerresetprobe.h"
#include "stationconfig.h"
#include "widgets/repaintpacer.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>
#include <functional>

class AnalogClock;
class DialMeter;
class LogGrid;
class LogWindow;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSlider;
class QWidget;
class StationChart;
class ZoomBar;
struct AppServices;
struct SocketFailure;

// One clock station: the controls, link, tick and counters that drive one
// clock module. Both tabs are instances of this class; StationConfig holds
// the few differences.
//
// Every rule here may raise a TellarinError. Rules set off by the program
// (start-up, another rule) let it travel to their caller; rules set off by
// the user or a notification end there and show it (runAction()).
class ClockStation : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 ModulePort = 2000;
    static constexpr auto TickInterval = std::chrono::milliseconds(1000);
    static constexpr auto FailurePause = std::chrono::milliseconds(1000);
    // An attempt that neither connects nor fails by then counts as timed out.
    static constexpr auto ConnectTimeout = std::chrono::seconds(20);
    // Bytes taken in per readable notification; more waits for the next one.
    static constexpr qint64 ReadChunk = 16 * 1024;

    static inline const QString DisConnected = QStringLiteral("DisConnected");
    static inline const QString TryingToConnect = QStringLiteral("Trying to connect..");
    static inline const QString Connected = QStringLiteral("Connected");

    ClockStation(const StationConfig &config, AppServices &services, QWidget *page,
                 QObject *parent = nullptr);
    ~ClockStation() override;

    const StationConfig &config() const { return m_config; }

    // The log window is created after the main window; until then no tick runs.
    void attachLogWindow(LogWindow *window);
    // Where the log window comes from when it is first needed: a window
    // nobody has asked for yet is not built at start-up. The source attaches
    // the window it builds.
    void setLogWindowSource(std::function<LogWindow *()> source);
    // Builds the window through the source if need be.
    LogWindow *logWindow() const;

    // The link state is the connect button's caption and nothing else.
    QString linkState() const;
    QString host() const { return m_host; }
    void setConnectTimeout(std::chrono::milliseconds timeout)
    {
        m_connectTimer.setInterval(timeout);
    }
    // Refused with "Can't change value while socket is active" while the
    // socket is up and the text differs from the current host.
    void setHost(const QString &host);
    bool socketUp() const;

    // Program-side changes that behave like the user's: the rule runs only
    // when the value really changes.
    void setIntervalText(const QString &text);
    void setSliderPosition(int position);
    void setTimeDateChecked(bool checked);
    void setIpText(const QString &text);
    void setTimeText(const QString &text);
    void setDateText(const QString &text);

    // One command on the link; while the socket is not up nothing leaves and
    // nothing is reported.
    void send(const QString &command);

    // Actions and rules, by role.
    void connectAction();
    void connectedStep();
    void disconnectedStep();
    void errorRule(int &code);
    void resetAction();
    void saveIpAction();
    void readAction();
    // The read action on bytes already received: one frame.
    void takeFrame(const QByteArray &bytes);
    void sliderChangeRule();
    void stepGroupClickRule();
    void timeSetAction();
    void timeAndDateAction();
    void intervalRule();
    void intervalScrollBarChange();
    void tickAction();
    void temperatureZoomAction();
    void humidityZoomAction();
    void clearTemperatureAction();
    void clearHumidityAction();
    void clearLogAction();

    // Station counters.
    int minuteCounter() const { return m_minuteCounter; }
    int nextLogRow() const { return m_nextLogRow; }
    void setNextLogRow(int row) { m_nextLogRow = row; }
    int lastHumiditySample() const { return m_lastHumiditySample; }
    int linkErrorCounter() const { return m_linkErrorCounter; }

    int stepGroupIndex() const;

    // Members, by role.
    QPushButton *connectButton() const { return m_connectButton; }
    QPushButton *resetButton() const { return m_resetButton; }
    QLineEdit *ipField() const { return m_ipField; }
    QPushButton *saveIpButton() const { return m_saveIpButton; }
    // Station 1's network panel leaves room at its top for the serial group.
    QWidget *networkPanel() const { return m_networkPanel; }
    QLineEdit *deviceIdField() const { return m_deviceIdField; }
    RawFrameField *rawFrameField() const { return m_rawFrameField; }
    QLineEdit *temperatureField() const { return m_temperatureField; }
    QLineEdit *humidityField() const { return m_humidityField; }
    DialMeter *temperatureMeter() const { return m_temperatureMeter; }
    DialMeter *humidityMeter() const { return m_humidityMeter; }
    AnalogClock *analogClock() const { return m_analogClock; }
    QLineEdit *timeField() const { return m_timeField; }
    QLineEdit *dateField() const { return m_dateField; }
    QLineEdit *messageField() const { return m_messageField; }
    QPushButton *timeSetButton() const { return m_timeSetButton; }
    QCheckBox *timeDateCheckBox() const { return m_timeDateCheckBox; }
    QLineEdit *intervalField() const { return m_intervalField; }
    QScrollBar *intervalScrollBar() const { return m_intervalScrollBar; }
    QSlider *brightnessSlider() const { return m_brightnessSlider; }
    QGroupBox *stepGroup() const { return m_stepGroup; }
    StationChart *temperatureChart() const { return m_temperatureChart; }
    StationChart *humidityChart() const { return m_humidityChart; }
    ZoomBar *temperatureZoomBar() const { return m_temperatureZoomBar; }
    ZoomBar *humidityZoomBar() const { return m_humidityZoomBar; }
    QPushButton *clearTemperatureButton() const { return m_clearTemperatureButton; }
    QPushButton *clearHumidityButton() const { return m_clearHumidityButton; }
    QTimer *tickTimer() { return &m_tickTimer; }
    QTcpSocket *clientSocket() { return &m_clientSocket; }
    ModuleConnector *connector() { return &m_connector; }

private:
    void buildControls(QWidget *page);
    void wireControls();
    void wireSocket();

    // Runs a rule set off by the user or a notification.
    void userAction(void (ClockStation::*rule)());

    void setLinkState(const QString &state);
    void openSocket();
    void onModuleConnected(qintptr descriptor);
    void onConnectFailed(int error);
    void onLookupFailed(QHostInfo::HostInfoError error);
    // Drops a lookup or connect under way and closes the socket.
    void closeLink();
    void sendTwice(const QString &command);
    // A failure notification: the error rule, then the report of a code it left.
    void socketFailure(const SocketFailure &failure);
    void onSocketError(QAbstractSocket::SocketError error);
    void onConnectTimeout();
    void onTick();
    // The tick action as the timer runs it: an error is shown, one box at a time.
    void runPostedTick();
    LogGrid *logGrid() const;

    StationConfig m_config;
    AppServices &m_services;

    QTcpSocket m_clientSocket;
    ModuleConnector m_connector;
    PeerResetProbe m_resetProbe;
    bool m_sending = false;
    QString m_host;
    QTimer m_tickTimer;
    QTimer m_connectTimer;
    // However fast frames arrive, what they move is painted once per display frame.
    RepaintPacer m_readingPacer;

    QPushButton *m_connectButton = nullptr;
    QPushButton *m_resetButton = nullptr;
    QLineEdit *m_ipField = nullptr;
    QPushButton *m_saveIpButton = nullptr;
    QWidget *m_networkPanel = nullptr;
    QLineEdit *m_deviceIdField = nullptr;
    RawFrameField *m_rawFrameField = nullptr;
    QLineEdit *m_temperatureField = nullptr;
    QLineEdit *m_humidityField = nullptr;
    DialMeter *m_temperatureMeter = nullptr;
    DialMeter *m_humidityMeter = nullptr;
    AnalogClock *m_analogClock = nullptr;
    QLineEdit *m_timeField = nullptr;
    QLineEdit *m_dateField = nullptr;
    QLineEdit *m_messageField = nullptr;
    QPushButton *m_timeSetButton = nullptr;
    QCheckBox *m_timeDateCheckBox = nullptr;
    QLineEdit *m_intervalField = nullptr;
    QScrollBar *m_intervalScrollBar = nullptr;
    QSlider *m_brightnessSlider = nullptr;
    QGroupBox *m_stepGroup = nullptr;
    QButtonGroup *m_stepButtons = nullptr;
    StationChart *m_temperatureChart = nullptr;
    StationChart *m_humidityChart = nullptr;
    ZoomBar *m_temperatureZoomBar = nullptr;
    ZoomBar *m_humidityZoomBar = nullptr;
    QPushButton *m_clearTemperatureButton = nullptr;
    QPushButton *m_clearHumidityButton = nullptr;
    QPointer<LogWindow> m_logWindow;
    std::function<LogWindow *()> m_logWindowSource;

    int m_minuteCounter = 0;
    int m_nextLogRow = 1;
    int m_lastHumiditySample = 0;
    int m_linkErrorCounter = 0;
    bool m_tickErrorOpen = false;
};
