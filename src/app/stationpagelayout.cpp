/*
 * Holds the fixed pixel layouts of the two station pages. Station 2's is built at compile time as
 * a copy of station 1's with only its network-panel rectangles replaced, and station() picks
 * between them by number.
 */
#include "stationpagelayout.h"

namespace {

// Designated initializers must follow the member order of StationPageLayout. An empty wifiPicture
// means no picture for this page.
constexpr StationPageLayout Station1Layout {
    .topPanel {0, 0, 1346, 366},
    .temperatureChart {0, 369, 502, 468},
    .humidityChart {504, 369, 439, 468},
    .luminosityPanel {945, 369, 160, 468},
    .networkPanel {1107, 369, 219, 468},
    .temperatureMeter {6, 34, 524, 312},
    .temperatureField {454, 299, 70, 41},
    .humidityMeter {536, 34, 512, 312},
    .humidityField {978, 299, 64, 41},
    .analogClock {1062, 34, 250, 248},
    .timeField {1257, 286, 79, 29},
    .timeDateCheckBox {1062, 292, 170, 24},
    .intervalField {1062, 322, 40, 26},
    .intervalLabel {1108, 326, 70, 20},
    .timeSetButton {1232, 322, 104, 36},
    .clearTemperatureButton {406, 6, 88, 26},
    .clearHumidityButton {343, 6, 88, 26},
    .temperatureZoomBar {4, 447, 160, 17},
    .humidityZoomBar {4, 447, 169, 17},
    .brightnessSlider {15, 34, 130, 425},
    .linkGroup {13, 239, 193, 221},
    .wifiPicture {},
    .ipLabel {8, 8, 177, 20},
    .ipField {8, 30, 177, 28},
    .saveIpButton {8, 66, 177, 36},
    .resetButton {8, 108, 177, 36},
    .connectButton {8, 150, 177, 41},
};

// Station 2's page differs only in its network panel: a picture above the
// link controls, which lie on the panel itself.
constexpr StationPageLayout Station2Layout = [] {
    StationPageLayout at = Station1Layout;
    // The empty link group matches the header's rule that the link controls then lie on the panel
    // itself.
    at.linkGroup = {};
    at.wifiPicture = {61, 36, 97, 105};
    // These rectangles are measured from the network panel, below the picture.
    at.ipLabel = {21, 150, 177, 20};
    at.ipField = {21, 172, 177, 28};
    at.saveIpButton = {21, 208, 177, 36};
    at.resetButton = {21, 250, 177, 36};
    at.connectButton = {21, 292, 177, 41};
    return at;
}();

} // namespace

const StationPageLayout &StationPageLayout::station(int number)
{
    // Any number other than 2, including 0 or 3, gets station 1's layout.
    return number == 2 ? Station2Layout : Station1Layout;
}
