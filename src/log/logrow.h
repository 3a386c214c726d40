#pragma once

#include <QString>

#include <cstdint>
#include <memory>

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
    void setCell(int column, const QString &text);
    void clear() { m_block.reset(); }

    // Bytes the block holds, for tests and memory estimates.
    std::size_t blockSize() const;

private:
    // malloc'ed, so that a row growing cell by cell can often grow in place.
    struct Free
    {
        void operator()(std::uint8_t *block) const noexcept;
    };
    std::unique_ptr<std::uint8_t, Free> m_block;
};
