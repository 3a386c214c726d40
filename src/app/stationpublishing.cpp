/*
 * Forwards both station pages' link states, readings and minute samples to one MqttPublisher owned
 * by this object, configures it from the stored settings, and reports its failures through a
 * OneByOneMessages wrapper over the app's messages. A right-click action on the tab bar runs
 * editSettings(). That method shows the settings dialog modally and keeps a pointer to it only
 * while exec() runs. When the user presses OK, it saves the settings and applies them to the
 * publisher again.
 */
#include "stationpublishing.h"

#include "app/appservices.h"
#include "app/mainwindow.h"
#include "app/stationpage.h"
#include "app/stationtabbar.h"
#include "link/stationlink.h"
#include "sampling/stationsampler.h"
#include "service/mqttpublisher.h"
#include "service/mqttsettingsdialog.h"

#include <QAction>

StationPublishing::StationPublishing(AppServices &services, MainWindow &window)
    : m_services(services)
    , m_failures(services.messages)
    , m_window(window)
    , m_publisher(new MqttPublisher(this))
{
    // Stations are numbered 1 and 2, and each lambda captures its number so the publisher knows
    // which station a signal came from.
    for (int number : {1, 2}) {
        StationPage &station = window.station(number);
        // With m_publisher as the context object, Qt drops these connections when the publisher is
        // destroyed.
        connect(&station.link(), &StationLink::stateChanged, m_publisher,
                [this, number](StationLink::State state) {
                    m_publisher->setStationOnline(number, state == StationLink::State::Connected);
                });
        connect(&station.sampler(), &StationSampler::readingTaken, m_publisher,
                [this, number](const Sample &reading) {
                    m_publisher->publishReading(number, reading);
                });
        connect(
            &station.sampler(), &StationSampler::sampleTaken, m_publisher,
            [this, number](const Sample &sample) { m_publisher->publishSample(number, sample); });
    }
    connect(m_publisher, &MqttPublisher::newFailure, this, [this](const QString &reason) {
        m_failures.message(QStringLiteral("MQTT: ") + reason);
    });
    // Runs after newFailure is connected, so a failure that configure() signals straight away
    // still reaches the user.
    m_publisher->configure(MqttSettings::load(services.settings));

    // Right-clicking the tab strip: nothing on the window moves or is covered.
    StationTabBar *tabs = window.tabBar();
    m_settingsAction = new QAction(QStringLiteral("MQTT settings..."), tabs);
    m_settingsAction->setObjectName(QStringLiteral("MqttSettingsAction"));
    tabs->addAction(m_settingsAction);
    // ActionsContextMenu makes the bar's own actions, here only the settings action, its
    // right-click menu.
    tabs->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_settingsAction, &QAction::triggered, this, &StationPublishing::editSettings);
}

StationPublishing::~StationPublishing() = default;

void StationPublishing::editSettings()
{
    // exec() keeps the event loop running, so the action can fire again while the dialog is open;
    // that second request returns without opening another.
    if (m_dialog)
        return;
    MqttSettingsDialog dialog(m_publisher->settings(), m_services.fileDialogs, &m_window);
    // Cleared again before the stack dialog is destroyed, so openDialog() gives a pointer only
    // while exec() runs.
    m_dialog = &dialog;
    dialog.setStatus(m_publisher->status());
    // The dialog is the context object, so this connection ends with the dialog and status changes
    // stop reaching it.
    connect(m_publisher, &MqttPublisher::statusChanged, &dialog, &MqttSettingsDialog::setStatus);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    m_dialog = nullptr;
    if (accepted) {
        const MqttSettings settings = dialog.settings();
        settings.save(m_services.settings);
        m_publisher->configure(settings);
    }
}
