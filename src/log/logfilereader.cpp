#include "log/logfilereader.h"

#include "base/tellarinerror.h"
#include "base/wholenumber.h"
#include "log/filefailurereason.h"
#include "log/logfileinput.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <climits>

namespace {

constexpr qsizetype ChunkBytes = 1024 * 1024;
// The clock is read only every so many cell lines: reading it after each
// one would cost more than the line.
constexpr int LinesPerClockCheck = 256;

// Leading blanks, a sign, then the value of the leading decimal digits; 0
// without any. Saturates rather than overflowing.
int fieldValue(QStringView field)
{
    const char16_t *at = field.utf16();
    const char16_t *const end = at + field.size();
    while (at != end && *at == u' ')
        ++at;
    bool negative = false;
    if (at != end && (*at == u'-' || *at == u'+'))
        negative = *at++ == u'-';
    qint64 value = 0;
    for (; at != end && isAsciiDigit(*at); ++at)
        value = std::min<qint64>(value * 10 + (*at - u'0'), INT_MAX);
    return int(negative ? -value : value);
}

qsizetype readChunk(QIODevice &device, QByteArray &chunk, const QString &name)
{
    qsizetype filled = 0;
    while (filled < chunk.size()) {
        const qint64 got = device.read(chunk.data() + filled, chunk.size() - filled);
        if (got < 0)
            throw cannotOpenFile(name, deviceFailureReason(device));
        if (got == 0)
            break;
        filled += qsizetype(got);
    }
    return filled;
}

// The decoder the byte-order mark asks for, and the mark's length.
std::pair<QStringDecoder, qsizetype> decoderFor(QByteArrayView start)
{
    using Encoding = QStringConverter::Encoding;
    // A second mark after the first is a character of the first line.
    const auto flags = QStringConverter::Flag::ConvertInitialBom;
    if (start.startsWith("\xEF\xBB\xBF"))
        return {QStringDecoder(Encoding::Utf8, flags), 3};
    if (start.startsWith("\xFF\xFE"))
        return {QStringDecoder(Encoding::Utf16LE, flags), 2};
    if (start.startsWith("\xFE\xFF"))
        return {QStringDecoder(Encoding::Utf16BE, flags), 2};
    QStringDecoder ansi("windows-1252", flags);
    if (!ansi.isValid())
        ansi = QStringDecoder(Encoding::Latin1, flags);
    return {std::move(ansi), 0};
}

} // namespace

LogFileReader::LogFileReader(LogGrid &grid)
    : m_grid(&grid)
{
}

void LogFileReader::load(const QString &fileName)
{
    QFile file(fileName);
    openForReading(file);
    load(file, fileName);
}

void LogFileReader::load(QIODevice &device, const QString &name)
{
    m_fileName = name;
    m_text.clear();
    m_lineStart = 0;
    m_skipLineFeed = false;
    m_lines = 0;

    QByteArray chunk(chunkBytesFor(device, ChunkBytes), Qt::Uninitialized);
    qsizetype got = readChunk(device, chunk, name);
    auto [decoder, skip] = decoderFor(QByteArrayView(chunk.constData(), got));

    m_sinceEvents.start();
    m_linesUntilClockCheck = LinesPerClockCheck;
    while (got > 0) {
        // The unfinished line moves to the front; the next chunk follows it.
        m_text.remove(0, m_lineStart);
        m_lineStart = 0;
        const qsizetype carried = m_text.size();
        const QByteArrayView bytes(chunk.constData() + skip, got - skip);
        m_text.resize(carried + decoder.requiredSpace(bytes.size()));
        const QChar *end = decoder.appendToBuffer(m_text.data() + carried, bytes);
        m_text.truncate(end - m_text.constData());
        skip = 0;

        takeText(carried);
        storePending();
        if (!m_grid)
            return;
        got = readChunk(device, chunk, name);
    }

    // A line break at the very end makes no extra line.
    if (m_lineStart < m_text.size())
        takeLine(QStringView(m_text).sliced(m_lineStart));
    storePending();
    if (m_lines == 0)
        throw TellarinError(QStringLiteral("List index out of bounds (0)"));
}

void LogFileReader::takeText(qsizetype scanFrom)
{
    const QStringView text(m_text);
    const qsizetype size = text.size();
    qsizetype at = scanFrom;
    if (m_skipLineFeed && at < size) {
        // The last chunk ended on a CR; a LF starting this one belongs to it.
        m_skipLineFeed = false;
        if (text[at] == u'\n')
            m_lineStart = ++at;
    }
    // Qt's vectorised search for one character outruns a loop over every
    // character, so the next CR and the next LF are each looked up once the
    // scan has passed the last one found; the nearer of the two ends the line.
    qsizetype nextCr = text.indexOf(u'\r', at);
    qsizetype nextLf = text.indexOf(u'\n', at);
    while (at < size) {
        if (nextCr >= 0 && nextCr < at)
            nextCr = text.indexOf(u'\r', at);
        if (nextLf >= 0 && nextLf < at)
            nextLf = text.indexOf(u'\n', at);
        const qsizetype end = nextCr < 0 ? nextLf : nextLf < 0 ? nextCr : std::min(nextCr, nextLf);
        if (end < 0)
            break;
        takeLine(text.sliced(m_lineStart, end - m_lineStart));
        if (!m_grid)
            return;
        at = end + 1;
        if (end == nextCr) {
            if (at == size)
                m_skipLineFeed = true;
            else if (text[at] == u'\n')
                ++at;
        }
        m_lineStart = at;
    }
    if (size - m_lineStart > MaximumLineLength)
        refuseLongLine();
}

void LogFileReader::takeLine(QStringView line)
{
    if (line.size() > MaximumLineLength)
        refuseLongLine();
    if (++m_lines == 1) {
        // An empty first line leaves the table its size.
        if (!line.isEmpty())
            takeSizeLine(line);
    } else if (line.size() >= 2 && line[0] == u'c' && line[1] == u'w') {
        takeWidthLine(line);
    } else {
        takeCellLine(line);
    }
}

void LogFileReader::takeSizeLine(QStringView line)
{
    const qsizetype comma = line.indexOf(u',');
    const int columns = fieldValue(comma < 0 ? line : line.first(comma));
    const int rows = comma < 0 ? 0 : fieldValue(line.sliced(comma + 1));
    m_grid->setSize(std::max(columns, 1), std::max(rows, 1));
}

void LogFileReader::takeWidthLine(QStringView line)
{
    // "cw " then the column index from the fourth character on.
    const qsizetype comma = line.indexOf(u',');
    const qsizetype indexEnd = comma < 0 ? line.size() : comma;
    const int column = indexEnd > 3 ? fieldValue(line.sliced(3, indexEnd - 3)) : 0;
    const int width = comma < 0 ? 0 : fieldValue(line.sliced(comma + 1));
    if (column >= 0 && column < m_grid->ColCount())
        m_grid->setColumnWidth(column, width);
}

void LogFileReader::takeCellLine(QStringView line)
{
    const qsizetype first = line.indexOf(u',');
    const qsizetype second = first < 0 ? -1 : line.indexOf(u',', first + 1);
    const int column = fieldValue(first < 0 ? line : line.first(first));
    int row = 0;
    if (first >= 0)
        row = fieldValue(second < 0 ? line.sliced(first + 1)
                                    : line.sliced(first + 1, second - first - 1));
    QStringView text = second < 0 ? QStringView() : line.sliced(second + 1);

    // A text that held line breaks was written with them replaced.
    if (text.contains(u'\b')) {
        QString restored = text.toString();
        for (QChar &c : restored) {
            if (c == u'\t')
                c = u'\r';
            else if (c == u'\b')
                c = u'\n';
            else if (c == u'\x01')
                c = u'\0';
        }
        // Cells hold one line.
        if (const qsizetype cr = restored.indexOf(u'\r'); cr >= 0)
            restored.truncate(cr);
        m_transformed.push_back(std::move(restored));
        text = m_transformed.back();
    }

    if (column >= 0 && column < m_grid->ColCount() && row >= 0 && row < m_grid->gridRowCount())
        m_pending.push_back({column, row, text});
    handleEventsWhenDue();
}

void LogFileReader::storePending()
{
    if (m_grid && !m_pending.empty())
        m_grid->storeCells(m_pending);
    m_pending.clear();
    m_transformed.clear();
}

void LogFileReader::handleEventsWhenDue()
{
    if (--m_linesUntilClockCheck > 0)
        return;
    m_linesUntilClockCheck = LinesPerClockCheck;
    if (m_sinceEvents.nsecsElapsed()
        < std::chrono::duration_cast<std::chrono::nanoseconds>(m_eventInterval).count())
        return;
    // What was read so far goes into the table first: a tick landing now
    // writes over it, and lines read later write over the tick.
    storePending();
    QCoreApplication::processEvents();
    m_sinceEvents.restart();
}

void LogFileReader::refuseLongLine()
{
    storePending();
    throw TellarinError(
        QStringLiteral("\"%1\" is not a log file: a line is longer than %2 characters")
            .arg(m_fileName)
            .arg(MaximumLineLength));
}
