/*
 * Builds one station's tab from its config and layout, then connects the controls, the link and
 * the sampler so that user input, link state and frames, and minute samples each drive the page.
 * Rules set off by a control go through userAction(). Each program-side setter changes its widget
 * with signals blocked and then calls the rule itself, so a rule runs once per real change. On
 * connecting, the page sends the slider's brightness, and a disconnect clears the sampler's
 * reading, the meters and the charts. Minute samples feed both charts and, once a log window
 * exists, the log grid at m_nextLogRow, while the temperature chart's span sets the sampler's wrap
 * minute.
 */
#include "stationpage.h"

#include "app/appservices.h"
#include "app/pagecontrols.h"
#include "app/stationpagelayout.h"
#include "base/errordisplay.h"
#include "base/messages.h"
#include "base/sampletexts.h"
#include "base/tellarinerror.h"
#include "base/wholenumber.h"
#include "commands/commands.h"
#include "link/readingframe.h"
#include "log/loggrid.h"
#include "log/logwindow.h"
#include "sampling/analogclock.h"
#include "sampling/dialmeter.h"
#include "sampling/stationchart.h"
#include "sampling/zoombar.h"
#include "settings/settingsstore.h"
#include "widgets/digitsvalidator.h"
#include "widgets/firstshowaction.h"
#include "widgets/formstyle.h"
#include "widgets/programicon.h"
#include "widgets/shadowbutton.h"
#include "widgets/titledpanel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

using FormStyle::tahoma;
using namespace PageControls;

namespace {

constexpr QColor TemperaturePointColour = FormStyle::Red;
constexpr QColor HumidityPointColour = FormStyle::Green;
// The slider runs from 49 to 99; its bottom position, 49, is sent as a step command with OffStep
// instead of a level (see applyBrightness()).
constexpr int SliderMinimum = 49;
constexpr int SliderMaximum = 99;
constexpr int OffStep = 5;

// The module's level runs against the slider: the higher the slider, the lower the level.
int brightnessLevel(int sliderPosition)
{
    // Example: slider 99 gives level 51, and slider 50 gives level 100.
    return 150 - sliderPosition;
}

} // namespace

StationPage::StationPage(const StationConfig &config, AppServices &services, QWidget *page,
                         QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_services(services)
    , m_link(services.messages)
    , m_sampler(m_link, services.clock, services.timeFormat, services.messages)
{
    setObjectName(QStringLiteral("station%1").arg(config.number));
    m_link.setParent(this);
    m_sampler.setParent(this);
    // Any station number other than 1 gets the second station's object names.
    m_sampler.tickTimer()->setObjectName(config.number == 1 ? QStringLiteral("Timer1")
                                                            : QStringLiteral("Timer2"));
    m_link.setObjectName(config.number == 1 ? QStringLiteral("wifi") : QStringLiteral("wifi1"));

    // The widgets must exist before the pacer, the connections and the wrap minute below can use
    // them.
    buildControls(page);
    m_readingPacer.setParent(this);
    for (QWidget *widget :
         {static_cast<QWidget *>(m_temperatureField), static_cast<QWidget *>(m_humidityField),
          static_cast<QWidget *>(m_temperatureMeter), static_cast<QWidget *>(m_humidityMeter)})
        m_readingPacer.addWidget(widget);
    wireControls();
    wireSocket();
    wireSampler();
    // The wrap minute starts at the temperature chart's initial axis maximum, the same value
    // setTemperatureSpan() keeps it at later.
    m_sampler.setWrapMinute(m_temperatureChart->bottomAxisMaximum());
}

StationPage::~StationPage()
{
    // The program ends with links still open; no station step may run then.
    m_link.disconnect(this);
}

void StationPage::buildControls(QWidget *page)
{
    const StationConfig &c = m_config;
    // Station 2 gets its own layout, and any other number gets station 1's.
    const StationPageLayout &at = StationPageLayout::station(c.number);

    // Top panel: meters, readings, clock and time controls.
    auto *top = new TitledPanel(QStringLiteral("Time & temperature & humidity"), 30, 20, page);
    top->setObjectName(c.topPanel);
    top->setGeometry(at.topPanel);

    m_temperatureMeter = new DialMeter(DialMeterSettings::temperature(), top);
    m_temperatureMeter->setObjectName(c.temperatureMeter);
    m_temperatureMeter->setGeometry(at.temperatureMeter);
    m_temperatureField
        = makeReadingField(c.temperatureField, StationSampler::InitialTemperatureText,
                           QStringLiteral("Temperature digitally"), top);
    m_temperatureField->setGeometry(at.temperatureField);

    m_humidityMeter = new DialMeter(DialMeterSettings::humidity(), top);
    m_humidityMeter->setObjectName(c.humidityMeter);
    m_humidityMeter->setGeometry(at.humidityMeter);
    m_humidityField = makeReadingField(c.humidityField, QStringLiteral("0"),
                                       QStringLiteral("Humidity digitally"), top);
    m_humidityField->setGeometry(at.humidityField);

    m_analogClock = new AnalogClock(m_services.clock, top);
    m_analogClock->setObjectName(c.analogClock);
    m_analogClock->setGeometry(at.analogClock);
    applyHint(m_analogClock, QStringLiteral("Analog clock"), true);

    m_timeField = makeField(c.timeField, QString(), top);
    m_timeField->setFont(tahoma(17));
    m_timeField->setStyleSheet(QStringLiteral("QLineEdit { color: fuchsia; }"));
    m_timeField->setGeometry(at.timeField);
    m_timeField->setAccessibleName(QStringLiteral("Time"));

    m_timeDateCheckBox = new QCheckBox(QStringLiteral("Clock and Date"), top);
    m_timeDateCheckBox->setObjectName(c.timeDateCheckBox);
    m_timeDateCheckBox->setFont(tahoma(16));
    m_timeDateCheckBox->setGeometry(at.timeDateCheckBox);
    applyHint(m_timeDateCheckBox,
              QStringLiteral("If checked clock will show | time and date periodically"), false);

    // The field starts at "0" without running applyInterval(), because its textChanged is
    // connected only later, in wireControls().
    m_intervalField = makeField(c.intervalField, QStringLiteral("0"), top);
    m_intervalField->setGeometry(at.intervalField);
    // Only typing is limited; a longer stored value is kept as it is.
    m_intervalField->setValidator(new DigitsValidator(2, m_intervalField));
    auto *intervalLabel = new QLabel(QStringLiteral("Seconds"), top);
    intervalLabel->setObjectName(c.intervalLabel);
    intervalLabel->setGeometry(at.intervalLabel);
    intervalLabel->setBuddy(m_intervalField);
    m_intervalField->setAccessibleName(QStringLiteral("Seconds"));
    applyHint(m_intervalField, QStringLiteral("Enter seconds between clock and date"), false);

    m_timeSetButton
        = makeButton(c.timeSetButton, QStringLiteral("Time set"),
                     QStringLiteral("Sinchronize system time with remote clock"), 16, top);
    m_timeSetButton->setGeometry(at.timeSetButton);

    // Charts.
    m_temperatureChart
        = new StationChart(StationChartSettings::temperature(), page, at.temperatureChart);
    m_temperatureChart->setObjectName(c.temperatureChart);
    m_temperatureChart->series()->setObjectName(c.temperatureSeries);
    m_humidityChart = new StationChart(StationChartSettings::humidity(), page, at.humidityChart);
    m_humidityChart->setObjectName(c.humidityChart);
    m_humidityChart->series()->setObjectName(c.humiditySeries);

    m_clearTemperatureButton = new QPushButton(QStringLiteral("Clear graph"), m_temperatureChart);
    m_clearTemperatureButton->setObjectName(c.clearTemperatureButton);
    m_clearTemperatureButton->setGeometry(at.clearTemperatureButton);
    m_clearHumidityButton = new QPushButton(QStringLiteral("Clear Graph"), m_humidityChart);
    m_clearHumidityButton->setObjectName(c.clearHumidityButton);
    m_clearHumidityButton->setGeometry(at.clearHumidityButton);

    m_temperatureZoomBar = new ZoomBar(m_temperatureChart);
    m_temperatureZoomBar->setObjectName(c.temperatureZoomBar);
    m_temperatureZoomBar->setGeometry(at.temperatureZoomBar);
    applyHint(m_temperatureZoomBar, QStringLiteral("Zoom temperature"), false);
    m_humidityZoomBar = new ZoomBar(m_humidityChart);
    m_humidityZoomBar->setObjectName(c.humidityZoomBar);
    m_humidityZoomBar->setGeometry(at.humidityZoomBar);
    applyHint(m_humidityZoomBar, QStringLiteral("Zoom Humidity"), false);

    // Brightness.
    auto *luminosity = new TitledPanel(QStringLiteral("Luminosity"), 28, 16, page);
    luminosity->setObjectName(c.luminosityPanel);
    luminosity->setGeometry(at.luminosityPanel);
    m_brightnessSlider = new QSlider(Qt::Vertical, luminosity);
    m_brightnessSlider->setObjectName(c.brightnessSlider);
    // The range is set before the value, so a stored position outside 49..99 is pulled into range
    // by the slider. Since valueChanged is connected only later, this first value neither sends a
    // command nor writes the setting.
    m_brightnessSlider->setRange(SliderMinimum, SliderMaximum);
    m_brightnessSlider->setValue(c.initialSliderPosition);
    m_brightnessSlider->setGeometry(at.brightnessSlider);
    // A style sheet costs a slider a style of its own; the second station's
    // waits until its tab is first opened.
    QSlider *slider = m_brightnessSlider;
    FirstShowAction::install(
        slider, [slider] { slider->setStyleSheet(QLatin1String(BrightnessSliderLook)); });
    applyHint(m_brightnessSlider, QStringLiteral("Increase/decrease luminosity"), true);

    buildNetworkPanel(page, at);
}

void StationPage::buildNetworkPanel(QWidget *page, const StationPageLayout &at)
{
    const StationConfig &c = m_config;
    // The serial group (station 1) or a picture above the link controls.
    auto *network = new TitledPanel(QStringLiteral(" Network Settings"), 28, 16, page);
    network->setObjectName(c.networkPanel);
    network->setGeometry(at.networkPanel);
    m_networkPanel = network;
    // The link controls are parented to linkGroup, and their layout rectangles are measured from
    // it: the group box when the config has a serial group, otherwise the panel itself.
    QWidget *linkGroup = network;
    if (c.hasSerialGroup) {
        auto *group = new QGroupBox(network);
        group->setGeometry(at.linkGroup);
        linkGroup = group;
    } else {
        auto *picture = new QLabel(network);
        picture->setObjectName(QStringLiteral("Image2"));
        // The pixmap is drawn at the size of its layout rectangle.
        picture->setPixmap(::picture(QStringLiteral("wifi")).pixmap(at.wifiPicture.size()));
        picture->setGeometry(at.wifiPicture);
        picture->setAccessibleName(QStringLiteral("Wi-Fi"));
    }
    auto *ipLabel = new QLabel(QStringLiteral("IP ADDRESS "), linkGroup);
    ipLabel->setFont(tahoma(16));
    FormStyle::setColours(ipLabel, QPalette::WindowText, FormStyle::Maroon);
    ipLabel->setGeometry(at.ipLabel);
    m_ipField = makeField(c.ipField, QString(), linkGroup);
    m_ipField->setFont(tahoma(16));
    m_ipField->setGeometry(at.ipField);
    ipLabel->setBuddy(m_ipField);
    m_ipField->setAccessibleName(QStringLiteral("IP ADDRESS "));
    applyHint(m_ipField, QStringLiteral("Write IP address for your network"), false);

    m_saveIpButton
        = makeButton(c.saveIpButton, QStringLiteral("Save IP address"),
                     QStringLiteral("Write network settings to registry"), 15, linkGroup);
    m_saveIpButton->setGeometry(at.saveIpButton);
    m_resetButton = makeButton(c.resetButton, QStringLiteral("Reset module"),
                               QStringLiteral("Reset module"), 15, linkGroup);
    m_resetButton->setGeometry(at.resetButton);
    // onLinkStateChanged() enables it only once the link is Connected with the socket up;
    // socketClosed disables it again.
    m_resetButton->setEnabled(false);
    // The button starts with the Disconnected caption, "DisConnected".
    m_connectButton = makeButton(c.connectButton, caption(StationLink::State::Disconnected),
                                 QStringLiteral("Connect/Disconnect network"), 15, linkGroup);
    m_connectButton->setGeometry(at.connectButton);
}

void StationPage::userAction(void (StationPage::*rule)())
{
    // The rule is called through the member pointer inside runAction(), so any error it raises is
    // shown through the messages service and stops at this slot.
    runAction(m_services.messages, [this, rule] { (this->*rule)(); });
}

void StationPage::wireControls()
{
    connect(m_connectButton, &QPushButton::clicked, this,
            [this] { userAction(&StationPage::toggleConnection); });
    connect(m_resetButton, &QPushButton::clicked, this,
            [this] { userAction(&StationPage::resetModule); });
    connect(m_saveIpButton, &QPushButton::clicked, this,
            [this] { userAction(&StationPage::saveAddress); });
    connect(m_timeSetButton, &QPushButton::clicked, this,
            [this] { userAction(&StationPage::sendTime); });
    // Program-side changes go through setTimeDateChecked() with signals blocked,
    // so toggled() here is the user's change, by pointer, keys or accessibility.
    connect(m_timeDateCheckBox, &QCheckBox::toggled, this,
            [this] { userAction(&StationPage::sendTimeAndDate); });
    // textChanged, not textEdited: a screen reader sets the text the way the
    // program does, and its change must run the rule like typing.
    connect(m_intervalField, &QLineEdit::textChanged, this,
            [this] { userAction(&StationPage::applyInterval); });
    // setSliderPosition() changes the value with signals blocked and calls applyBrightness()
    // itself, so the program's own change does not run the rule a second time here.
    connect(m_brightnessSlider, &QSlider::valueChanged, this,
            [this] { userAction(&StationPage::applyBrightness); });
    // The bar's value becomes the chart's axis maximum in minutes (see setTemperatureSpan()).
    connect(m_temperatureZoomBar, &QScrollBar::valueChanged, this,
            [this] { userAction(&StationPage::zoomTemperatureChart); });
    connect(m_humidityZoomBar, &QScrollBar::valueChanged, this,
            [this] { userAction(&StationPage::zoomHumidityChart); });
    connect(m_clearTemperatureButton, &QPushButton::clicked, this,
            [this] { userAction(&StationPage::clearTemperatureChart); });
    connect(m_clearHumidityButton, &QPushButton::clicked, this,
            [this] { userAction(&StationPage::clearHumidityChart); });
}

void StationPage::wireSocket()
{
    connect(&m_link, &StationLink::stateChanged, this, &StationPage::onLinkStateChanged);
    // After the socket closes, the reset button stays off until the next Connected state with the
    // socket up.
    connect(&m_link, &StationLink::socketClosed, this,
            [this] { m_resetButton->setEnabled(false); });
    connect(&m_link, &StationLink::frameReceived, this, &StationPage::showFrame);
}

void StationPage::attachLogWindow(LogWindow *window)
{
    // m_logWindow is a QPointer, so it becomes null if the window is deleted, and logWindow() then
    // falls back to the source.
    m_logWindow = window;
    connect(window->clearButton(), &QPushButton::clicked, this,
            [this] { userAction(&StationPage::clearLog); });
}

void StationPage::setLogWindowSource(std::function<LogWindow *()> source)
{
    m_logWindowSource = std::move(source);
}

LogWindow *StationPage::logWindow() const
{
    // An attached window is preferred. Otherwise the source is asked, and since it attaches what
    // it builds, later calls find m_logWindow set. With neither, the result is null.
    if (!m_logWindow && m_logWindowSource)
        return m_logWindowSource();
    return m_logWindow;
}

LogGrid *StationPage::logGrid() const
{
    LogWindow *window = logWindow();
    // logSample() and clearLog() treat a null grid as nothing to do.
    return window ? window->grid() : nullptr;
}

// --- Link ------------------------------------------------------------------

QString StationPage::caption(StationLink::State state)
{
    // Disconnected breaks out of the switch so that it shares the final return.
    switch (state) {
    case StationLink::State::Trying:
        return TryingToConnect;
    case StationLink::State::Connected:
        return Connected;
    case StationLink::State::Disconnected:
        break;
    }
    return DisConnected;
}

void StationPage::onLinkStateChanged(StationLink::State state)
{
    m_connectButton->setText(caption(state));
    if (state == StationLink::State::Connected) {
        // On connecting, the module gets the slider's level at once: for example, slider 70 sends
        // level 80.
        sendTwice(BrightnessLevelCommand(brightnessLevel(m_brightnessSlider->value())));
        // A send that fails closes the socket inside it; the reset is offered
        // only while the socket is up.
        m_resetButton->setEnabled(m_link.socketUp());
    }
}

void StationPage::toggleConnection()
{
    const StationLink::State state = m_link.state();
    // A press while a failure is waited out ends the retries like a disconnect.
    if (state == StationLink::State::Connected || m_link.failurePending()) {
        m_link.close(); // disables the reset button when the socket was up
        m_sampler.stop();
        m_sampler.clearReading();
        m_temperatureMeter->setPosition(0);
        m_humidityMeter->setPosition(0);
        m_temperatureChart->removeAllPoints();
        m_humidityChart->removeAllPoints();
        m_temperatureField->setText(m_sampler.temperatureText());
        m_humidityField->setText(QString::number(m_sampler.humidity()));
        if (m_config.uncheckTimeDateOnDisconnect)
            setTimeDateChecked(false);
    } else if (state == StationLink::State::Disconnected) {
        // The outcome arrives through stateChanged, and onLinkStateChanged() then updates the
        // caption.
        m_link.open();
    }
    // "Trying to connect..": an attempt under way ends only in its notification.
}

void StationPage::send(const QString &command)
{
    m_link.send(toWire(command));
}

void StationPage::sendTwice(const QString &command)
{
    m_link.sendTwice(toWire(command));
}

void StationPage::resetModule()
{
    // The reset is sent while the socket is still up. If the link is Connected, the toggle then
    // closes it and clears the page.
    sendTwice(ResetCommand());
    toggleConnection();
}

void StationPage::saveAddress()
{
    // The setting is written before setHost(), so even when setHost() refuses (socket up,
    // different host) the new address is already stored and the error goes on to the caller.
    m_services.settings.WriteSetting(ProgramKey, m_config.ipSetting, m_ipField->text());
    setHost(m_ipField->text());
}

void StationPage::setIpText(const QString &text)
{
    m_ipField->setText(text);
}

void StationPage::showFrame(const ReadingFrame &frame)
{
    // Frames that carry no reading are dropped without touching the widgets.
    if (!frame.carriesReading)
        return;
    // The pacer is told before any widget changes, so it can paint this frame's changes together.
    m_readingPacer.aboutToChange();
    // A line edit lays out every text it is given; an unchanged one is left alone.
    if (m_temperatureField->text() != frame.temperatureText)
        m_temperatureField->setText(frame.temperatureText);
    if (m_humidityField->text() != frame.humidityText)
        m_humidityField->setText(frame.humidityText);
    // The meters move only when both values were read as numbers, while the fields still show
    // whatever texts arrived.
    if (frame.temperature && frame.humidity) {
        m_temperatureMeter->setPosition(*frame.temperature);
        m_humidityMeter->setPosition(*frame.humidity);
    }
}

// --- Brightness ----------------------------------------------------------------

void StationPage::setSliderPosition(int position)
{
    // Example: 120 becomes 99 and 10 becomes 49. A clamped value equal to the current one sends
    // nothing and stores nothing.
    const int limited = std::clamp(position, SliderMinimum, SliderMaximum);
    if (limited == m_brightnessSlider->value())
        return;
    {
        // Signals are blocked so that valueChanged does not run applyBrightness() through
        // userAction(). It runs once below, and its error travels to this caller.
        const QSignalBlocker blocker(m_brightnessSlider);
        m_brightnessSlider->setValue(limited);
    }
    applyBrightness();
}

void StationPage::applyBrightness()
{
    const int position = m_brightnessSlider->value();
    // The slider position is stored, not the level derived from it.
    m_services.settings.WriteSetting(ProgramKey, m_config.sliderSetting, QString::number(position));
    // Example: position 49 sends step 5 (off), and position 60 sends level 90.
    if (position == SliderMinimum)
        send(BrightnessStepCommand(OffStep));
    else
        send(BrightnessLevelCommand(brightnessLevel(position)));
}

// --- Time and date -------------------------------------------------------------

void StationPage::sendTime()
{
    // The field's text is sent as it stands, with no check of its form.
    sendTwice(TimeSetCommand(m_timeField->text()));
}

void StationPage::setTimeDateChecked(bool checked)
{
    if (m_timeDateCheckBox->isChecked() == checked)
        return;
    {
        // Signals are blocked so toggled() does not run sendTimeAndDate() through userAction(); it
        // is called directly below.
        const QSignalBlocker blocker(m_timeDateCheckBox);
        m_timeDateCheckBox->setChecked(checked);
    }
    sendTimeAndDate();
}

void StationPage::sendTimeAndDate()
{
    // "000" is sent whenever the box is unchecked or the link is not Connected.
    QString interval = QStringLiteral("000");
    const bool connected = m_link.state() == StationLink::State::Connected;
    // Checked and connected sends the field's interval, and unchecked and connected sends "000".
    // When not connected, the box is cleared, the user is told, and a command with "000" is still
    // composed and handed to sendTwice().
    if (m_timeDateCheckBox->isChecked() && connected) {
        interval = intervalText(m_intervalField->text());
    } else if (!connected) {
        // This unchecking must not run the action again.
        const QSignalBlocker blocker(m_timeDateCheckBox);
        m_timeDateCheckBox->setChecked(false);
        m_services.messages.message(QStringLiteral("Not connected"));
    }
    // The command is stored before sending, so lastTimeDateCommand() holds it even when the link
    // is down.
    m_lastTimeDateCommand = TimeDateCommand(m_timeField->text(), m_sampler.dateText(), interval);
    sendTwice(m_lastTimeDateCommand);
}

void StationPage::setIntervalText(const QString &text)
{
    if (m_intervalField->text() == text)
        return;
    {
        // Signals are blocked so textChanged does not run applyInterval() through userAction(); it
        // is called directly below.
        const QSignalBlocker blocker(m_intervalField);
        m_intervalField->setText(text);
    }
    applyInterval();
}

void StationPage::applyInterval()
{
    const QString text = m_intervalField->text();
    // The config decides how the text is read as a number.
    const int value = m_config.strictIntervalRule ? toWholeNumber(text) : leadingDigitsValue(text);
    // Below 5, the field is set to "5", and this rule then runs again on "5" and stores that.
    // Example: a typed "3" is never stored; "5" is stored instead.
    if (value < 5) {
        setIntervalText(QStringLiteral("5"));
        return;
    }
    // The text is stored as it stands, including more than two digits when the program set it.
    m_services.settings.WriteSetting(ProgramKey, m_config.intervalSetting, text);
}

void StationPage::setTimeText(const QString &text)
{
    m_timeField->setText(text);
}

// --- Tick and minute sample ----------------------------------------------------

void StationPage::wireSampler()
{
    // The time text goes straight to the field, with no rule behind it.
    connect(&m_sampler, &StationSampler::timeTextChanged, m_timeField, &QLineEdit::setText);
    // At the top of each hour the time-and-date command goes out again, with the interval chosen
    // as in sendTimeAndDate().
    connect(&m_sampler, &StationSampler::topOfHour, this, &StationPage::sendTimeAndDate);
    // Both consumers get each sample: the charts first, then the log, in connection order.
    connect(&m_sampler, &StationSampler::sampleTaken, this, &StationPage::chartSample);
    connect(&m_sampler, &StationSampler::sampleTaken, this, &StationPage::logSample);
    // When the sampler wraps at its wrap minute, both charts start again empty.
    connect(&m_sampler, &StationSampler::chartsWrapped, this, [this] {
        m_temperatureChart->removeAllPoints();
        m_humidityChart->removeAllPoints();
    });
}

void StationPage::chartSample(const Sample &sample)
{
    // A temperature that is no number leaves a gap at its minute in both charts.
    if (!sample.temperature)
        return;
    // Both charts share the sampler's minute counter as their x value.
    const int minute = m_sampler.minuteCounter();
    m_temperatureChart->addPoint(minute, *sample.temperature, TemperaturePointColour);
    m_humidityChart->addPoint(minute, sample.humidity, HumidityPointColour);
}

void StationPage::logSample(const Sample &sample)
{
    // Without a temperature or a grid, nothing is logged and the row counter stays where it is.
    // logGrid() may build the window through the source.
    LogGrid *grid = sample.temperature ? logGrid() : nullptr;
    if (!grid)
        return;
    const int row = m_nextLogRow;
    // The columns are 0 date, 1 long time, 2 temperature text and 3 humidity. After clearLog(),
    // the first sample fills row 1, addRow() makes room, and the next sample goes to row 2.
    grid->setCells(1, row, m_services.timeFormat.longTime(sample.time.time()));
    grid->setCells(0, row, logDateText(m_services.timeFormat, sample.time.date()));
    grid->setCells(2, row, sample.temperatureText);
    grid->setCells(3, row, QString::number(sample.humidity));
    grid->addRow();
    ++m_nextLogRow;
}

// --- Charts and log --------------------------------------------------------------

void StationPage::zoomTemperatureChart()
{
    setTemperatureSpan(m_temperatureZoomBar->value());
}

void StationPage::setTemperatureSpan(double minutes)
{
    m_temperatureChart->setBottomAxisMaximum(minutes);
    // The wrap minute is read back from the chart rather than taken from the argument, so it
    // follows whatever maximum the chart kept.
    m_sampler.setWrapMinute(m_temperatureChart->bottomAxisMaximum());
}

void StationPage::zoomHumidityChart()
{
    // Only the humidity axis moves, because the wrap minute follows the temperature chart alone.
    m_humidityChart->setBottomAxisMaximum(m_humidityZoomBar->value());
}

void StationPage::clearTemperatureChart()
{
    // Only the points go; the sampler's minute counter keeps running.
    m_temperatureChart->removeAllPoints();
}

void StationPage::clearHumidityChart()
{
    m_humidityChart->removeAllPoints();
}

void StationPage::clearLog()
{
    LogGrid *grid = logGrid();
    if (!grid)
        return;
    grid->clearRows();
    // The counter returns to 1 and the grid is left with two rows, so the next sample is written
    // in row 1.
    m_nextLogRow = 1;
    grid->setRowCount(2);
}
