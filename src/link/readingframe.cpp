#include "readingframe.h"

#include "base/wholenumber.h"

#include <QStringDecoder>

QString ReadingFrame::decode(const QByteArray &bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    QStringDecoder decoder("windows-1252", QStringConverter::Flag::Stateless);
    return decoder.decode(nul < 0 ? QByteArrayView(bytes) : QByteArrayView(bytes).first(nul));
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
