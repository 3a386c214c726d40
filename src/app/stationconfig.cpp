/*
 * Builds one StationConfig for each clock station. Each config carries the object names of that
 * station's widgets, the names of its stored settings, and the flags where the two stations behave
 * differently. Both factories set every field, and no name or setting key is shared between the
 * two stations, so both pages can live in one window and one settings key.
 */
#include "stationconfig.h"

StationConfig StationConfig::station1()
{
    StationConfig c;
    c.number = 1;
    c.tabName = QStringLiteral("Clock1");
    c.tabCaption = QStringLiteral("Clock 1");
    c.connectButton = QStringLiteral("VrShadowButton1");
    c.resetButton = QStringLiteral("Rst");
    c.ipField = QStringLiteral("LabeledEdit4");
    c.saveIpButton = QStringLiteral("VrShadowButton2");
    c.temperatureField = QStringLiteral("Edit5");
    c.humidityField = QStringLiteral("Edit6");
    c.temperatureMeter = QStringLiteral("VrMeter1");
    c.humidityMeter = QStringLiteral("VrMeter2");
    c.analogClock = QStringLiteral("AnalogClock1");
    c.timeField = QStringLiteral("Edit1");
    c.timeSetButton = QStringLiteral("TimeSet");
    c.timeDateCheckBox = QStringLiteral("CheckBox1");
    c.intervalField = QStringLiteral("Edit15");
    c.intervalLabel = QStringLiteral("Label1");
    c.brightnessSlider = QStringLiteral("VrSlider1");
    c.temperatureChart = QStringLiteral("Chart1");
    c.temperatureSeries = QStringLiteral("Series1");
    c.humidityChart = QStringLiteral("Chart2");
    c.humiditySeries = QStringLiteral("LineSeries1");
    c.temperatureZoomBar = QStringLiteral("ZoomTemp");
    c.humidityZoomBar = QStringLiteral("ZoomHum");
    c.clearTemperatureButton = QStringLiteral("ClearTemp");
    c.clearHumidityButton = QStringLiteral("ClearHum");
    c.topPanel = QStringLiteral("AdvPanel1");
    c.luminosityPanel = QStringLiteral("AdvPanel5");
    c.networkPanel = QStringLiteral("AdvPanel4");
    c.ipSetting = QStringLiteral("Orvane IP");
    c.intervalSetting = QStringLiteral("Seconds 1");
    c.sliderSetting = QStringLiteral("Luminosity slider 1");
    c.stepSetting = QStringLiteral("Luminosity");
    // Station 1 starts its brightness slider at 50; station 2 starts at 49.
    c.initialSliderPosition = 50;
    // Station 1 unchecks its time-and-date box on disconnect, keeps the looser interval rule, and
    // alone carries the serial group.
    c.uncheckTimeDateOnDisconnect = true;
    c.strictIntervalRule = false;
    c.hasSerialGroup = true;
    return c;
}

StationConfig StationConfig::station2()
{
    StationConfig c;
    c.number = 2;
    // Every name below differs from station 1's counterpart. For example, the temperature series
    // is LineSeries2 here and Series1 there.
    c.tabName = QStringLiteral("Clock2");
    c.tabCaption = QStringLiteral("Clock 2");
    c.connectButton = QStringLiteral("VrShadowButton8");
    c.resetButton = QStringLiteral("Rst1");
    c.ipField = QStringLiteral("LabeledEdit8");
    c.saveIpButton = QStringLiteral("VrShadowButton7");
    c.temperatureField = QStringLiteral("Edit11");
    c.humidityField = QStringLiteral("Edit12");
    c.temperatureMeter = QStringLiteral("VrMeter3");
    c.humidityMeter = QStringLiteral("VrMeter4");
    c.analogClock = QStringLiteral("VrAnalogClock1");
    c.timeField = QStringLiteral("Edit10");
    c.timeSetButton = QStringLiteral("VrShadowButton9");
    c.timeDateCheckBox = QStringLiteral("CheckBox2");
    c.intervalField = QStringLiteral("Edit16");
    c.intervalLabel = QStringLiteral("Label2");
    c.brightnessSlider = QStringLiteral("VrSlider2");
    c.temperatureChart = QStringLiteral("Chart3");
    c.temperatureSeries = QStringLiteral("LineSeries2");
    c.humidityChart = QStringLiteral("Chart4");
    c.humiditySeries = QStringLiteral("LineSeries3");
    c.temperatureZoomBar = QStringLiteral("ZoomTemp1");
    c.humidityZoomBar = QStringLiteral("ZoomHum1");
    c.clearTemperatureButton = QStringLiteral("ClrTemp");
    c.clearHumidityButton = QStringLiteral("ClrHum");
    c.topPanel = QStringLiteral("AdvPanel7");
    c.luminosityPanel = QStringLiteral("AdvPanel2");
    c.networkPanel = QStringLiteral("AdvPanel3");
    // The setting keys differ too: here the slider is saved under "Luminosity slider 2" and the
    // step under "Luminosity 1".
    c.ipSetting = QStringLiteral("Orvane IP1");
    c.intervalSetting = QStringLiteral("Seconds 2");
    c.sliderSetting = QStringLiteral("Luminosity slider 2");
    c.stepSetting = QStringLiteral("Luminosity 1");
    c.initialSliderPosition = 49;
    // Here the time-and-date box stays as it is on disconnect, interval text must be a whole
    // number, and there is no serial group.
    c.uncheckTimeDateOnDisconnect = false;
    c.strictIntervalRule = true;
    c.hasSerialGroup = false;
    return c;
}
