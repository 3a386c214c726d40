#include "registryvalue.h"

#include <QtEndian>

RegistryValue RegistryValue::string(const QString &name, const QString &text)
{
    RegistryValue value;
    value.name = name;
    value.kind = String;
    value.data.resize((text.size() + 1) * 2);
    // Taken with its terminating zero, which QString keeps after its text.
    qToLittleEndian<quint16>(text.utf16(), text.size() + 1, value.data.data());
    return value;
}

RegistryValue RegistryValue::dword(const QString &name, quint32 number)
{
    RegistryValue value;
    value.name = name;
    value.kind = DWord;
    value.data.resize(4);
    qToLittleEndian<quint32>(number, value.data.data());
    return value;
}

bool RegistryValue::isString() const
{
    return kind == String || kind == ExpandString;
}

QString RegistryValue::text() const
{
    // A trailing odd byte cannot be half a character; the registry ignores it too.
    QString result;
    const qsizetype units = data.size() / 2;
    result.reserve(units);
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t unit = qFromLittleEndian<quint16>(data.constData() + 2 * i);
        if (unit == 0)
            break;
        result.append(QChar(unit));
    }
    return result;
}

std::optional<quint32> RegistryValue::dwordValue() const
{
    if (kind != DWord || data.size() != 4)
        return std::nullopt;
    return qFromLittleEndian<quint32>(data.constData());
}
