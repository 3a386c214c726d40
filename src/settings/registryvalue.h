#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// One named value of a registry key, kept as the registry keeps it: a kind
// number and raw bytes. Texts are UTF-16LE with a terminating zero character.
struct RegistryValue
{
    enum Kind : quint32 {
        None = 0,
        String = 1,
        ExpandString = 2,
        Binary = 3,
        DWord = 4 /* others by number */
    };

    QString name;
    quint32 kind = String;
    QByteArray data; // raw bytes as the registry holds them (REG_SZ: UTF-16LE + terminating zero)

    static RegistryValue string(const QString &name, const QString &text);
    static RegistryValue dword(const QString &name, quint32 value);

    // String or ExpandString.
    bool isString() const;
    // String kinds: up to the first zero character, nothing expanded.
    QString text() const;

    // The data of a REG_DWORD, when it has the four bytes one needs.
    std::optional<quint32> dwordValue() const;

    bool operator==(const RegistryValue &) const = default;
};
