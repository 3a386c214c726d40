#pragma once

#include "link/stationlink.h"
#include "sampling/stationsampler.h"
#include "stationconfig.h"
#include "widgets/repaintpacer.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class AnalogClock;
class DialMeter;
class LogGrid;
class LogWindow;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QWidget;
class StationChart;
class ZoomBar;
struct AppServices;
struct StationPageLayout;
struct ReadingFrame;

// One clock station's tab: its controls, wired to the station's link
// (StationLink) and tick (StationSampler), and the consumers of its minute
// sample on the page (charts, log table). Both tabs are instances of this
// class; StationConfig holds the few differences, StationPageLayout where
// each control sits.
//
// Every rule here may raise a TellarinError. Rules set off by the program
// (start-up, another rule) let it travel to their caller; rules set off by
// the user or a notification end there and show it (runAction()).
class StationPage : public QObject
{
    Q_OBJECT

public:
    static inline const QString DisConnected = QStringLiteral("DisConnected");
    static inline const QString TryingToConnect = QStringLiteral("Trying to connect..");
    static inline const QString Connected = QStringLiteral("Connected");

    StationPage(const StationConfig &config, AppServices &services, QWidget *page,
                QObject *parent = nullptr);
    ~StationPage() override;

    const StationConfig &config() const { return m_config; }

    // The log window is created after the main window; until then no tick runs.
    void attachLogWindow(LogWindow *window);
    // Where the log window comes from when it is first needed: a window
    // nobody has asked for yet is not built at start-up. The source attaches
    // the window it builds.
    void setLogWindowSource(std::function<LogWindow *()> source);
    // Builds the window through the source if need be.
    LogWindow *logWindow() const;

    // The connect button's caption for each state of the link.
    static QString caption(StationLink::State state);
    QString linkState() const { return caption(m_link.state()); }
    StationLink &link() { return m_link; }
    StationSampler &sampler() { return m_sampler; }
    QString host() const { return m_link.host(); }
    // Refused with "Can't change value while socket is active" while the
    // socket is up and the text differs from the current host.
    void setHost(const QString &host) { m_link.setHost(host); }

    // Program-side changes that behave like the user's: the rule runs only
    // when the value really changes.
    void setIntervalText(const QString &text);
    void setSliderPosition(int position);
    void setTimeDateChecked(bool checked);
    void setIpText(const QString &text);
    void setTimeText(const QString &text);

    // One command on the link; while the socket is not up nothing leaves and
    // nothing is reported.
    void send(const QString &command);

    // Actions and rules, by role.
    void toggleConnection();
    void resetModule();
    void saveAddress();
    void applyBrightness();
    void sendTime();
    void sendTimeAndDate();
    void applyInterval();
    void zoomTemperatureChart();
    // The temperature chart's span, which is also when both charts are emptied.
    void setTemperatureSpan(double minutes);
    void zoomHumidityChart();
    void clearTemperatureChart();
    void clearHumidityChart();
    void clearLog();

    // Station counters.
    int minuteCounter() const { return m_sampler.minuteCounter(); }
    int nextLogRow() const { return m_nextLogRow; }
    void setNextLogRow(int row) { m_nextLogRow = row; }
    int lastHumiditySample() const { return m_sampler.lastHumiditySample(); }
    int linkErrorCounter() const { return m_link.failureCount(); }

    // The brightness step chosen, of five from "100% " to "OFF": nothing
    // offers a choice, so it stays at "OFF", and is stored at close.
    int brightnessStep() const { return m_brightnessStep; }

    // Members, by role.
    QPushButton *connectButton() const { return m_connectButton; }
    QPushButton *resetButton() const { return m_resetButton; }
    QLineEdit *ipField() const { return m_ipField; }
    QPushButton *saveIpButton() const { return m_saveIpButton; }
    // Station 1's network panel leaves room at its top for the serial group.
    QWidget *networkPanel() const { return m_networkPanel; }
    QLineEdit *temperatureField() const { return m_temperatureField; }
    QLineEdit *humidityField() const { return m_humidityField; }
    DialMeter *temperatureMeter() const { return m_temperatureMeter; }
    DialMeter *humidityMeter() const { return m_humidityMeter; }
    AnalogClock *analogClock() const { return m_analogClock; }
    QLineEdit *timeField() const { return m_timeField; }
    // The last time-and-date command composed, sent or not.
    QString lastTimeDateCommand() const { return m_lastTimeDateCommand; }
    QPushButton *timeSetButton() const { return m_timeSetButton; }
    QCheckBox *timeDateCheckBox() const { return m_timeDateCheckBox; }
    QLineEdit *intervalField() const { return m_intervalField; }
    QSlider *brightnessSlider() const { return m_brightnessSlider; }
    StationChart *temperatureChart() const { return m_temperatureChart; }
    StationChart *humidityChart() const { return m_humidityChart; }
    ZoomBar *temperatureZoomBar() const { return m_temperatureZoomBar; }
    ZoomBar *humidityZoomBar() const { return m_humidityZoomBar; }
    QPushButton *clearTemperatureButton() const { return m_clearTemperatureButton; }
    QPushButton *clearHumidityButton() const { return m_clearHumidityButton; }
    QTimer *tickTimer() { return m_sampler.tickTimer(); }

private:
    void buildControls(QWidget *page);
    void buildNetworkPanel(QWidget *page, const StationPageLayout &at);
    void wireControls();
    void wireSocket();
    void wireSampler();
    // The minute sample's consumers on the page.
    void chartSample(const Sample &sample);
    void logSample(const Sample &sample);

    // Runs a rule set off by the user or a notification.
    void userAction(void (StationPage::*rule)());

    void onLinkStateChanged(StationLink::State state);
    void showFrame(const ReadingFrame &frame);
    void sendTwice(const QString &command);
    LogGrid *logGrid() const;

    StationConfig m_config;
    AppServices &m_services;

    StationLink m_link;
    StationSampler m_sampler;
    // However fast frames arrive, what they move is painted once per display frame.
    RepaintPacer m_readingPacer;

    QPushButton *m_connectButton = nullptr;
    QPushButton *m_resetButton = nullptr;
    QLineEdit *m_ipField = nullptr;
    QPushButton *m_saveIpButton = nullptr;
    QWidget *m_networkPanel = nullptr;
    QLineEdit *m_temperatureField = nullptr;
    QLineEdit *m_humidityField = nullptr;
    DialMeter *m_temperatureMeter = nullptr;
    DialMeter *m_humidityMeter = nullptr;
    AnalogClock *m_analogClock = nullptr;
    QLineEdit *m_timeField = nullptr;
    QPushButton *m_timeSetButton = nullptr;
    QCheckBox *m_timeDateCheckBox = nullptr;
    QLineEdit *m_intervalField = nullptr;
    QSlider *m_brightnessSlider = nullptr;
    StationChart *m_temperatureChart = nullptr;
    StationChart *m_humidityChart = nullptr;
    ZoomBar *m_temperatureZoomBar = nullptr;
    ZoomBar *m_humidityZoomBar = nullptr;
    QPushButton *m_clearTemperatureButton = nullptr;
    QPushButton *m_clearHumidityButton = nullptr;
    QPointer<LogWindow> m_logWindow;
    std::function<LogWindow *()> m_logWindowSource;

    int m_nextLogRow = 1;
    QString m_lastTimeDateCommand;
    int m_brightnessStep = 4;
};
