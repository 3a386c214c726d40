// One read's worth of bytes from a module, through what a station does with
// it on a readable notification: decoded as the raw-frame text, then read by
// position.

#include "link/readingframe.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = ReadingFrame::decode(bytes);
    if (text.contains(QChar(0)) || text.size() > bytes.size())
        std::abort();
    const ReadingFrame frame = ReadingFrame::parse(text);
    if (frame.temperatureText.size() > 4 || frame.humidityText.size() > 2)
        std::abort();
    if (!frame.carriesReading && (frame.temperature || frame.humidity))
        std::abort();
    if (frame.temperature && (*frame.temperature < -9 || *frame.temperature > 99))
        std::abort();
    return 0;
}
