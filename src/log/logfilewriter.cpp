#include "log/logfilewriter.h"

#include "base/tellarinerror.h"
#include "log/filefailurereason.h"
#include "log/loggrid.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

TellarinError cannotCreate(const QString &fileName, const QString &reason)
{
    return TellarinError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason));
}

// Lines are composed in a buffer that goes to the file whenever it holds a
// mebibyte, so a year of samples never sits in memory twice.
class Utf16Lines
{
public:
    Utf16Lines(QSaveFile &file, const QString &fileName)
        : m_file(file)
        , m_fileName(fileName)
        , m_buffer(FlushAt + 4096)
    {
    }

    void put(char16_t c) { *reserve(1) = c; }

    void putNumber(int value)
    {
        char16_t digits[12];
        int count = 0;
        auto magnitude = value < 0 ? -qint64(value) : qint64(value);
        do {
            digits[count++] = char16_t(u'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
        if (value < 0)
            digits[count++] = u'-';
        char16_t *out = reserve(count);
        while (count)
            *out++ = digits[--count];
    }

    void putAscii(const char *text)
    {
        char16_t *out = reserve(qsizetype(std::strlen(text)));
        while (*text)
            *out++ = char16_t(*text++);
    }

    // One cell's line: its column, the row part (",row,"), the text and
    // CR LF. Two million of these make a year, so each is written in one go.
    void putCellLine(int column, QStringView rowPart, const LogRow::RawCell &cell)
    {
        const bool oneDigit = column >= 0 && column < 10;
        if (!oneDigit)
            putNumber(column);
        char16_t *out = reserve((oneDigit ? 1 : 0) + rowPart.size() + cell.length + 2);
        if (oneDigit)
            *out++ = char16_t(u'0' + column);
        std::memcpy(out, rowPart.data(), std::size_t(rowPart.size()) * 2);
        out += rowPart.size();

        bool lineBreak = false;
        if (cell.wide) {
            std::memcpy(out, cell.characters, std::size_t(cell.length) * 2);
            for (qsizetype at = 0; at < cell.length; ++at)
                lineBreak |= out[at] == u'\r' || out[at] == u'\n';
        } else {
            for (qsizetype at = 0; at < cell.length; ++at) {
                const std::uint8_t c = cell.characters[at];
                out[at] = c;
                lineBreak |= c == '\r' || c == '\n';
            }
        }
        // A LF alone would split the line just as a CR does, so it is
        // transformed too: otherwise the file would not read back.
        if (lineBreak)
            replaceLineBreaks(out, out + cell.length);
        out += cell.length;
        out[0] = u'\r';
        out[1] = u'\n';
        if (m_size >= FlushAt)
            flush();
    }

    static void replaceLineBreaks(char16_t *begin, char16_t *end)
    {
        for (char16_t *c = begin; c != end; ++c) {
            if (*c == u'\r')
                *c = u'\t';
            else if (*c == u'\n')
                *c = u'\b';
            else if (*c == u'\0')
                *c = u'\x01';
        }
    }

    void endLine()
    {
        char16_t *out = reserve(2);
        out[0] = u'\r';
        out[1] = u'\n';
        if (m_size >= FlushAt)
            flush();
    }

    void flush()
    {
        if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
            qToLittleEndian<char16_t>(m_buffer.data(), m_size, m_buffer.data());
        const char *data = reinterpret_cast<const char *>(m_buffer.data());
        qint64 left = qint64(m_size) * 2;
        // A short write is not an error yet: the next one reports why.
        while (left > 0) {
            const qint64 written = m_file.write(data, left);
            if (written <= 0) {
                const QString reason = fileFailureReason(m_fileName, m_file);
                m_file.cancelWriting();
                throw cannotCreate(m_fileName, reason);
            }
            data += written;
            left -= written;
        }
        m_size = 0;
    }

private:
    static constexpr std::size_t FlushAt = 512 * 1024;

    char16_t *reserve(qsizetype count)
    {
        const std::size_t needed = m_size + std::size_t(count);
        if (needed > m_buffer.size())
            m_buffer.resize(std::max(needed, m_buffer.size() * 2));
        char16_t *out = m_buffer.data() + m_size;
        m_size = needed;
        return out;
    }

    QSaveFile &m_file;
    const QString &m_fileName;
    std::vector<char16_t> m_buffer;
    std::size_t m_size = 0;
};

} // namespace

void LogFileWriter::save(const LogGrid &grid, const QString &fileName)
{
    QSaveFile file(fileName);
    const QFileInfo target(fileName);
    if (target.exists() && !target.isDir() && !target.isWritable())
        throw cannotCreate(fileName, qt_error_string(EACCES));
    // Unbuffered, so that every failed write is seen here and not lost in a
    // flush at commit time, which would put a cut file in place.
    if (fileName.isEmpty() || target.isDir()
        || !file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw cannotCreate(fileName, fileFailureReason(fileName, file));

    Utf16Lines lines(file, fileName);
    const int columns = grid.ColCount();
    const int rows = grid.RowCount();
    lines.put(u'\xFEFF');
    lines.putNumber(columns);
    lines.put(u',');
    lines.putNumber(rows);
    lines.endLine();
    for (int column = 0; column < columns; ++column) {
        lines.putAscii("cw ");
        lines.putNumber(column);
        lines.put(u',');
        lines.putNumber(grid.columnWidth(column));
        lines.endLine();
    }
    grid.forEachStoredRow(rows, [&](int row, const LogRow &stored) {
        // ",row," once for the row's cells.
        char16_t part[16];
        char16_t *end = part + 16;
        *--end = u',';
        for (int rest = row; rest > 0 || end == part + 15; rest /= 10)
            *--end = char16_t(u'0' + rest % 10);
        *--end = u',';
        const QStringView rowPart(end, part + 16);
        stored.forEachCell([&](const LogRow::RawCell &cell) {
            if (cell.column < columns)
                lines.putCellLine(cell.column, rowPart, cell);
        });
    });
    lines.flush();

    if (!file.commit())
        throw cannotCreate(fileName, fileFailureReason(fileName, file));
}
