#include "log/logfilereader.h"

#include "base/tellarinerror.h"
#include "base/wholenumber.h"
#include "log/filefailurereason.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <limits>

namespace {

constexpr qsizetype ChunkBytes = 1024 * 1024;
// The clock is read only every so many cell lines: reading it after each
// one would cost more than the line.
constexpr int LinesPerClockCheck = 256;

TellarinError cannotOpen(const QString &fileName, const QString &reason)
{
    return TellarinError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason));
}

// Leading blanks, a sign, then the value of the leading decimal digits; 0
// without any. Saturates rather than overflowing.
int fieldValue(QStringView field)
{
    qsizetype at = 0;
    const qsizetype size = field.size();
    while (at < size && field[at] == u' ')
        ++at;
    bool negative = false;
    if (at < size && (field[at] == u'-' || field[at] == u'+'))
        negative = field[at++] == u'-';
    qint64 value = 0;
    for (; at < size && isAsciiDigit(field[at]); ++at)
        value = std::min<qint64>(value * 10 + (field[at].unicode() - u'0'), INT_MAX);
    return int(negative ? -value : value);
}

qsizetype readChunk(QFile &file, QByteArray &chunk, const QString &fileName)
{
    qsizetype filled = 0;
    while (filled < chunk.size()) {
        const qint64 got = file.read(chunk.data() + filled, chunk.size() - filled);
        if (got < 0)
            throw cannotOpen(fileName, fileFailureReason(fileName, file));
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
    m_fileName = fileName;
    QFile file(fileName);
    if (fileName.isEmpty() || QFileInfo(fileName).isDir() || !file.open(QIODevice::ReadOnly))
        throw cannotOpen(fileName, fileFailureReason(fileName, file));

    QByteArray chunk(ChunkBytes, Qt::Uninitialized);
    qsizetype got = readChunk(file, chunk, fileName);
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
        got = readChunk(file, chunk, fileName);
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
    const auto *text = reinterpret_cast<const char16_t *>(m_text.constData());
    const qsizetype size = m_text.size();
    qsizetype at = scanFrom;
    if (m_skipLineFeed && at < size) {
        // The last chunk ended on a CR; a LF starting this one belongs to it.
        m_skipLineFeed = false;
        if (text[at] == u'\n')
            m_lineStart = ++at;
    }
    while (at < size) {
        const char16_t c = text[at];
        if (c > u'\r' || (c != u'\r' && c != u'\n')) {
            ++at;
            continue;
        }
        takeLine(QStringView(text + m_lineStart, at - m_lineStart));
        if (!m_grid)
            return;
        ++at;
        if (c == u'\r') {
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

    if (column >= 0 && column < m_grid->ColCount() && row >= 0 && row < m_grid->RowCount())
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
