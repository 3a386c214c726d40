#pragma once

#include "base/onebyonemessages.h"

#include <QObject>

class MainWindow;
class MqttPublisher;
class MqttSettingsDialog;
class QAction;
struct AppServices;

// Both stations' readings, minute samples and link states go to the MQTT
// publisher, set up from the stored settings. The tab strip's context menu
// offers "MQTT settings...", whose dialog stores what it is given and sets
// the publisher up anew. A failure of the broker is told once per cause.
class StationPublishing : public QObject
{
    Q_OBJECT

public:
    StationPublishing(AppServices &services, MainWindow &window);
    // Says goodbye to the broker first.
    ~StationPublishing() override;

    MqttPublisher &publisher() const { return *m_publisher; }
    QAction *settingsAction() const { return m_settingsAction; }
    // Opens the dialog, modal; what OK gives is stored and used.
    void editSettings();
    // While editSettings() is running.
    MqttSettingsDialog *openDialog() const { return m_dialog; }

private:
    AppServices &m_services;
    // A failure arriving while another's box is open waits for it to close.
    OneByOneMessages m_failures;
    MainWindow &m_window;
    MqttPublisher *m_publisher = nullptr;
    QAction *m_settingsAction = nullptr;
    MqttSettingsDialog *m_dialog = nullptr;
};
