/*
 * Builds one station's page and runs its rules: reading meters and fields, the clock and time
 * controls, two charts, the brightness slider and the network panel. It ties them to the station's
 * link and minute sampler. Every user control reaches its rule through userAction. Link frames
 * fill the reading fields and meters. The sampler's ticks set the time field, its minute samples
 * become chart points and log rows, and its top-of-hour signal resends the time-and-date command.
 * Program-side setters block a control's signals while setting it, then run its rule once
 * themselves, so no rule runs twice.
 */
#include "clockstation.h"

#include "app/appservices.h"
#include "base/errordisplay.h"
#include "base/hinttext.h"
#include "base/messages.h"
#include "base/pcclock.h"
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
#include "widgets/balloonhints.h"
#include "widgets/digitsvalidator.h"
#include "widgets/firstshowaction.h"
#include "widgets/formstyle.h"
#include "widgets/programicon.h"
#include "widgets/shadowbutton.h"
#include "widgets/titledpanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

using FormStyle::tahoma;

namespace {

constexpr QColor TemperaturePointColour = FormStyle::Red;
constexpr QColor HumidityPointColour = FormStyle::Green;
// The slider runs 49 to 99. At 49 the off step is sent instead of a level, so sent levels run from
// 51 (slider 99) to 100 (slider 50).
constexpr int SliderMinimum = 49;
constexpr int SliderMaximum = 99;
constexpr int OffStep = 5;

// A broad track lit from the bottom up to a wide thumb, so the brightness
// slider reads as a brightness control across the whole panel.
constexpr char BrightnessSliderLook[]
    = "QSlider::groove:vertical { width: 22px; border: 1px solid #404040; border-radius: 11px;"
      " background: #3a3a3a; }"
      "QSlider::add-page:vertical { border: 1px solid #404040; border-radius: 11px;"
      " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff6a0, stop:1 #e0a000); }"
      "QSlider::sub-page:vertical { border: 1px solid #404040; border-radius: 11px;"
      " background: #3a3a3a; }"
      "QSlider::handle:vertical { height: 28px; margin: 0 -42px; border: 1px solid #303030;"
      " border-radius: 5px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
      " stop:0 #fafafa, stop:0.5 #c8c8c8, stop:1 #9a9a9a); }"
      "QSlider::handle:vertical:focus { border: 2px solid #1e5ac8; }";

// The module's level runs against the slider: the higher the slider, the lower the level.
int brightnessLevel(int sliderPosition)
{
    // For example, position 99 gives level 51 and position 50 gives level 100.
    return 150 - sliderPosition;
}

// A control with no caption or label of its own is named by its hint.
void applyHint(QWidget *widget, const QString &hint, bool nameFromHint)
{
    // The hint always becomes the balloon hint. Only when asked does its spoken part also become
    // the accessible name.
    BalloonHints::setHint(widget, hint);
    if (nameFromHint)
        widget->setAccessibleName(HintText::split(hint).spoken());
}

QLineEdit *makeField(const QString &name, const QString &text, QWidget *parent)
{
    // Every field made here is named, has no length limit, and gets its text only after those
    // settings.
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    // The module and the settings decide what these fields hold, not an input limit.
    field->setMaxLength(std::numeric_limits<int>::max());
    // The text last: a field lays out its text anew at each change of limit or font.
    field->setText(text);
    return field;
}

// A hidden field has no label to name it, so its object name is also its accessible name.
QLineEdit *makeHiddenField(const QString &name, const QString &text, QWidget *parent)
{
    QLineEdit *field = makeField(name, text, parent);
    field->setAccessibleName(name);
    field->hide();
    return field;
}

// Made empty and given its text only at the end, after font, palette, frame, margins and alignment
// are set.
QLineEdit *makeReadingField(const QString &name, const QString &text, const QString &hint,
                            QWidget *parent)
{
    QLineEdit *field = makeField(name, QString(), parent);
    field->setFont(tahoma(27));
    // Lime on black without a frame, the text a pixel in from each edge.
    FormStyle::setColours(field, QPalette::Text, FormStyle::Lime, QPalette::Base, FormStyle::Black);
    field->setFrame(false);
    field->setTextMargins(1, 1, 1, 1);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    applyHint(field, hint, true);
    field->setText(text);
    return field;
}

// A button is named by its caption, so its hint is never used as its accessible name, and an empty
// hint adds nothing.
ShadowButton *makeButton(const QString &name, const QString &caption, const QString &hint,
                         int fontPixels, QWidget *parent)
{
    auto *button = new ShadowButton(caption, parent);
    button->setObjectName(name);
    button->setFont(tahoma(fontPixels));
    if (!hint.isEmpty())
        applyHint(button, hint, false);
    return button;
}

} // namespace

ClockStation::ClockStation(const StationConfig &config, AppServices &services, QWidget *page,
                           QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_services(services)
    , m_link(services.messages)
    , m_sampler(m_link, services.clock, services.timeFormat, services.messages)
{
    // Object names depend on whether this is station 1: the timer becomes "Timer1" or "Timer2" and
    // the link "wifi" or "wifi1".
    setObjectName(QStringLiteral("station%1").arg(config.number));
    m_link.setParent(this);
    m_sampler.setParent(this);
    m_sampler.tickTimer()->setObjectName(config.number == 1 ? QStringLiteral("Timer1")
                                                            : QStringLiteral("Timer2"));
    m_link.setObjectName(config.number == 1 ? QStringLiteral("wifi") : QStringLiteral("wifi1"));

    // Controls are built before the pacer takes the reading widgets and before any wiring. Values
    // set during the build therefore trigger no rules.
    buildControls(page);
    m_readingPacer.setParent(this);
    for (QWidget *widget :
         {static_cast<QWidget *>(m_temperatureField), static_cast<QWidget *>(m_humidityField),
          static_cast<QWidget *>(m_temperatureMeter), static_cast<QWidget *>(m_humidityMeter)})
        m_readingPacer.addWidget(widget);
    wireControls();
    wireSocket();
    wireSampler();
    // The sampler's wrap starts at the temperature chart's span; setTemperatureSpan keeps the two
    // together afterwards.
    m_sampler.setWrapMinute(m_temperatureChart->bottomAxisMaximum());
}

ClockStation::~ClockStation()
{
    // The program ends with links still open; no station step may run then.
    m_link.disconnect(this);
}

// Lays out every control at fixed pixel positions on the page. Controls that rules need but the
// user must not reach are placed on a hidden holder.
void ClockStation::buildControls(QWidget *page)
{
    const StationConfig &c = m_config;

    // Top panel: meters, readings, clock and time controls.
    auto *top = new TitledPanel(QStringLiteral("Time & temperature & humidity"), 30, 20, page);
    top->setObjectName(c.topPanel);
    top->setGeometry(0, 0, 1346, 366);

    m_temperatureMeter = new DialMeter(DialMeterSettings::temperature(), top);
    m_temperatureMeter->setObjectName(c.temperatureMeter);
    m_temperatureMeter->setGeometry(6, 34, 524, 312);
    m_temperatureField = makeReadingField(c.temperatureField, QStringLiteral("0,0"),
                                          QStringLiteral("Temperature digitally"), top);
    // x = 6 + 524 - 76 = 454, so the 70-wide field ends at 524, six pixels inside the meter's
    // right edge at 530. y = 34 + 312 - 47 = 299, so it ends at 340, six inside the meter's bottom
    // at 346.
    m_temperatureField->setGeometry(6 + 524 - 76, 34 + 312 - 47, 70, 41);

    m_humidityMeter = new DialMeter(DialMeterSettings::humidity(), top);
    m_humidityMeter->setObjectName(c.humidityMeter);
    m_humidityMeter->setGeometry(536, 34, 512, 312);
    m_humidityField = makeReadingField(c.humidityField, QStringLiteral("0"),
                                       QStringLiteral("Humidity digitally"), top);
    // The same corner rule for humidity: 536 + 512 - 70 = 978, and with width 64 the field ends at
    // 1042, six inside 1048.
    m_humidityField->setGeometry(536 + 512 - 70, 34 + 312 - 47, 64, 41);

    m_analogClock = new AnalogClock(m_services.clock, top);
    m_analogClock->setObjectName(c.analogClock);
    m_analogClock->setGeometry(1062, 34, 250, 248);
    applyHint(m_analogClock, QStringLiteral("Analog clock"), true);

    m_timeField = makeField(c.timeField, QString(), top);
    m_timeField->setFont(tahoma(17));
    m_timeField->setStyleSheet(QStringLiteral("QLineEdit { color: fuchsia; }"));
    m_timeField->setGeometry(1240, 286, 96, 29);
    m_timeField->setAccessibleName(QStringLiteral("Time"));

    m_timeDateCheckBox = new QCheckBox(QStringLiteral("Clock and Date"), top);
    m_timeDateCheckBox->setObjectName(c.timeDateCheckBox);
    m_timeDateCheckBox->setFont(tahoma(16));
    m_timeDateCheckBox->setGeometry(1062, 292, 170, 24);
    applyHint(m_timeDateCheckBox,
              QStringLiteral("If checked clock will show | time and date periodically"), false);

    m_intervalField = makeField(c.intervalField, QStringLiteral("0"), top);
    m_intervalField->setGeometry(1062, 322, 40, 26);
    // Only typing is limited; a longer stored value is kept as it is.
    m_intervalField->setValidator(new DigitsValidator(2, m_intervalField));
    auto *intervalLabel = new QLabel(QStringLiteral("Seconds"), top);
    intervalLabel->setObjectName(c.intervalLabel);
    intervalLabel->setGeometry(1108, 326, 70, 20);
    intervalLabel->setBuddy(m_intervalField);
    m_intervalField->setAccessibleName(QStringLiteral("Seconds"));
    applyHint(m_intervalField, QStringLiteral("Enter seconds between clock and date"), false);

    m_timeSetButton
        = makeButton(c.timeSetButton, QStringLiteral("Time set"),
                     QStringLiteral("Sinchronize system time with remote clock"), 16, top);
    m_timeSetButton->setGeometry(1232, 322, 104, 36);

    // Hidden members: they hold texts and positions the rules use. They sit
    // together on a holder of the page that is never shown, so neither the
    // user nor a screen reader (which meets only shown controls) reaches them.
    auto *hidden = new QWidget(page);
    hidden->setObjectName(c.tabName + QStringLiteral("Hidden"));
    hidden->hide();
    m_deviceIdField = makeHiddenField(c.deviceIdField, QStringLiteral("Orvane"), hidden);
    // Built only when the config names it; wireControls connects it only when it exists.
    if (!c.intervalScrollBar.isEmpty()) {
        m_intervalScrollBar = new QScrollBar(Qt::Horizontal, hidden);
        m_intervalScrollBar->setObjectName(c.intervalScrollBar);
        m_intervalScrollBar->setRange(2, 120);
        m_intervalScrollBar->setValue(2);
        m_intervalScrollBar->hide();
    }
    m_stepGroup = new QGroupBox(QStringLiteral("Lum"), hidden);
    m_stepGroup->setObjectName(c.stepGroup);
    m_stepGroup->setToolTip(QStringLiteral("Luminosity in 25% steps"));
    // Button ids 0 to 4 follow the order of steps, and "OFF" (id 4) is checked at start.
    // stepGroupClickRule sends id + 1, so OFF sends step 5, the same step the slider sends at its
    // minimum.
    m_stepButtons = new QButtonGroup(m_stepGroup);
    const QStringList steps = {QStringLiteral("100% "), QStringLiteral("75%"),
                               QStringLiteral("50%"), QStringLiteral("25%"), QStringLiteral("OFF")};
    for (int i = 0; i < steps.size(); ++i)
        m_stepButtons->addButton(new QRadioButton(steps.at(i), m_stepGroup), i);
    m_stepButtons->button(4)->setChecked(true);
    m_stepGroup->hide();

    // Charts.
    m_temperatureChart
        = new StationChart(StationChartSettings::temperature(), page, QRect(0, 369, 502, 468));
    m_temperatureChart->setObjectName(c.temperatureChart);
    m_temperatureChart->series()->setObjectName(c.temperatureSeries);
    m_humidityChart
        = new StationChart(StationChartSettings::humidity(), page, QRect(504, 369, 439, 468));
    m_humidityChart->setObjectName(c.humidityChart);
    m_humidityChart->series()->setObjectName(c.humiditySeries);

    m_clearTemperatureButton = new QPushButton(QStringLiteral("Clear graph"), m_temperatureChart);
    m_clearTemperatureButton->setObjectName(c.clearTemperatureButton);
    // Top right of each chart: 502 - 96 = 406, and 88 wide it ends at 494, eight pixels from the
    // right edge.
    m_clearTemperatureButton->setGeometry(502 - 96, 6, 88, 26);
    m_clearHumidityButton = new QPushButton(QStringLiteral("Clear Graph"), m_humidityChart);
    m_clearHumidityButton->setObjectName(c.clearHumidityButton);
    m_clearHumidityButton->setGeometry(439 - 96, 6, 88, 26);

    m_temperatureZoomBar = new ZoomBar(m_temperatureChart);
    m_temperatureZoomBar->setObjectName(c.temperatureZoomBar);
    // Along each chart's bottom: 468 - 21 = 447, and 17 high it ends at 464.
    m_temperatureZoomBar->setGeometry(4, 468 - 21, 160, 17);
    applyHint(m_temperatureZoomBar, QStringLiteral("Zoom temperature"), false);
    m_humidityZoomBar = new ZoomBar(m_humidityChart);
    m_humidityZoomBar->setObjectName(c.humidityZoomBar);
    m_humidityZoomBar->setGeometry(4, 468 - 21, 169, 17);
    applyHint(m_humidityZoomBar, QStringLiteral("Zoom Humidity"), false);

    // Brightness.
    auto *luminosity = new TitledPanel(QStringLiteral("Luminosity"), 28, 16, page);
    luminosity->setObjectName(c.luminosityPanel);
    luminosity->setGeometry(945, 369, 160, 468);
    m_brightnessSlider = new QSlider(Qt::Vertical, luminosity);
    m_brightnessSlider->setObjectName(c.brightnessSlider);
    m_brightnessSlider->setRange(SliderMinimum, SliderMaximum);
    // The starting position is set before wireControls connects valueChanged, so it writes no
    // setting and sends no command.
    m_brightnessSlider->setValue(c.initialSliderPosition);
    m_brightnessSlider->setGeometry(15, 34, 130, 425);
    // A style sheet costs a slider a style of its own; the second station's
    // waits until its tab is first opened.
    QSlider *slider = m_brightnessSlider;
    FirstShowAction::install(
        slider, [slider] { slider->setStyleSheet(QLatin1String(BrightnessSliderLook)); });
    applyHint(m_brightnessSlider, QStringLiteral("Increase/decrease luminosity"), true);

    // Network settings: the serial group (station 1) or a picture above the link controls.
    auto *network = new TitledPanel(QStringLiteral(" Network Settings"), 28, 16, page);
    network->setObjectName(c.networkPanel);
    network->setGeometry(1107, 369, 219, 468);
    m_networkPanel = network;
    QWidget *linkGroup = network;
    int top0 = 150;
    // With a serial group, the link controls sit inside a group box starting 8 pixels down.
    // Otherwise they sit on the panel from y 150, below the picture.
    if (c.hasSerialGroup) {
        auto *group = new QGroupBox(network);
        group->setGeometry(13, 239, 193, 221);
        linkGroup = group;
        top0 = 8;
    } else {
        auto *picture = new QLabel(network);
        picture->setObjectName(QStringLiteral("Image2"));
        picture->setPixmap(::picture(QStringLiteral("wifi")).pixmap(QSize(97, 105)));
        picture->setGeometry(61, 36, 97, 105);
        picture->setAccessibleName(QStringLiteral("Wi-Fi"));
    }
    // The left margin is 8 inside the group box and 21 on the bare panel.
    const int left = c.hasSerialGroup ? 8 : 21;
    auto *ipLabel = new QLabel(QStringLiteral("IP ADDRESS "), linkGroup);
    ipLabel->setFont(tahoma(16));
    FormStyle::setColours(ipLabel, QPalette::WindowText, FormStyle::Maroon);
    ipLabel->setGeometry(left, top0, 177, 20);
    m_ipField = makeField(c.ipField, QString(), linkGroup);
    m_ipField->setFont(tahoma(16));
    m_ipField->setGeometry(left, top0 + 22, 177, 28);
    ipLabel->setBuddy(m_ipField);
    m_ipField->setAccessibleName(QStringLiteral("IP ADDRESS "));
    applyHint(m_ipField, QStringLiteral("Write IP address for your network"), false);

    m_saveIpButton
        = makeButton(c.saveIpButton, QStringLiteral("Save IP address"),
                     QStringLiteral("Write network settings to registry"), 15, linkGroup);
    m_saveIpButton->setGeometry(left, top0 + 58, 177, 36);
    m_resetButton = makeButton(c.resetButton, QStringLiteral("Reset module"),
                               QStringLiteral("Reset module"), 15, linkGroup);
    m_resetButton->setGeometry(left, top0 + 100, 177, 36);
    // Stays disabled until onLinkStateChanged sees a connection with its socket up.
    m_resetButton->setEnabled(false);
    m_connectButton = makeButton(c.connectButton, caption(StationLink::State::Disconnected),
                                 QStringLiteral("Connect/Disconnect network"), 15, linkGroup);
    m_connectButton->setGeometry(left, top0 + 142, 177, 41);
}

// The single path from a control to its rule. The rule runs under runAction with the app's
// messages.
void ClockStation::userAction(void (ClockStation::*rule)())
{
    runAction(m_services.messages, [this, rule] { (this->*rule)(); });
}

void ClockStation::wireControls()
{
    connect(m_connectButton, &QPushButton::clicked, this,
            [this] { userAction(&ClockStation::connectAction); });
    connect(m_resetButton, &QPushButton::clicked, this,
            [this] { userAction(&ClockStation::resetAction); });
    connect(m_saveIpButton, &QPushButton::clicked, this,
            [this] { userAction(&ClockStation::saveIpAction); });
    connect(m_timeSetButton, &QPushButton::clicked, this,
            [this] { userAction(&ClockStation::timeSetAction); });
    // Program-side changes go through setTimeDateChecked() with signals blocked,
    // so toggled() here is the user's change, by pointer, keys or accessibility.
    connect(m_timeDateCheckBox, &QCheckBox::toggled, this,
            [this] { userAction(&ClockStation::timeAndDateAction); });
    // textChanged, not textEdited: a screen reader sets the text the way the
    // program does, and its change must run the rule like typing.
    connect(m_intervalField, &QLineEdit::textChanged, this,
            [this] { userAction(&ClockStation::intervalRule); });
    connect(m_brightnessSlider, &QSlider::valueChanged, this,
            [this] { userAction(&ClockStation::sliderChangeRule); });
    connect(m_stepButtons, &QButtonGroup::idClicked, this,
            [this] { userAction(&ClockStation::stepGroupClickRule); });
    if (m_intervalScrollBar)
        connect(m_intervalScrollBar, &QScrollBar::valueChanged, this,
                [this] { userAction(&ClockStation::intervalScrollBarChange); });
    connect(m_temperatureZoomBar, &QScrollBar::valueChanged, this,
            [this] { userAction(&ClockStation::temperatureZoomAction); });
    connect(m_humidityZoomBar, &QScrollBar::valueChanged, this,
            [this] { userAction(&ClockStation::humidityZoomAction); });
    connect(m_clearTemperatureButton, &QPushButton::clicked, this,
            [this] { userAction(&ClockStation::clearTemperatureAction); });
    connect(m_clearHumidityButton, &QPushButton::clicked, this,
            [this] { userAction(&ClockStation::clearHumidityAction); });
}

void ClockStation::wireSocket()
{
    // socketClosed turns the reset offer off whatever the state change says.
    connect(&m_link, &StationLink::stateChanged, this, &ClockStation::onLinkStateChanged);
    connect(&m_link, &StationLink::socketClosed, this,
            [this] { m_resetButton->setEnabled(false); });
    connect(&m_link, &StationLink::frameReceived, this, &ClockStation::showFrame);
}

void ClockStation::attachLogWindow(LogWindow *window)
{
    m_logWindow = window;
    connect(window->clearButton(), &QPushButton::clicked, this,
            [this] { userAction(&ClockStation::clearLogAction); });
}

void ClockStation::setLogWindowSource(std::function<LogWindow *()> source)
{
    m_logWindowSource = std::move(source);
}

// An attached window always wins. Otherwise the source is asked on every call, without keeping its
// answer, and may still give null.
LogWindow *ClockStation::logWindow() const
{
    if (!m_logWindow && m_logWindowSource)
        return m_logWindowSource();
    return m_logWindow;
}

LogGrid *ClockStation::logGrid() const
{
    LogWindow *window = logWindow();
    // Null when there is no window; logSample and clearLogAction then do nothing.
    return window ? window->grid() : nullptr;
}

// --- Link ------------------------------------------------------------------

QString ClockStation::caption(StationLink::State state)
{
    // Disconnected breaks out of the switch, and so does any state not listed; both get
    // DisConnected.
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

void ClockStation::onLinkStateChanged(StationLink::State state)
{
    m_connectButton->setText(caption(state));
    if (state == StationLink::State::Connected) {
        // On connection, the slider's current level is sent twice, so the module matches the
        // slider.
        sendTwice(BrightnessLevelCommand(brightnessLevel(m_brightnessSlider->value())));
        // A send that fails closes the socket inside it; the reset is offered
        // only while the socket is up.
        m_resetButton->setEnabled(m_link.socketUp());
    }
}

// Connected or failure pending: close and zero the meters, fields and charts. Disconnected: open.
// Trying: nothing.
void ClockStation::connectAction()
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
        m_temperatureField->setText(QStringLiteral("0,0"));
        m_humidityField->setText(QStringLiteral("0"));
        // Goes through setTimeDateChecked, which runs timeAndDateAction once itself.
        if (m_config.uncheckTimeDateOnDisconnect)
            setTimeDateChecked(false);
    } else if (state == StationLink::State::Disconnected) {
        m_link.open();
    }
    // "Trying to connect..": an attempt under way ends only in its notification.
}

void ClockStation::send(const QString &command)
{
    // Every command is turned into wire form by toWire before the link gets it.
    m_link.send(toWire(command));
}

void ClockStation::sendTwice(const QString &command)
{
    m_link.sendTwice(toWire(command));
}

void ClockStation::resetAction()
{
    // The reset goes out twice first. connectAction then closes a connected link and clears what
    // it showed.
    sendTwice(ResetCommand());
    connectAction();
}

void ClockStation::saveIpAction()
{
    // The address is stored before the link is given it as host.
    m_services.settings.WriteSetting(ProgramKey, m_config.ipSetting, m_ipField->text());
    setHost(m_ipField->text());
}

void ClockStation::setIpText(const QString &text)
{
    m_ipField->setText(text);
}

void ClockStation::showFrame(const ReadingFrame &frame)
{
    // Frames without a reading change nothing.
    if (!frame.carriesReading)
        return;
    // The pacer is told before any reading widget changes.
    m_readingPacer.aboutToChange();
    // A line edit lays out every text it is given; an unchanged one is left alone.
    if (m_temperatureField->text() != frame.temperatureText)
        m_temperatureField->setText(frame.temperatureText);
    if (m_humidityField->text() != frame.humidityText)
        m_humidityField->setText(frame.humidityText);
    // Both fields show their texts, but the meters move only when both numbers were read.
    if (frame.temperature && frame.humidity) {
        m_temperatureMeter->setPosition(*frame.temperature);
        m_humidityMeter->setPosition(*frame.humidity);
    }
}

// --- Brightness ----------------------------------------------------------------

void ClockStation::setSliderPosition(int position)
{
    // Clamped first: 120 becomes 99 and 10 becomes 49. A position the slider already holds writes
    // and sends nothing.
    const int limited = std::clamp(position, SliderMinimum, SliderMaximum);
    if (limited == m_brightnessSlider->value())
        return;
    {
        const QSignalBlocker blocker(m_brightnessSlider);
        m_brightnessSlider->setValue(limited);
    }
    // The value was set with signals blocked, so the rule runs only here, once.
    sliderChangeRule();
}

void ClockStation::sliderChangeRule()
{
    const int position = m_brightnessSlider->value();
    // The position is stored on every change, including at the minimum.
    m_services.settings.WriteSetting(ProgramKey, m_config.sliderSetting, QString::number(position));
    if (position == SliderMinimum)
        send(BrightnessStepCommand(OffStep));
    else
        send(BrightnessLevelCommand(brightnessLevel(position)));
}

int ClockStation::stepGroupIndex() const
{
    return m_stepButtons->checkedId();
}

void ClockStation::stepGroupClickRule()
{
    const int index = stepGroupIndex();
    // checkedId gives -1 when nothing is checked; that sends nothing. Ids 0 to 4 send steps 1 to
    // 5.
    if (index >= 0 && index <= 4)
        send(BrightnessStepCommand(index + 1));
}

// --- Time and date -------------------------------------------------------------

void ClockStation::timeSetAction()
{
    sendTwice(TimeSetCommand(m_timeField->text()));
}

void ClockStation::setTimeDateChecked(bool checked)
{
    if (m_timeDateCheckBox->isChecked() == checked)
        return;
    {
        const QSignalBlocker blocker(m_timeDateCheckBox);
        m_timeDateCheckBox->setChecked(checked);
    }
    timeAndDateAction();
}

void ClockStation::timeAndDateAction()
{
    // The interval is "000" unless the box is checked and the link connected.
    QString interval = QStringLiteral("000");
    const bool connected = m_link.state() == StationLink::State::Connected;
    // When not connected, the box is unchecked and a message shown, yet the command is still built
    // with "000" and sent.
    if (m_timeDateCheckBox->isChecked() && connected) {
        interval = intervalText(m_intervalField->text());
    } else if (!connected) {
        // This unchecking must not run the action again.
        const QSignalBlocker blocker(m_timeDateCheckBox);
        m_timeDateCheckBox->setChecked(false);
        m_services.messages.message(QStringLiteral("Not connected"));
    }
    // Kept as the last command sent; the date comes from the sampler.
    m_lastTimeDateCommand = TimeDateCommand(m_timeField->text(), m_sampler.dateText(), interval);
    sendTwice(m_lastTimeDateCommand);
}

void ClockStation::setIntervalText(const QString &text)
{
    if (m_intervalField->text() == text)
        return;
    {
        const QSignalBlocker blocker(m_intervalField);
        m_intervalField->setText(text);
    }
    // Signals were blocked while setting the text, so the rule runs only here.
    intervalRule();
}

void ClockStation::intervalRule()
{
    const QString text = m_intervalField->text();
    // The strict rule converts the whole text; the other reads only the leading digits, so "12abc"
    // counts as 12.
    const int value = m_config.strictIntervalRule ? toWholeNumber(text) : leadingDigitsValue(text);
    // Below 5 the field is set to "5". That reruns this rule through setIntervalText, and the
    // rerun stores "5".
    if (value < 5) {
        setIntervalText(QStringLiteral("5"));
        return;
    }
    // The field's text is stored as it stands, not the number read from it.
    m_services.settings.WriteSetting(ProgramKey, m_config.intervalSetting, text);
}

void ClockStation::intervalScrollBarChange()
{
    // Stored under the fixed name "Time date secs", not a per-station setting name from the
    // config.
    m_services.settings.WriteSetting(ProgramKey, QStringLiteral("Time date secs"),
                                     QString::number(m_intervalScrollBar->value()));
}

void ClockStation::setTimeText(const QString &text)
{
    m_timeField->setText(text);
}

void ClockStation::setDateText(const QString &text)
{
    m_sampler.setDateText(text);
}

// --- Tick and minute sample ----------------------------------------------------

void ClockStation::wireSampler()
{
    connect(&m_sampler, &StationSampler::timeTextChanged, m_timeField, &QLineEdit::setText);
    connect(&m_sampler, &StationSampler::topOfHour, this, &ClockStation::timeAndDateAction);
    // The chart slot is connected before the log slot, so each sample is charted before it is
    // logged.
    connect(&m_sampler, &StationSampler::sampleTaken, this, &ClockStation::chartSample);
    connect(&m_sampler, &StationSampler::sampleTaken, this, &ClockStation::logSample);
    // When the sampler wraps, both charts are emptied together.
    connect(&m_sampler, &StationSampler::chartsWrapped, this, [this] {
        m_temperatureChart->removeAllPoints();
        m_humidityChart->removeAllPoints();
    });
}

void ClockStation::chartSample(const Sample &sample)
{
    // A temperature that is no number leaves a gap at its minute in both charts.
    if (!sample.temperature)
        return;
    // Both charts take the point at the sampler's current minute, so their minutes match.
    const int minute = m_sampler.minuteCounter();
    m_temperatureChart->addPoint(minute, *sample.temperature, TemperaturePointColour);
    m_humidityChart->addPoint(minute, sample.humidity, HumidityPointColour);
}

void ClockStation::logSample(const Sample &sample)
{
    // Rows are logged only for samples with a temperature, and only while a grid can be found.
    LogGrid *grid = sample.temperature ? logGrid() : nullptr;
    if (!grid)
        return;
    // Fills four cells of m_nextLogRow before AddRow, then moves on to the next row.
    const int row = m_nextLogRow;
    grid->setCells(1, row, m_services.timeFormat.longTime(sample.time.time()));
    grid->setCells(0, row, logDateText(m_services.timeFormat, sample.time.date()));
    grid->setCells(2, row, sample.temperatureText);
    grid->setCells(3, row, QString::number(sample.humidity));
    grid->AddRow();
    ++m_nextLogRow;
}

// --- Charts and log --------------------------------------------------------------

void ClockStation::temperatureZoomAction()
{
    setTemperatureSpan(m_temperatureZoomBar->value());
}

void ClockStation::setTemperatureSpan(double minutes)
{
    m_temperatureChart->setBottomAxisMaximum(minutes);
    // The wrap is read back from the chart after the set, so it follows whatever maximum the chart
    // kept. Humidity zoom never changes the wrap.
    m_sampler.setWrapMinute(m_temperatureChart->bottomAxisMaximum());
}

void ClockStation::humidityZoomAction()
{
    m_humidityChart->setBottomAxisMaximum(m_humidityZoomBar->value());
}

void ClockStation::clearTemperatureAction()
{
    m_temperatureChart->removeAllPoints();
}

void ClockStation::clearHumidityAction()
{
    m_humidityChart->removeAllPoints();
}

void ClockStation::clearLogAction()
{
    LogGrid *grid = logGrid();
    if (!grid)
        return;
    grid->ClearNormalCells();
    // Logging restarts at row 1, and two rows make the table empty: the header row and the row the
    // next sample fills.
    m_nextLogRow = 1;
    grid->setRowCount(2);
}
