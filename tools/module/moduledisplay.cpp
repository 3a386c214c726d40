/*
 * Keeps what a simulated module's display shows, updating it from one ModuleCommand at a time and
 * rendering it as a text line. The same calibration offsets that commands set are added to
 * readings when frame() turns them into the module's text form. apply() reports a change by
 * comparing describe() before and after, so every visible field must appear in describe() for the
 * report to be right.
 */
#include "moduledisplay.h"

#include <algorithm>
#include <cmath>

namespace {

// Calibration fields are digits as typed; an empty one means no offset.
int offsetFrom(const QByteArray &text)
{
    // Text that is empty or not a number gives 0, which means no offset.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

QString stepText(int step)
{
    static const char *const steps[] = {"100%", "75%", "50%", "25%", "OFF"};
    // Steps are clamped to 1..5 before indexing, so 0 gives "100%" and 9 gives "OFF".
    return QLatin1String(steps[std::clamp(step, 1, 5) - 1]);
}

} // namespace

bool ModuleDisplay::apply(const ModuleCommand &command)
{
    // Because the result compares descriptions, a command that repeats the current state returns
    // false.
    const QString before = describe();
    switch (command.kind) {
    case ModuleCommand::Kind::BrightnessStep:
        m_brightness = stepText(command.number);
        break;
    case ModuleCommand::Kind::BrightnessLevel:
        m_brightness = QStringLiteral("level %1").arg(command.number);
        break;
    case ModuleCommand::Kind::TimeSet:
        m_time = QString::fromLatin1(command.time);
        break;
    case ModuleCommand::Kind::TimeDate: {
        m_time = QString::fromLatin1(command.time);
        const QByteArray &d = command.date;
        // The date needs at least six bytes and is split into three pairs: "010224" becomes
        // "01.02.24".
        m_date = QStringLiteral("%1.%2.%3")
                     .arg(QLatin1String(d.first(2)), QLatin1String(d.sliced(2, 2)),
                          QLatin1String(d.sliced(4, 2)));
        // A non-numeric interval gives 0, which makes describe() show the time only.
        m_intervalSeconds = command.interval.toInt();
        break;
    }
    case ModuleCommand::Kind::Calibration:
        m_temperatureOffset = offsetFrom(command.temperatureOffset);
        m_humidityOffset = offsetFrom(command.humidityOffset);
        m_clockCalibration = QString::fromLatin1(command.clockCalibration);
        break;
    case ModuleCommand::Kind::Reset:
    case ModuleCommand::Kind::Junk:
        // Returns before the comparison, leaving every field untouched.
        return false;
    }
    return describe() != before;
}

QString ModuleDisplay::describe() const
{
    QString line
        = QStringLiteral("time %1").arg(m_time.isEmpty() ? QStringLiteral("--:--:--") : m_time);
    if (m_intervalSeconds > 0)
        line += QStringLiteral(", date %1 every %2 s").arg(m_date).arg(m_intervalSeconds);
    line += QStringLiteral(" | brightness %1").arg(m_brightness);
    // Zero and positive offsets get a "+"; negative ones carry their own minus sign from the
    // number.
    line += QStringLiteral(" | calibration temperature %1%2, humidity %3%4, clock %5")
                .arg(m_temperatureOffset < 0 ? "" : "+")
                .arg(m_temperatureOffset)
                .arg(m_humidityOffset < 0 ? "" : "+")
                .arg(m_humidityOffset)
                .arg(m_clockCalibration.isEmpty() ? QStringLiteral("-") : m_clockCalibration);
    return line;
}

QByteArray ModuleDisplay::frame(RoomClimate::Reading reading) const
{
    const double temperature
        = std::clamp(std::round((reading.temperature + m_temperatureOffset) * 10) / 10, -9.9, 99.9);
    const int humidity = std::clamp(int(std::lround(reading.humidity)) + m_humidityOffset, 0, 99);
    // Padding gives " 9.5" for 9.5 and "05" for a humidity of 5; 24.4 and 44 give "24.4 44".
    return QByteArray::number(temperature, 'f', 1).rightJustified(4, ' ') + ' '
        + QByteArray::number(humidity).rightJustified(2, '0');
}
