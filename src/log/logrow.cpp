/*
 * Keeps one row's cells in a single malloc'ed block and reads, replaces and bulk-fills them in
 * place. CellWalker decodes the framing described below for cell() and setCell(). setCell() finds
 * the span of the cell to replace, sizes the new block, reallocates and shifts the untouched parts
 * around a gap, then writes the new entry there. setCells() builds a whole block in one allocation
 * when the row is empty and every given cell is non-empty and in strictly ascending columns, and
 * otherwise falls back to setCell() for each cell. A cell is stored one byte a character when all
 * of its characters are below 0x100, as UTF-16 otherwise.
 */
#include "log/logrow.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

// Block layout: varint payload size, then the cells in ascending column
// order, each as varint column, varint (length << 1 | wide), characters.

namespace {

std::size_t writeVarint(std::uint8_t *out, std::uint64_t value)
{
    std::size_t written = 0;
    // Seven bits a byte, low bits first: 300 becomes 0xAC then 0x02, and varintSize(300) is 2.
    while (value >= 0x80) {
        out[written++] = std::uint8_t(value) | 0x80;
        value >>= 7;
    }
    out[written++] = std::uint8_t(value);
    return written;
}

std::size_t varintSize(std::uint64_t value)
{
    std::size_t size = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++size;
    }
    return size;
}

struct CellView
{
    std::uint64_t column = 0;
    std::uint64_t length = 0;
    bool wide = false;
    const std::uint8_t *begin = nullptr; // start of the whole entry
    const std::uint8_t *characters = nullptr;
    const std::uint8_t *end = nullptr; // one past the entry
};

// Walks the cells of a block; call next() until it returns false.
class CellWalker
{
public:
    explicit CellWalker(const std::uint8_t *block)
    {
        // With no block every pointer stays null, so next() at once returns false and both payload
        // pointers are null.
        if (!block)
            return;
        const std::uint8_t *in = block;
        const std::uint64_t payload = LogRow::readVarint(in);
        m_payloadBegin = m_position = in;
        m_end = in + payload;
    }

    const std::uint8_t *payloadBegin() const { return m_payloadBegin; }
    const std::uint8_t *payloadEnd() const { return m_end; }

    bool next(CellView &cell)
    {
        if (m_position >= m_end)
            return false;
        cell.begin = m_position;
        const std::uint8_t *in = m_position;
        cell.column = LogRow::readVarint(in);
        const std::uint64_t lengthAndWidth = LogRow::readVarint(in);
        cell.length = lengthAndWidth >> 1;
        cell.wide = lengthAndWidth & 1;
        cell.characters = in;
        // A wide entry takes two bytes a character, a narrow one one.
        cell.end = in + cell.length * (cell.wide ? 2 : 1);
        m_position = cell.end;
        return true;
    }

private:
    const std::uint8_t *m_payloadBegin = nullptr;
    const std::uint8_t *m_position = nullptr;
    const std::uint8_t *m_end = nullptr;
};

bool fitsLatin1(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x100; });
}

} // namespace

QString LogRow::cell(int column) const
{
    if (column < 0)
        return {};
    CellWalker walker(m_block.get());
    CellView cell;
    while (walker.next(cell)) {
        // Cells are stored in ascending column order, so once past the asked-for column it cannot
        // come later.
        if (cell.column > std::uint64_t(column))
            break;
        if (cell.column != std::uint64_t(column))
            continue;
        // Narrow cells hold only characters below 0x100, so reading the bytes as Latin-1 gives
        // them back exactly.
        if (!cell.wide)
            return QString::fromLatin1(reinterpret_cast<const char *>(cell.characters),
                                       qsizetype(cell.length));
        // The UTF-16 units are copied byte by byte because they need not be aligned in the block.
        QString text(qsizetype(cell.length), Qt::Uninitialized);
        std::memcpy(text.data(), cell.characters, cell.length * 2);
        return text;
    }
    return {};
}

void LogRow::setCell(int column, QStringView text)
{
    if (column < 0)
        return;

    // Where the cell being replaced starts (cut) and what follows it (resume),
    // as offsets into the payload.
    CellWalker walker(m_block.get());
    // On an empty row both pointers are null, so both sizes come out as zero.
    const std::size_t oldHeader = std::size_t(walker.payloadBegin() - m_block.get());
    const std::size_t oldPayload = std::size_t(walker.payloadEnd() - walker.payloadBegin());
    // When no stored column is at or past the new one, cut and resume stay at the end, so the new
    // cell is appended.
    std::size_t cut = oldPayload;
    std::size_t resume = oldPayload;
    CellView cell;
    while (walker.next(cell)) {
        if (cell.column >= std::uint64_t(column)) {
            cut = std::size_t(cell.begin - walker.payloadBegin());
            // A matching column is skipped over so it gets replaced; otherwise the new cell goes
            // in before the larger column, removing nothing. Example: cells in columns 1 and 5,
            // setting 3 puts cut and resume both at the start of column 5's entry.
            resume = std::size_t((cell.column == std::uint64_t(column) ? cell.end : cell.begin)
                                 - walker.payloadBegin());
            break;
        }
    }
    if (text.isEmpty() && cut == resume)
        return; // nothing stored there, nothing to store

    const bool wide = !fitsLatin1(text);
    const auto length = std::uint64_t(text.size());
    const std::uint64_t lengthAndWidth = length << 1 | (wide ? 1 : 0);
    // An empty text writes no entry, which removes the old cell.
    const std::size_t entry = text.isEmpty()
        ? 0
        : varintSize(std::uint64_t(column)) + varintSize(lengthAndWidth) + length * (wide ? 2 : 1);
    const std::size_t before = cut;
    const std::size_t after = oldPayload - resume;
    const std::size_t payload = before + entry + after;
    if (payload == 0) {
        m_block.reset();
        return;
    }

    // The size prefix itself can change length: a payload of 127 needs one byte, 128 needs two,
    // which shifts every part of the block.
    const std::size_t header = varintSize(payload);
    const std::size_t oldTotal = oldHeader + oldPayload;
    const std::size_t total = header + payload;
    const std::size_t oldAfterAt = oldHeader + resume;
    const std::size_t afterAt = header + before + entry;

    // Growing, every part moves right (the tail first); shrinking, left (the
    // head first). The new cell goes into the gap between them.
    std::uint8_t *block = m_block.get();
    // This order keeps each memmove from overwriting bytes the other has yet to move.
    if (total > oldTotal) {
        // A failed realloc leaves the old block untouched, so the row is unchanged when bad_alloc
        // is thrown; on success the old pointer may be gone, which is why it is released rather
        // than freed.
        auto *grown = static_cast<std::uint8_t *>(std::realloc(block, total));
        if (!grown)
            throw std::bad_alloc();
        (void)m_block.release();
        m_block.reset(grown);
        block = grown;
        std::memmove(block + afterAt, block + oldAfterAt, after);
        std::memmove(block + header, block + oldHeader, before);
    } else {
        std::memmove(block + header, block + oldHeader, before);
        std::memmove(block + afterAt, block + oldAfterAt, after);
    }

    // The size prefix is written only after the moves, since it may overlap bytes of the old head.
    writeVarint(block, payload);
    if (entry) {
        std::uint8_t *out = block + header + before;
        out += writeVarint(out, std::uint64_t(column));
        out += writeVarint(out, lengthAndWidth);
        if (wide) {
            std::memcpy(out, text.constData(), length * 2);
        } else {
            // Every character here is below 0x100, so its low byte is the whole character.
            for (QChar c : text)
                *out++ = std::uint8_t(c.unicode());
        }
    }

    // Shrinking comes last, after the data is packed into the front; if the smaller realloc fails,
    // the larger block is kept, and its size prefix still bounds every read.
    if (total < oldTotal) {
        if (auto *shrunk = static_cast<std::uint8_t *>(std::realloc(block, total))) {
            (void)m_block.release();
            m_block.reset(shrunk);
        }
    }
}

void LogRow::setCells(std::span<const ColumnText> cells)
{
    // The scan stops at the first cell that is not in a strictly higher column or is empty; the
    // payload summed by then is then unused.
    bool buildAtOnce = !m_block;
    std::size_t payload = 0;
    int previousColumn = -1;
    for (const ColumnText &cell : cells) {
        if (!buildAtOnce)
            break;
        buildAtOnce = cell.column > previousColumn && !cell.text.isEmpty();
        previousColumn = cell.column;
        const auto length = std::uint64_t(cell.text.size());
        const bool wide = !fitsLatin1(cell.text);
        payload += varintSize(std::uint64_t(cell.column)) + varintSize(length << 1 | (wide ? 1 : 0))
            + length * (wide ? 2 : 1);
    }
    // An empty span also ends here, doing nothing and leaving the row as it was.
    if (!buildAtOnce || cells.empty()) {
        for (const ColumnText &cell : cells)
            setCell(cell.column, cell.text);
        return;
    }

    const std::size_t header = varintSize(payload);
    auto *block = static_cast<std::uint8_t *>(std::malloc(header + payload));
    if (!block)
        throw std::bad_alloc();
    // The row was empty, so nothing is freed when the new block is taken over.
    m_block.reset(block);
    std::uint8_t *out = block + writeVarint(block, payload);
    for (const ColumnText &cell : cells) {
        const auto length = std::uint64_t(cell.text.size());
        const bool wide = !fitsLatin1(cell.text);
        out += writeVarint(out, std::uint64_t(cell.column));
        out += writeVarint(out, length << 1 | (wide ? 1 : 0));
        if (wide) {
            std::memcpy(out, cell.text.data(), length * 2);
            out += length * 2;
        } else {
            for (QChar c : cell.text)
                *out++ = std::uint8_t(c.unicode());
        }
    }
}

std::size_t LogRow::blockSize() const
{
    // Size prefix plus payload, found by the walker; an empty row gives zero.
    return std::size_t(CellWalker(m_block.get()).payloadEnd() - m_block.get());
}

void LogRow::Free::operator()(std::uint8_t *block) const noexcept
{
    // Matches the malloc and realloc that made the block.
    std::free(block);
}
