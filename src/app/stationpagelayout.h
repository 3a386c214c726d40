#pragma once

#include <QRect>

// Where each control of a station's page sits, in pixels of the control it
// lies on. The pages differ only in their network panel: station 1's holds
// the serial group at its top and its link controls in a group below it,
// station 2's a picture above the link controls.
struct StationPageLayout
{
    // On the page.
    QRect topPanel;
    QRect temperatureChart;
    QRect humidityChart;
    QRect luminosityPanel;
    QRect networkPanel;
    // On the top panel.
    QRect temperatureMeter;
    QRect temperatureField;
    QRect humidityMeter;
    QRect humidityField;
    QRect analogClock;
    QRect timeField;
    QRect timeDateCheckBox;
    QRect intervalField;
    QRect intervalLabel;
    QRect timeSetButton;
    // On their charts.
    QRect clearTemperatureButton;
    QRect clearHumidityButton;
    QRect temperatureZoomBar;
    QRect humidityZoomBar;
    // On the luminosity panel.
    QRect brightnessSlider;
    // On the network panel: the group of link controls (empty: they lie on
    // the panel itself) and the Wi-Fi picture (empty: none).
    QRect linkGroup;
    QRect wifiPicture;
    // On the link group, or on the network panel when there is none.
    QRect ipLabel;
    QRect ipField;
    QRect saveIpButton;
    QRect resetButton;
    QRect connectButton;

    static const StationPageLayout &station(int number);
};
