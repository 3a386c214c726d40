#pragma once

#include <QString>

// The few ways the two clock stations differ, and the names their members
// carry. Everything else about a station is the same code.
struct StationConfig
{
    int number = 1;
    QString tabName;
    QString tabCaption;

    // Member names, used as object names.
    QString connectButton;
    QString resetButton;
    QString ipField;
    QString saveIpButton;
    QString temperatureField;
    QString humidityField;
    QString temperatureMeter;
    QString humidityMeter;
    QString analogClock;
    QString timeField;
    QString timeSetButton;
    QString timeDateCheckBox;
    QString intervalField;
    QString intervalLabel;
    QString brightnessSlider;
    QString temperatureChart;
    QString temperatureSeries;
    QString humidityChart;
    QString humiditySeries;
    QString temperatureZoomBar;
    QString humidityZoomBar;
    QString clearTemperatureButton;
    QString clearHumidityButton;
    QString topPanel;
    QString luminosityPanel;
    QString networkPanel;

    // Stored settings under the program key.
    QString ipSetting;
    QString intervalSetting;
    QString sliderSetting;
    QString stepSetting;

    int initialSliderPosition = 50;
    // Disconnecting station 1 also unchecks its time-and-date box.
    bool uncheckTimeDateOnDisconnect = false;
    // Station 2 rejects an interval text that is not a whole number.
    bool strictIntervalRule = false;
    // Station 1's network panel carries the serial provisioning group.
    bool hasSerialGroup = false;

    static StationConfig station1();
    static StationConfig station2();
};
