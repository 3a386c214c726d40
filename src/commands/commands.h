#pragma once

#include <QByteArray>
#include <QString>

// Every message the program sends to a clock module is composed here, as
// 16-bit text, and leaves through toWire(). Field texts are taken as they
// are: nothing is checked, padded or trimmed, so an odd field makes an odd
// command rather than none.

// The step digit (1 to 5), ten "*", "|".
QString BrightnessStepCommand(int step);

// "6", the level in decimal, eight "*", "|".
QString BrightnessLevelCommand(int level);

// "7", the time text, "|".
QString TimeSetCommand(const QString &timeText);

// "7", the time text, the date text, the interval text, "|".
QString TimeDateCommand(const QString &timeText, const QString &dateText,
                        const QString &intervalText);

// "8|".
QString ResetCommand();

// "9", temperature offset, "*", humidity offset, "*", clock calibration, "*|".
QString CalibrationCommand(const QString &temperatureOffset, const QString &humidityOffset,
                           const QString &clockCalibration);

// The network settings a module takes over its serial line: "#", the SSID,
// "|", the device ID, "|", the pass phrase, a carriage return. Nothing is
// escaped, so a "|" in a field reads like a mark.
QString ProvisioningFrame(const QString &ssid, const QString &deviceId, const QString &passPhrase);

// The serial line's bytes of a text: the low 8 bits of each UTF-16 code unit,
// so U+00E9 is E9 and U+20AC loses its high bits to AC. One byte per unit.
QByteArray toSerialWire(const QString &text);

// The command's bytes in Windows-1252, one byte per character; a character
// the code page cannot represent becomes "?". Nothing is added.
QByteArray toWire(const QString &command);

// The three-digit interval of the time-and-date command from the interval
// field's text: one character gets "00" in front, two get "0", three stay;
// any other length gives no interval digits at all.
QString intervalText(const QString &intervalFieldText);
