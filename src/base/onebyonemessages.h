#pragma once

#include "base/messages.h"

#include <QStringList>

// Shows another Messages' boxes one at a time. A box asked for while one is
// open (its event loop runs ticks, which may report again) waits until that
// one is closed; a text already open or waiting is not queued again.
class OneByOneMessages final : public Messages
{
public:
    explicit OneByOneMessages(Messages &shown)
        : m_shown(shown)
    {
    }

    void error(const QString &text) override { show(Kind::Error, text); }
    void message(const QString &text) override { show(Kind::Message, text); }
    void information(const QString &text) override { show(Kind::Information, text); }

private:
    enum class Kind { Error, Message, Information };
    struct Waiting
    {
        Kind kind = Kind::Error;
        QString text;
        friend bool operator==(const Waiting &, const Waiting &) = default;
    };

    void show(Kind kind, const QString &text);

    Messages &m_shown;
    QList<Waiting> m_waiting;
    Waiting m_showing {};
    bool m_open = false;
};
