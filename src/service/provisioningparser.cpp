/*
 * Splits a byte stream into frames and junk across calls. m_frame carries a frame that has begun
 * from one feed to the next. Bytes outside a frame are gathered only within one call and flushed
 * as junk before each '#' and at the call's end.
 */
#include "provisioningparser.h"

#include <utility>

namespace {

ProvisioningParser::Item junk(const QByteArray &bytes)
{
    ProvisioningParser::Item item;
    item.bytes = bytes;
    return item;
}

ProvisioningParser::Item frameFrom(const QByteArray &bytes)
{
    // bytes: "#" ... "\r"
    const QByteArray body = bytes.mid(1, bytes.size() - 2);
    const qsizetype first = body.indexOf('|');
    const qsizetype second = first < 0 ? -1 : body.indexOf('|', first + 1);
    // With fewer than two marks, the whole frame, '#' and '\r' included, goes out as junk.
    if (second < 0)
        return junk(bytes);
    ProvisioningParser::Item item;
    item.isFrame = true;
    item.ssid = body.first(first);
    item.deviceId = body.sliced(first + 1, second - first - 1);
    item.passPhrase = body.sliced(second + 1);
    item.bytes = bytes;
    return item;
}

} // namespace

QList<ProvisioningParser::Item> ProvisioningParser::feed(QByteArrayView bytes)
{
    QList<Item> out;
    QByteArray outside;
    for (const char c : bytes) {
        // A '#' inside a frame is kept as data; only a '#' outside one starts a frame.
        if (m_frame.isEmpty()) {
            if (c == '#') {
                if (!outside.isEmpty())
                    out << junk(std::exchange(outside, {}));
                m_frame.append(c);
            } else {
                outside.append(c);
            }
            continue;
        }
        m_frame.append(c);
        if (c == '\r') {
            out << frameFrom(std::exchange(m_frame, {}));
        } else if (m_frame.size() >= MaxFrameLength) {
            out << junk(std::exchange(m_frame, {}));
        }
    }
    if (!outside.isEmpty())
        out << junk(outside);
    return out;
}
