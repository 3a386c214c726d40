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
#include <memory>

namespace {

TellarinError cannotCreate(const QString &fileName, const QString &reason)
{
    return TellarinError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason));
}

// Lines are composed in a buffer that grows as needed and goes to the device
// whenever it holds a mebibyte, so a year of samples never sits in memory
// twice and a small table costs no mebibyte.
class Utf16Lines
{
public:
    Utf16Lines(QIODevice &device, const QString &name)
        : m_device(device)
        , m_name(name)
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
            qToLittleEndian<char16_t>(m_buffer.get(), m_size, m_buffer.get());
        const char *data = reinterpret_cast<const char *>(m_buffer.get());
        qint64 left = qint64(m_size) * 2;
        // A short write is not an error yet: the next one reports why.
        while (left > 0) {
            const qint64 written = m_device.write(data, left);
            if (written <= 0)
                throw cannotCreate(m_name, deviceFailureReason(m_device));
            data += written;
            left -= written;
        }
        m_size = 0;
    }

private:
    static constexpr std::size_t FlushAt = 512 * 1024;
    // Enough for a new table's lines.
    static constexpr std::size_t InitialCapacity = 256;

    char16_t *reserve(qsizetype count)
    {
        const std::size_t needed = m_size + std::size_t(count);
        if (needed > m_capacity) {
            // Left uninitialised: every unit is written before it is sent.
            const std::size_t capacity = std::max({needed, m_capacity * 2, InitialCapacity});
            auto grown = std::make_unique_for_overwrite<char16_t[]>(capacity);
            if (m_size)
                std::memcpy(grown.get(), m_buffer.get(), m_size * 2);
            m_buffer = std::move(grown);
            m_capacity = capacity;
        }
        char16_t *out = m_buffer.get() + m_size;
        m_size = needed;
        return out;
    }

    QIODevice &m_device;
    const QString &m_name;
    std::unique_ptr<char16_t[]> m_buffer;
    std::size_t m_capacity = 0;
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
    // A failed write leaves the file uncommitted, and so the old one in place.
    write(grid, file, fileName);
    if (!file.commit())
        throw cannotCreate(fileName, fileFailureReason(fileName, file));
}

void LogFileWriter::write(const LogGrid &grid, QIODevice &device, const QString &name)
{
    Utf16Lines lines(device, name);
    const int columns = grid.ColCount();
    const int rows = grid.gridRowCount();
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
}
