/*
 * Loads a sample journal into a LogGrid by reading the device in chunks, cutting them at each LF
 * and handing every line to takeLine, which parses it with JournalLine::parse and counts samples,
 * skipped lines and samples left out. Each sample with a numeric temperature becomes four cells in
 * a batch whose temperature and humidity texts are views into m_batchText. storeBatch hands the
 * batch to the grid before that text could outgrow its capacity, so the views never move. dateText
 * and timeText make each date and time text once and reuse it. Each load resets the counts and the
 * batch, then ends by sizing the grid and writing an empty last row.
 */
#include "log/journalreader.h"

#include "base/sampletexts.h"
#include "base/tellarinerror.h"
#include "log/filefailurereason.h"
#include "log/journalline.h"
#include "log/logfileinput.h"

#include <QFile>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// The largest read; chunkBytesFor lowers it for a short file.
constexpr qsizetype ChunkBytes = 1024 * 1024;
// Four cells per sample, so one storeCells call carries up to 1024 samples.
constexpr std::size_t BatchCells = 4 * 1024;

// The reserve for a batch's temperature and humidity texts; a batch is stored before it would pass
// this.
constexpr qsizetype BatchChars = 16 * 1024;
constexpr int MinutesInADay = 24 * 60;

// Blank lines and lone CRs are neither samples nor counted as skipped.
bool isBlank(QByteArrayView line)
{
    return line.isEmpty() || line == "\r";
}

} // namespace

JournalReader::JournalReader(LogGrid &grid, const TimeFormat &format)
    : m_grid(grid)
    , m_format(format)
{
}

JournalReader::Outcome JournalReader::load(const QString &fileName)
{
    QFile file(fileName);
    openForReading(file);
    return load(file, fileName);
}

JournalReader::Outcome JournalReader::load(QIODevice &device, const QString &name)
{
    m_outcome = {};
    m_lastRow = 0;
    m_batch.assign(BatchCells, {});
    m_batchCount = 0;
    m_batchText.resize(0);
    m_batchText.reserve(BatchChars);
    m_minuteTimes.assign(MinutesInADay, QString());

    // The unfinished line of one chunk moves to the front, the next chunk
    // follows it; a line longer than any sample's is dropped as it goes, so
    // memory stays small whatever the file holds.
    const qsizetype chunkBytes = chunkBytesFor(device, ChunkBytes);
    // Room for a carried unfinished line, which never exceeds MaximumLineLength, plus a whole
    // chunk read right after it.
    QByteArray buffer(MaximumLineLength + chunkBytes, Qt::Uninitialized);
    qsizetype carried = 0;
    bool inLongLine = false;
    bool atStart = true;
    for (;;) {
        const qint64 got = device.read(buffer.data() + carried, chunkBytes);
        // Rows read before the failure are stored first, so the table keeps them.
        if (got < 0) {
            storeBatch();
            throw cannotOpenFile(name, deviceFailureReason(device));
        }
        if (got == 0)
            break;
        const qsizetype end = carried + qsizetype(got);
        qsizetype start = 0;
        if (atStart && end >= 3 && std::memcmp(buffer.constData(), "\xEF\xBB\xBF", 3) == 0)
            start = 3; // a spreadsheet's UTF-8 mark
        atStart = false;

        while (const char *lineEnd = static_cast<const char *>(
                   std::memchr(buffer.constData() + start, '\n', std::size_t(end - start)))) {
            const qsizetype length = lineEnd - buffer.constData() - start;
            // The first LF after a dropped long line only ends that line; it was counted when it
            // was dropped.
            if (inLongLine)
                inLongLine = false; // the rest of a line already counted
            else
                takeLine(QByteArrayView(buffer.constData() + start, length));
            start += length + 1;
        }

        const qsizetype rest = end - start;
        // Still inside a dropped line: everything up to the next LF is thrown away.
        if (inLongLine) {
            carried = 0;
        } else if (rest > MaximumLineLength) {
            ++m_outcome.skippedLines;
            inLongLine = true;
            carried = 0;
        } else {
            // The regions can overlap, hence memmove.
            std::memmove(buffer.data(), buffer.constData() + start, std::size_t(rest));
            carried = rest;
        }
    }

    // A last line without its line end was torn in mid-write: whatever it
    // reads as, it is not the sample that was being written.
    const QByteArrayView torn(buffer.constData(), carried);
    if (!inLongLine && !isBlank(torn) && !JournalLine::isHeader(torn))
        ++m_outcome.skippedLines;

    storeBatch();
    // The empty row follows the last sample: with 3 samples, rows 1 to 3 hold them, row 4 is empty
    // and the grid gets 5 rows; it keeps more than 4 columns if it had them.
    const int lastRow = m_lastRow + 1;
    m_grid.setSize(std::max(m_grid.ColCount(), 4), lastRow + 1);
    // The live table always ends in an empty row.
    const LogGrid::CellWrite empty[]
        = {{0, lastRow, {}}, {1, lastRow, {}}, {2, lastRow, {}}, {3, lastRow, {}}};
    m_grid.storeCells(empty);
    return m_outcome;
}

void JournalReader::takeLine(QByteArrayView text)
{
    // A line within one chunk can be far longer than a carried one, so the length is checked here
    // as well.
    const std::optional<JournalLine> line
        = text.size() <= MaximumLineLength ? JournalLine::parse(text) : std::nullopt;
    if (!line) {
        if (!isBlank(text) && !JournalLine::isHeader(text))
            ++m_outcome.skippedLines;
        return;
    }
    // Counted as a sample even when it writes no row below.
    ++m_outcome.samples;
    // A minute whose temperature was no number wrote no row when it was
    // taken, so it gets none here either.
    const QByteArrayView temperature = line->temperature();
    if (temperature.isEmpty())
        return;
    // Keeps room for this row and the final empty one: with MaximumRowCount N, the last sample row
    // is N - 2 and the empty row N - 1.
    if (m_lastRow + 2 >= LogGrid::MaximumRowCount) {
        ++m_outcome.leftOut;
        return;
    }

    // Enough for any int, sign included: "-2147483648" has 11 characters.
    constexpr qsizetype HumidityChars = 11;
    char humidity[HumidityChars];
    const auto [humidityEnd, error]
        = std::to_chars(humidity, humidity + HumidityChars, line->humidity());
    const qsizetype humidityLength = error == std::errc() ? humidityEnd - humidity : 0;
    // Storing first when either the texts or the cells would overflow keeps the resize below
    // within capacity.
    if (m_batchText.size() + temperature.size() + humidityLength > m_batchText.capacity()
        || m_batchCount + 4 > m_batch.size()) {
        storeBatch();
    }

    const int row = ++m_lastRow;
    LogGrid::CellWrite *cells = m_batch.data() + m_batchCount;
    m_batchCount += 4;
    cells[0] = {0, row, dateText(*line)};
    cells[1] = {1, row, timeText(*line)};

    // Within the capacity reserved: no reallocation moves the texts.
    const qsizetype at = m_batchText.size();
    m_batchText.resize(at + temperature.size() + humidityLength);
    QChar *out = m_batchText.data() + at;
    // The journal writes a dot; the table shows a comma.
    for (const char c : temperature)
        *out++ = QLatin1Char(c == '.' ? ',' : c);
    for (qsizetype i = 0; i < humidityLength; ++i)
        *out++ = QLatin1Char(humidity[i]);
    const QChar *texts = m_batchText.constData() + at;
    cells[2] = {2, row, QStringView(texts, temperature.size())};
    cells[3] = {3, row, QStringView(texts + temperature.size(), humidityLength)};
}

void JournalReader::storeBatch()
{
    if (m_batchCount > 0)
        m_grid.storeCells(std::span(m_batch.data(), m_batchCount));
    m_batchCount = 0;
    m_batchText.resize(0);
    // Keeps at least BatchChars for the next batch, which the capacity test in takeLine relies on.
    if (m_batchText.capacity() < BatchChars)
        m_batchText.reserve(BatchChars);
}

const QString &JournalReader::dateText(const JournalLine &line)
{
    const int day = line.dayKey();
    // Neighbouring samples mostly share a day, so the last day's text is reused without a lookup;
    // the pointer stays good because unordered_map elements keep their address across rehashing.
    if (day != m_lastDay) {
        auto [made, isNew] = m_dates.try_emplace(day);
        if (isNew)
            made->second = logDateText(m_format, line.date());
        m_lastDay = day;
        m_lastDateText = &made->second;
    }
    return *m_lastDateText;
}

const QString &JournalReader::timeText(const JournalLine &line)
{
    // Samples are taken at second 00; other seconds are rare enough for a hash.
    const int second = line.secondOfDay();
    // 10:00:30 gives 36030, not a whole minute, so it goes to the hash.
    if (second % 60 != 0) {
        auto [made, isNew] = m_otherTimes.try_emplace(second);
        if (isNew)
            made->second = m_format.longTime(line.time());
        return made->second;
    }
    // 10:00:00 gives second 36000, slot 600; a null slot has no text yet.
    const auto minute = std::size_t(second / 60);
    if (m_minuteTimes[minute].isNull())
        m_minuteTimes[minute] = m_format.longTime(line.time());
    return m_minuteTimes[minute];
}

QString JournalReader::summary(const Outcome &outcome, const QString &fileName)
{
    QStringList parts;
    if (outcome.skippedLines == 1)
        parts << QStringLiteral("1 line of \"%1\" is not a sample and was skipped").arg(fileName);
    else if (outcome.skippedLines > 1)
        parts << QStringLiteral("%1 lines of \"%2\" are not samples and were skipped")
                     .arg(outcome.skippedLines)
                     .arg(fileName);
    if (outcome.leftOut > 0)
        parts << QStringLiteral("%1 samples did not fit into the log table").arg(outcome.leftOut);
    // With 2 skipped and 5 left out: "2 lines of "f" are not samples and were skipped. 5 samples
    // did not fit into the log table."
    return parts.isEmpty() ? QString() : parts.join(QStringLiteral(". ")) + QLatin1Char('.');
}
