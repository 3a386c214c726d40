#include "base/onebyonemessages.h"

#include <QScopedValueRollback>

void OneByOneMessages::show(Kind kind, const QString &text)
{
    const Waiting box {kind, text};
    // A box equal to the one now showing is dropped; any other box joins the queue unless an equal
    // one is already waiting.
    if (m_open && m_showing == box)
        return;
    if (!m_waiting.contains(box))
        m_waiting.append(box);
    // A call made from inside an open box's event loop only queues its box; the loop below shows
    // it after the current box returns.
    if (m_open)
        return;
    // The rollback puts m_open back to false when show() leaves, even if a box throws.
    const QScopedValueRollback open(m_open, true);
    while (!m_waiting.isEmpty()) {
        const Waiting next = m_waiting.takeFirst();
        m_showing = next;
        switch (next.kind) {
        case Kind::Error:
            m_shown.error(next.text);
            break;
        case Kind::Message:
            m_shown.message(next.text);
            break;
        case Kind::Information:
            m_shown.information(next.text);
            break;
        }
    }
}
