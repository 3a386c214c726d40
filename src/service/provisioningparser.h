#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// What a module reads from its serial line: "#", SSID, "|", device ID, "|",
// pass phrase, carriage return; one byte per character. Field texts are not
// escaped, so a "|" typed into the SSID cannot be told from the mark: the
// first two marks split the fields and the pass phrase keeps any further one.
// Bytes outside a frame, a frame without both marks and a frame longer than
// MaxFrameLength are handed out as junk; nothing grows without bound.
class ProvisioningParser
{
public:
    static constexpr qsizetype MaxFrameLength = 1024;

    struct Item
    {
        bool isFrame = false;
        QByteArray ssid;
        QByteArray deviceId;
        QByteArray passPhrase;
        QByteArray bytes; // the whole frame, or the junk
        bool operator==(const Item &) const = default;
    };

    // Takes the next bytes off the line; returns the frames they complete and
    // the junk around them, in arrival order.
    QList<Item> feed(QByteArrayView bytes);

private:
    QByteArray m_frame; // a frame begun with "#" and not yet ended
};
