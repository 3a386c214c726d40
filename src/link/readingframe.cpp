#include "readingframe.h"

#include "base/wholenumber.h"

#include <array>
#include <cstring>

namespace {

// Windows-1252 is Latin-1 except for 0x80 to 0x9F; the five bytes it leaves
// undefined keep their Latin-1 control characters, as the platform's own
// converter does.
constexpr std::array<char16_t, 32> Windows1252High {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Eight bytes at a time: most reads are plain ASCII and need no fixing.
bool hasHighBytes(QByteArrayView text)
{
    constexpr quint64 HighBits = 0x8080808080808080ULL;
    qsizetype at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        quint64 word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        if (word & HighBits)
            return true;
    }
    for (; at < text.size(); ++at) {
        if (uchar(text[at]) & 0x80)
            return true;
    }
    return false;
}

} // namespace

QString ReadingFrame::decode(const QByteArray &bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArrayView text = nul < 0 ? QByteArrayView(bytes) : QByteArrayView(bytes).first(nul);
    // A flooding module sends kilobytes per read: a table beats a general
    // converter many times over.
    QString decoded = QString::fromLatin1(text);
    if (hasHighBytes(text)) {
        for (QChar &c : decoded) {
            if ((c.unicode() & 0xFFE0) == 0x80)
                c = QChar(Windows1252High[c.unicode() - 0x80]);
        }
    }
    return decoded;
}

ReadingFrame ReadingFrame::parse(const QString &rawText)
{
    ReadingFrame frame;
    if (rawText.left(4) == QLatin1String("*HEL"))
        return frame;

    frame.carriesReading = true;
    frame.temperatureText = rawText.left(4).replace(QLatin1Char('.'), QLatin1Char(','));
    frame.humidityText = rawText.mid(5, 2);
    frame.temperature = parseWholeNumber(rawText.left(2));
    frame.humidity = parseWholeNumber(frame.humidityText);
    return frame;
}
