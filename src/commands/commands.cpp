#include "commands.h"

#include <QStringEncoder>

namespace {

const QChar kStar = QLatin1Char('*');
const QString kEnd = QStringLiteral("|");

} // namespace

QString BrightnessStepCommand(int step)
{
    return QString::number(step) + QString(10, kStar) + kEnd;
}

QString BrightnessLevelCommand(int level)
{
    return QStringLiteral("6") + QString::number(level) + QString(8, kStar) + kEnd;
}

QString TimeSetCommand(const QString &timeText)
{
    return QStringLiteral("7") + timeText + kEnd;
}

QString TimeDateCommand(const QString &timeText, const QString &dateText,
                        const QString &intervalText)
{
    return QStringLiteral("7") + timeText + dateText + intervalText + kEnd;
}

QString ResetCommand()
{
    return QStringLiteral("8") + kEnd;
}

QString CalibrationCommand(const QString &temperatureOffset, const QString &humidityOffset,
                           const QString &clockCalibration)
{
    return QStringLiteral("9") + temperatureOffset + kStar + humidityOffset + kStar
        + clockCalibration + kStar + kEnd;
}

QString ProvisioningFrame(const QString &ssid, const QString &deviceId, const QString &passPhrase)
{
    return QStringLiteral("#") + ssid + kEnd + deviceId + kEnd + passPhrase + QLatin1Char('\r');
}

QByteArray toSerialWire(const QString &text)
{
    QByteArray wire(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        wire[i] = char(text.at(i).unicode() & 0xFF);
    return wire;
}

QByteArray toWire(const QString &command)
{
    // The ICU converter behind QStringEncoder substitutes 0x1A for what the
    // code page lacks, and stays in its error state afterwards. Encoding each
    // code point with a converter of its own finds those places, so that
    // each such character (a lone surrogate too) becomes one "?".
    const QStringView text(command);
    QByteArray wire;
    wire.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        // ASCII is itself in the code page. Commands are ASCII but for what
        // the user's locale puts into a time text, so ICU and its converter
        // tables stay out of the program unless such a text is sent.
        if (text.at(at).unicode() < 0x80) {
            wire.append(char(text.at(at).unicode()));
            ++at;
            continue;
        }
        const qsizetype length = text.at(at).isHighSurrogate() && at + 1 < text.size()
                && text.at(at + 1).isLowSurrogate()
            ? 2
            : 1;
        const QStringView codePoint = text.mid(at, length);
        QStringEncoder encoder("windows-1252", QStringConverter::Flag::Stateless);
        const QByteArray bytes = encoder.encode(codePoint);
        const bool substituted = bytes == "\x1A" && codePoint != u"\x1A";
        if (encoder.hasError() || bytes.size() != 1 || substituted)
            wire.append('?');
        else
            wire.append(bytes);
        at += length;
    }
    return wire;
}

QString intervalText(const QString &intervalFieldText)
{
    switch (intervalFieldText.size()) {
    case 1:
        return QStringLiteral("00") + intervalFieldText;
    case 2:
        return QStringLiteral("0") + intervalFieldText;
    case 3:
        return intervalFieldText;
    default:
        return {};
    }
}
