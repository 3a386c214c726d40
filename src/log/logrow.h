#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <span>
#include <utility>

// The texts of one log table row, packed into a single heap block.
//
// A year of minute samples is half a million rows of four short texts; a
// QString per cell would cost well over 100 bytes a row in headers and
// allocations. Here a row is one pointer, and its block holds only the cells
// that are not empty: for each, its column, its length and its characters,
// one byte a character when every character fits in Latin-1, two otherwise.
// Columns are stored by number, so a cell far to the right costs no more
// than one next to the others.
class LogRow
{
public:
    LogRow() = default;
    LogRow(LogRow &&) noexcept = default;
    LogRow &operator=(LogRow &&) noexcept = default;
    LogRow(const LogRow &) = delete;
    LogRow &operator=(const LogRow &) = delete;

    bool isEmpty() const { return !m_block; }
    QString cell(int column) const;
    // An empty text removes the cell; a row left without cells frees its block.
    void setCell(int column, QStringView text);
    void clear() { m_block.reset(); }

    struct ColumnText
    {
        int column = 0;
        QStringView text;
    };
    // As setCell() for each in turn. An empty row given non-empty texts in
    // ascending columns (what a log file holds) is built in one allocation.
    void setCells(std::span<const ColumnText> cells);

    // A cell as the block holds it: Latin-1 bytes, or UTF-16 code units in
    // machine order when wide. The characters need not be aligned.
    struct RawCell
    {
        int column = 0;
        const std::uint8_t *characters = nullptr;
        qsizetype length = 0;
        bool wide = false;
    };
    // Calls visit(const RawCell &) for every cell, in ascending column order,
    // without making a QString of any.
    template<typename Visit> void forEachCell(Visit &&visit) const
    {
        const std::uint8_t *in = m_block.get();
        if (!in)
            return;
        const std::uint64_t payload = readVarint(in);
        const std::uint8_t *end = in + payload;
        while (in < end) {
            RawCell cell;
            cell.column = int(readVarint(in));
            const std::uint64_t lengthAndWidth = readVarint(in);
            cell.length = qsizetype(lengthAndWidth >> 1);
            cell.wide = lengthAndWidth & 1;
            cell.characters = in;
            in += cell.length * (cell.wide ? 2 : 1);
            visit(std::as_const(cell));
        }
    }

    // Bytes the block holds, for tests and memory estimates.
    std::size_t blockSize() const;

    // A number of a block's framing: seven bits a byte, low first, the top bit
    // set on every byte but the last. Moves in past it.
    static std::uint64_t readVarint(const std::uint8_t *&in)
    {
        std::uint64_t value = 0;
        int shift = 0;
        for (;;) {
            const std::uint8_t byte = *in++;
            value |= std::uint64_t(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return value;
            shift += 7;
        }
    }

private:
    // malloc'ed, so that a row growing cell by cell can often grow in place.
    struct Free
    {
        void operator()(std::uint8_t *block) const noexcept;
    };
    std::unique_ptr<std::uint8_t, Free> m_block;
};
