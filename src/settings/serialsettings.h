#pragma once

#include <QString>
#include <QStringList>

class SettingsStore;

// The serial port's own settings as a plain value type, with the load and
// store that keep them in the sub-key ComPort1 of a registry location.
class SerialSettings
{
public:
    enum class RtsControl { Disabled, Enabled, Handshake, Toggle };

    QString port = QStringLiteral("COM1");
    // One of the list's texts ("Custom", "110", ... "256000").
    QString baudRate = QStringLiteral("9600");
    quint32 customBaudRate = 0; // meaningful when baudRate is "Custom"
    QString stopBits = "1", dataBits = "8", parity = "None";
    RtsControl rtsControl = RtsControl::Disabled;
    bool ctsOutputFlow = false, xonXoffIn = false, xonXoffOut = false;

    // "Hardware", "Software", "None" or "Custom" summary of the four switches.
    QString flowControl() const;
    // Sets the switches of a summary (any letter case); "Custom" leaves them.
    void setFlowControl(const QString &summary);
    // "Custom", "110", ..., "256000"
    static QStringList baudRates();

    // location is "<root>\<key path>", the root HKEY_CURRENT_USER (any letter
    // case); the settings live in <key path>\ComPort1. A failed load leaves the
    // object as it was. Raises TellarinError("Failed to load settings").
    void load(SettingsStore &store, const QString &location);
    // Writes the file at once (with whatever else waits to be written).
    // Raises TellarinError("Failed to store settings").
    void store(SettingsStore &store, const QString &location) const;

    bool operator==(const SerialSettings &) const = default;
};

inline constexpr QLatin1StringView
    SerialSettingsLocation("HKEY_CURRENT_USER\\Software\\Orvane baud");
