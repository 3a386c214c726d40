/*
 * Tests that the provisioning parser turns bytes read from a serial line into frame items of the
 * form "#ssid|deviceId|passPhrase\r" and junk items for everything else. The frame and junk
 * helpers build the expected items, and describe flattens both the expected and the parsed items
 * into readable lines, so a failing QCOMPARE shows the difference field by field. One data-driven
 * test feeds chunked reads through a single parser, so what is left over from one feed call must
 * carry into the next. A second test checks that the bytes toSerialWire produces for a
 * ProvisioningFrame parse back into the same fields.
 */
#include "commands/commands.h"
#include "service/provisioningparser.h"

#include <QTest>

namespace {

using Item = ProvisioningParser::Item;

// Builds the item the parser should report for one frame, with bytes holding the exact wire form;
// for example ("HomeNet", "Orvane", "secret phrase") gives "#HomeNet|Orvane|secret phrase\r".
Item frame(const QByteArray &ssid, const QByteArray &deviceId, const QByteArray &passPhrase)
{
    Item item;
    item.isFrame = true;
    item.ssid = ssid;
    item.deviceId = deviceId;
    item.passPhrase = passPhrase;
    item.bytes = "#" + ssid + "|" + deviceId + "|" + passPhrase + "\r";
    return item;
}

// Expected item for bytes that belong to no frame: only bytes is set, and the other fields keep
// the values a default Item has.
Item junk(const QByteArray &bytes)
{
    Item item;
    item.bytes = bytes;
    return item;
}

// Bytes are shown as spaced hex, so zero, high and control bytes stay visible and comparable in
// the failure output.
QStringList describe(const QList<Item> &items)
{
    QStringList lines;
    for (const Item &item : items)
        lines << QStringLiteral("%1 [%2|%3|%4] %5")
                     .arg(item.isFrame ? "frame" : "junk", QString::fromLatin1(item.ssid),
                          QString::fromLatin1(item.deviceId), QString::fromLatin1(item.passPhrase),
                          QString::fromLatin1(item.bytes.toHex(' ')));
    return lines;
}

} // namespace

class TestProvisioningParser : public QObject
{
    Q_OBJECT

private slots:
    void readsTheLine_data()
    {
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<QStringList>("expected");

        // Shared frame reused by several rows, both as input bytes and as the expected result.
        const Item home = frame("HomeNet", "Orvane", "secret phrase");
        // Two back-to-back copies in one read must come out as two separate items, not one merged
        // frame.
        QTest::newRow("one frame sent twice, one read")
            << QList<QByteArray> {home.bytes + home.bytes} << describe({home, home});
        // The chunks cut inside the SSID, the device id and the pass phrase, and leave the closing
        // "\r" alone in the last read, so the parser must keep partial state between feed calls.
        QTest::newRow("split anywhere")
            << QList<QByteArray> {"#Home", "Net|Orv", "ane|secret", " phrase", "\r"}
            << describe({home});
        // Count: "#", nothing, "|", six bytes of "Orvane", "|", nothing, "\r" makes 10 bytes, and
        // empty fields still make a frame.
        QTest::newRow("empty SSID and pass phrase: ten bytes")
            << QList<QByteArray> {"#|Orvane|\r"} << describe({frame("", "Orvane", "")});
        // The expected item shows the SSID ends at the first "|" and the device id at the second,
        // while the pass phrase runs to "\r" and keeps any later "|" or "#".
        QTest::newRow("marks typed into the pass phrase stay in it")
            << QList<QByteArray> {"#net|Orvane|a|b#c\r"}
            << describe({frame("net", "Orvane", "a|b#c")});
        QTest::newRow("bytes above 127 are one byte each")
            << QList<QByteArray> {"#caf\xe9|Orvane|\xac\r"}
            << describe({frame("caf\xe9", "Orvane", "\xac")});
        // The explicit length 4 is needed because the leading zero byte would otherwise end the
        // literal; the noise before and the "zz" after each come out as one junk item.
        QTest::newRow("noise before and after")
            << QList<QByteArray> {QByteArray("\x00\xffok", 4) + home.bytes + "zz"}
            << describe({junk(QByteArray("\x00\xffok", 4)), home, junk("zz")});
        // With only one "|" before the "\r", the bytes from "#" through "\r" are expected as junk,
        // and the next frame is still found.
        QTest::newRow("a frame without both marks")
            << QList<QByteArray> {"#only|one\r" + home.bytes}
            << describe({junk("#only|one\r"), home});
        // The first read is exactly MaxFrameLength bytes starting with "#" and never reaches "\r";
        // the test expects those bytes as junk and the frame in the next read to parse normally.
        QTest::newRow("a frame that never ends gives way")
            << QList<QByteArray> {"#" + QByteArray(ProvisioningParser::MaxFrameLength - 1, 'x'),
                                  home.bytes}
            << describe(
                   {junk("#" + QByteArray(ProvisioningParser::MaxFrameLength - 1, 'x')), home});
    }

    // One parser takes every chunk in order and the items from each feed call are appended, so the
    // comparison covers the whole sequence of reads.
    void readsTheLine()
    {
        QFETCH(QList<QByteArray>, reads);
        QFETCH(QStringList, expected);
        ProvisioningParser parser;
        QList<Item> items;
        for (const QByteArray &read : reads)
            items += parser.feed(read);
        QCOMPARE(describe(items), expected);
    }

    // What the program writes on the serial line, the module reads back
    // field for field, each copy of the frame on its own.
    void readsWhatTheProgramWrites_data()
    {
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<QString>("passPhrase");
        QTest::addColumn<QByteArray>("ssidBytes");
        QTest::addColumn<QByteArray>("passPhraseBytes");

        QTest::newRow("plain") << "HomeNet"
                               << "secret phrase" << QByteArray("HomeNet")
                               << QByteArray("secret phrase");
        QTest::newRow("empty fields") << ""
                                      << "" << QByteArray() << QByteArray();
        // The expected bytes show each character becomes exactly one byte on the wire, including
        // one outside ASCII.
        QTest::newRow("one byte per character")
            << QString::fromUtf8("café") << QString::fromUtf8("20 €") << QByteArray("caf\xe9")
            << QByteArray("20 \xac");
        QTest::newRow("marks in the pass phrase")
            << "net"
            << "a|b#c" << QByteArray("net") << QByteArray("a|b#c");
    }

    void readsWhatTheProgramWrites()
    {
        QFETCH(QString, ssid);
        QFETCH(QString, passPhrase);
        QFETCH(QByteArray, ssidBytes);
        QFETCH(QByteArray, passPhraseBytes);
        // Builds the wire bytes with the program's own encoder, so this checks the encoder and
        // parser agree rather than a hand-written frame.
        const QByteArray wire
            = toSerialWire(ProvisioningFrame(ssid, QStringLiteral("Orvane"), passPhrase));
        ProvisioningParser parser;
        // Two copies in a single feed must give exactly two items, each with bytes equal to one
        // copy.
        const QList<Item> items = parser.feed(wire + wire);
        QCOMPARE(items.size(), 2);
        for (const Item &item : items) {
            QVERIFY(item.isFrame);
            QCOMPARE(item.ssid, ssidBytes);
            QCOMPARE(item.deviceId, QByteArray("Orvane"));
            QCOMPARE(item.passPhrase, passPhraseBytes);
            QCOMPARE(item.bytes, wire);
        }
    }
};

QTEST_GUILESS_MAIN(TestProvisioningParser)
#include "tst_provisioningparser.moc"
