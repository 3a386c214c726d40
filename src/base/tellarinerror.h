#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// An error an action does not handle itself. It ends the action where it is
// raised and reaches the user through the default error display.
class TellarinError : public std::exception
{
public:
    explicit TellarinError(const QString &message)
        : m_message(message)
        , m_utf8(message.toUtf8())
    {
    }

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
