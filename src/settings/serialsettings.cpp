/*
 * Loads and stores a SerialSettings in a key below HKEY_CURRENT_USER through a SettingsStore. load
 * turns a location into a key path ending in ComPort1, and the store hands readFrom a scratch hive
 * holding that key; readFrom fills a copy of the object, so a failed load leaves the object as it
 * was. store hands writeTo the same kind of hive and then flushes the store to its file. Texts
 * read back are matched against fixed lists, taking the list's own spelling or a default.
 */
#include "serialsettings.h"

#include "base/tellarinerror.h"
#include "registryhive.h"
#include "settingsstore.h"

#include <optional>

namespace {

// Value names inside ComPort1; the hive matches them without regard to letter case.
const QString Port = QStringLiteral("Port");
const QString BaudRate = QStringLiteral("BaudRate");
const QString CustomBaudRate = QStringLiteral("CustomBaudRate");
const QString StopBits = QStringLiteral("StopBits");
const QString DataBits = QStringLiteral("DataBits");
const QString Parity = QStringLiteral("Parity");
const QString FlowControl = QStringLiteral("FlowControl");

const QString Custom = QStringLiteral("Custom");

// The key below HKEY_CURRENT_USER that a location names. Only the current
// user's hive exists here, so any other root, HKEY_LOCAL_MACHINE included,
// cannot be opened.
std::optional<QString> keyPathOf(const QString &location)
{
    // For "HKEY_CURRENT_USER\Software\Orvane baud" the slash is at 17, giving "Software\Orvane
    // baud\ComPort1"; a location without any backslash names no key and is refused.
    const qsizetype slash = location.indexOf(QLatin1Char('\\'));
    if (slash < 0
        || location.left(slash).compare(QLatin1StringView("HKEY_CURRENT_USER"), Qt::CaseInsensitive)
            != 0)
        return std::nullopt;
    QString path = location.mid(slash + 1);
    if (!path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('\\');
    path += QStringLiteral("ComPort1");
    // A path that starts with a backslash starts at the root.
    if (path.startsWith(QLatin1Char('\\')))
        path.remove(0, 1);
    // For "HKEY_CURRENT_USER\" the path goes from "" to "\ComPort1" to "ComPort1"; other malformed
    // paths, such as doubled backslashes, are refused later when the store checks the key path.
    return path;
}

// The list's own spelling of text, or fallback when it is not in the list.
QString matched(const QString &text, const QStringList &choices, const QString &fallback)
{
    // Returns the first choice that matches regardless of case, so "hardware" becomes "Hardware".
    for (const QString &choice : choices) {
        if (choice.compare(text, Qt::CaseInsensitive) == 0)
            return choice;
    }
    return fallback;
}

// settings is a copy of the caller's object. A missing value reads as empty text, so it takes the
// fallback; a missing port becomes empty.
std::optional<SerialSettings> readFrom(const RegistryHive &hive, const QString &key,
                                       SerialSettings settings)
{
    // A value of a kind other than text fails the load.
    const auto port = hive.text(key, Port);
    const auto baudRate = hive.text(key, BaudRate);
    if (!port || !baudRate)
        return std::nullopt;
    settings.port = *port;
    // An unlisted rate such as "12345" becomes "9600", not "Custom".
    settings.baudRate = matched(*baudRate, SerialSettings::baudRates(), QStringLiteral("9600"));

    // Only a four-byte DWORD is accepted here; a missing or text CustomBaudRate fails the load.
    if (settings.baudRate == Custom) {
        const RegistryValue *custom = hive.value(key, CustomBaudRate);
        const auto rate = custom ? custom->dwordValue() : std::nullopt;
        if (!rate)
            return std::nullopt;
        settings.customBaudRate = *rate;
    }

    const auto stopBits = hive.text(key, StopBits);
    const auto dataBits = hive.text(key, DataBits);
    const auto parity = hive.text(key, Parity);
    const auto flowControl = hive.text(key, FlowControl);
    if (!stopBits || !dataBits || !parity || !flowControl)
        return std::nullopt;
    settings.stopBits = matched(*stopBits, {"1", "1.5", "2"}, QStringLiteral("1"));
    settings.dataBits = matched(*dataBits, {"5", "6", "7", "8"}, QStringLiteral("8"));
    settings.parity
        = matched(*parity, {"None", "Odd", "Even", "Mark", "Space"}, QStringLiteral("None"));
    // An unknown summary becomes "Custom", which leaves the four switches as the copy already had
    // them.
    settings.setFlowControl(
        matched(*flowControl, {"Hardware", "Software", "None", "Custom"}, Custom));
    return settings;
}

// Only the flow-control summary is written, not the switches. CustomBaudRate is written only for
// "Custom", so an earlier one stays in the key otherwise.
void writeTo(RegistryHive &hive, const QString &key, const SerialSettings &settings)
{
    hive.setValue(key, RegistryValue::string(Port, settings.port));
    hive.setValue(key, RegistryValue::string(BaudRate, settings.baudRate));
    if (settings.baudRate == Custom)
        hive.setValue(key, RegistryValue::dword(CustomBaudRate, settings.customBaudRate));
    hive.setValue(key, RegistryValue::string(StopBits, settings.stopBits));
    hive.setValue(key, RegistryValue::string(DataBits, settings.dataBits));
    hive.setValue(key, RegistryValue::string(Parity, settings.parity));
    hive.setValue(key, RegistryValue::string(FlowControl, settings.flowControl()));
}

} // namespace

// Any other combination, such as Enabled, Toggle or only one XON/XOFF direction, reads as
// "Custom".
QString SerialSettings::flowControl() const
{
    const bool xonXoffOff = !xonXoffIn && !xonXoffOut;
    if (rtsControl == RtsControl::Handshake && ctsOutputFlow && xonXoffOff)
        return QStringLiteral("Hardware");
    if (rtsControl == RtsControl::Disabled && !ctsOutputFlow && xonXoffIn && xonXoffOut)
        return QStringLiteral("Software");
    if (rtsControl == RtsControl::Disabled && !ctsOutputFlow && xonXoffOff)
        return QStringLiteral("None");
    return Custom;
}

void SerialSettings::setFlowControl(const QString &summary)
{
    if (summary.compare(QLatin1StringView("Hardware"), Qt::CaseInsensitive) == 0) {
        rtsControl = RtsControl::Handshake;
        ctsOutputFlow = true;
        xonXoffIn = xonXoffOut = false;
    } else if (summary.compare(QLatin1StringView("Software"), Qt::CaseInsensitive) == 0) {
        rtsControl = RtsControl::Disabled;
        ctsOutputFlow = false;
        xonXoffIn = xonXoffOut = true;
    } else if (summary.compare(QLatin1StringView("None"), Qt::CaseInsensitive) == 0) {
        rtsControl = RtsControl::Disabled;
        ctsOutputFlow = false;
        xonXoffIn = xonXoffOut = false;
    }
}

QStringList SerialSettings::baudRates()
{
    return {QStringLiteral("Custom"), QStringLiteral("110"),    QStringLiteral("300"),
            QStringLiteral("600"),    QStringLiteral("1200"),   QStringLiteral("2400"),
            QStringLiteral("4800"),   QStringLiteral("9600"),   QStringLiteral("14400"),
            QStringLiteral("19200"),  QStringLiteral("38400"),  QStringLiteral("56000"),
            QStringLiteral("57600"),  QStringLiteral("115200"), QStringLiteral("128000"),
            QStringLiteral("256000")};
}

void SerialSettings::load(SettingsStore &store, const QString &location)
{
    const auto key = keyPathOf(location);
    std::optional<SerialSettings> loaded;
    // readFrom runs inside withKey; loaded stays empty when the key cannot be opened or a value
    // has the wrong kind.
    if (!key
        || !store.withKey(*key, [&](RegistryHive &hive) { loaded = readFrom(hive, *key, *this); })
        || !loaded)
        throw TellarinError(QStringLiteral("Failed to load settings"));
    *this = *loaded;
}

void SerialSettings::store(SettingsStore &store, const QString &location) const
{
    const auto key = keyPathOf(location);
    // flush writes every pending change in the store; when it fails, those changes stay pending
    // and the error is still raised.
    if (!key || !store.withKey(*key, [&](RegistryHive &hive) { writeTo(hive, *key, *this); })
        || !store.flush())
        throw TellarinError(QStringLiteral("Failed to store settings"));
}
