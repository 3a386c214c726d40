/*
 * Checks ReadingFrame, which turns the bytes of one read into text and then into the temperature
 * and humidity the station shows. decode gives one character per byte, using Windows-1252 above
 * 127, and stops at the first NUL. parse takes the temperature and humidity texts from fixed
 * positions, with a comma for the dot, and reads optional whole numbers from them. A frame
 * starting with the upper-case hello marker carries no reading. OptionalInt gets a metatype and a
 * QTest::toString so rows can hold "no value" and failures can print it.
 */
#include "link/readingframe.h"

#include <QStringDecoder>
#include <QTest>

#include <optional>

using OptionalInt = std::optional<int>;
Q_DECLARE_METATYPE(OptionalInt)

namespace QTest {
// Lets QTEST print an OptionalInt as its number or as "nothing". QtTest frees the qstrdup copy.
template<> char *toString(const OptionalInt &value)
{
    return qstrdup(value ? QByteArray::number(*value).constData() : "nothing");
}
} // namespace QTest

class TestReadingFrame : public QObject
{
    Q_OBJECT

private slots:
    // From the bytes of one read to what the station shows.
    void frames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("carriesReading");
        QTest::addColumn<QString>("temperatureText");
        QTest::addColumn<QString>("humidityText");
        QTest::addColumn<OptionalInt>("temperature");
        QTest::addColumn<OptionalInt>("humidity");

        const OptionalInt none;
        // Puts one raw byte at a position, for bytes that are awkward in a literal, such as NUL or
        // values above 127.
        const auto withByte = [](QByteArray text, qsizetype at, char byte) {
            text[at] = byte;
            return text;
        };
        QTest::newRow("reading") << QByteArray("23.4 56") << "23.4 56" << true << "23,4"
                                 << "56" << OptionalInt(23) << OptionalInt(56);
        // Only fixed positions are read: the fifth byte is skipped whatever it is, and everything
        // after the seventh is ignored.
        QTest::newRow("any separator, tail ignored")
            << QByteArray("23.4x56 and more") << "23.4x56 and more" << true << "23,4"
            << "56" << OptionalInt(23) << OptionalInt(56);
        // A frame that starts with the upper-case marker carries no reading, so both texts are
        // empty and neither number is set, even when the rest looks like a reading.
        QTest::newRow("hello frame")
            << QByteArray("*HELLO 23.4 56") << "*HELLO 23.4 56" << false << ""
            << "" << none << none;
        QTest::newRow("hello frame, just the marker") << QByteArray("*HEL") << "*HEL" << false << ""
                                                      << "" << none << none;
        // The marker check is case-sensitive. The lower-case form is read as a reading, and its
        // temperature text is not a number.
        QTest::newRow("lower case hello is a reading")
            << QByteArray("*hel 56") << "*hel 56" << true << "*hel"
            << "56" << none << OptionalInt(56);
        // Three bytes are too short for the marker, so they are read as a reading: the temperature
        // text is those bytes and the humidity text is empty.
        QTest::newRow("shorter than the marker") << QByteArray("*HE") << "*HE" << true << "*HE"
                                                 << "" << none << none;
        QTest::newRow("empty read") << QByteArray() << "" << true << ""
                                    << "" << none << none;
        // A one-digit temperature shifts the fields. The temperature text takes the space, and the
        // humidity text is only the '0' at the sixth position, which still parses as 0.
        QTest::newRow("one-digit temperature") << QByteArray("9.5 40") << "9.5 40" << true << "9,5 "
                                               << "0" << none << OptionalInt(0);
        QTest::newRow("negative temperature")
            << QByteArray("-5.3 45") << "-5.3 45" << true << "-5,3"
            << "45" << OptionalInt(-5) << OptionalInt(45);
        QTest::newRow("humidity not a number")
            << QByteArray("23.4 5x") << "23.4 5x" << true << "23,4"
            << "5x" << OptionalInt(23) << none;
        QTest::newRow("temperature not a number")
            << QByteArray("ab.4 56") << "ab.4 56" << true << "ab,4"
            << "56" << none << OptionalInt(56);
        // Numbers honour hexadecimal prefixes: "$F" gives 15 and "x1" gives 1.
        QTest::newRow("hexadecimal positions")
            << QByteArray("$F.0 x1") << "$F.0 x1" << true << "$F,0"
            << "x1" << OptionalInt(15) << OptionalInt(1);
        QTest::newRow("humidity cut short") << QByteArray("23.4 5") << "23.4 5" << true << "23,4"
                                            << "5" << OptionalInt(23) << OptionalInt(5);
        // Nothing after the seventh byte is read, so a second frame in the same read is dropped,
        // not kept for later.
        QTest::newRow("two frames in one read")
            << QByteArray("23.4 5624.1 57") << "23.4 5624.1 57" << true << "23,4"
            << "56" << OptionalInt(23) << OptionalInt(56);
        // 0xB0 decodes to the degree sign. In the skipped fifth position, it changes only the raw
        // text.
        QTest::newRow("byte above 127 is Windows-1252")
            << withByte("23.4 56", 4, '\xB0') << QStringLiteral("23.4\u00B056") << true << "23,4"
            << "56" << OptionalInt(23) << OptionalInt(56);
        QTest::newRow("0x80 is the euro sign")
            << withByte("23.4 56", 0, '\x80') << QStringLiteral("\u20AC3.4 56") << true
            << QStringLiteral("\u20AC3,4") << "56" << none << OptionalInt(56);
        // decode stops at the first NUL, so the bytes after it never reach parse and the humidity
        // is cut to "5".
        QTest::newRow("NUL ends the frame")
            << withByte("23.4 5x6", 6, '\0') << "23.4 5" << true << "23,4"
            << "5" << OptionalInt(23) << OptionalInt(5);
        // A leading NUL gives empty text, which parses like an empty read.
        QTest::newRow("NUL first") << withByte("x23.4 56", 0, '\0') << "" << true << ""
                                   << "" << none << none;
    }

    void frames()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, raw);

        const QString decoded = ReadingFrame::decode(bytes);
        QCOMPARE(decoded, raw);

        const ReadingFrame frame = ReadingFrame::parse(decoded);
        QTEST(frame.carriesReading, "carriesReading");
        QTEST(frame.temperatureText, "temperatureText");
        QTEST(frame.humidityText, "humidityText");
        QTEST(frame.temperature, "temperature");
        QTEST(frame.humidity, "humidity");
    }

    void everyByteDecodes()
    {
        // No byte may be lost or turned into a replacement character.
        QByteArray all;
        // Only bytes 1 to 255 are used, since a NUL would end the decoded text; each must give
        // exactly one character.
        for (int byte = 1; byte < 256; ++byte)
            all.append(char(byte));
        const QString text = ReadingFrame::decode(all);
        QCOMPARE(text.size(), 255);
        QVERIFY(!text.contains(QChar::ReplacementCharacter));
        // 0x81, which Windows-1252 leaves unassigned, must come out as U+0081 rather than a
        // replacement character, and 0x9F must land on U+0178.
        QCOMPARE(text.at(0x81 - 1), QChar(0x81));
        QCOMPARE(text.at(0x9F - 1), QChar(0x178));
        QCOMPARE(text.at(0xFF - 1), QChar(0xFF));

        // Character for character what the platform's Windows-1252 converter gives.
        QStringDecoder platform("windows-1252", QStringConverter::Flag::Stateless);
        QVERIFY(platform.isValid());
        const QString expected = platform.decode(all);
        for (int byte = 1; byte < 256; ++byte)
            QVERIFY2(text.at(byte - 1) == expected.at(byte - 1),
                     qPrintable(QStringLiteral("byte %1").arg(byte, 2, 16)));
        // The same inside a long read, where most bytes need no fixing.
        const QByteArray longRead = QByteArray(20000, 'a') + all + QByteArray(20000, 'b');
        QCOMPARE(ReadingFrame::decode(longRead),
                 QString(20000, QLatin1Char('a')) + expected + QString(20000, QLatin1Char('b')));
    }
};

QTEST_GUILESS_MAIN(TestReadingFrame)
#include "tst_readingframe.moc"
