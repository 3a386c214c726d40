// Any bytes as a sample journal: every line that reads as a sample must be
// written back as a line that reads the same, and the table must hold a row
// for each sample with a temperature, in the table's row form.

#include "base/timeformat.h"
#include "log/journalline.h"
#include "log/journalreader.h"
#include "log/loggrid.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // Whole lines only: a last line without its line end is torn.
    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    qint64 rows = 0;
    for (qsizetype end = rest.indexOf('\n'); end >= 0; end = rest.indexOf('\n')) {
        const QByteArrayView line = rest.first(end);
        rest = rest.sliced(end + 1);
        const std::optional<JournalLine> read = JournalLine::parse(line);
        if (!read)
            continue;
        if (!read->temperature().isEmpty())
            ++rows;
        const QByteArray written = read->toBytes();
        if (!written.endsWith('\n') || written.count('\n') != 1
            || JournalLine::parse(written.chopped(1)) != read || JournalLine::isHeader(line)) {
            qWarning("Read %s, wrote %s", line.toByteArray().constData(), written.constData());
            std::abort();
        }
    }

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    LogGrid grid;
    const JournalReader::Outcome outcome = JournalReader(grid, TimeFormat()).load(buffer, "fuzz");
    const qint64 loaded = grid.gridRowCount() - 2;
    if (loaded != rows || outcome.leftOut != 0) {
        qWarning("%lld rows loaded of %lld", qlonglong(loaded), qlonglong(rows));
        std::abort();
    }
    for (int row = 1; row <= loaded; ++row) {
        if (grid.cell(1, row).size() != 8 || grid.cell(2, row).contains(u'.')
            || grid.cell(3, row).isEmpty()) {
            qWarning("Row %d: %s", row, qPrintable(grid.cell(2, row)));
            std::abort();
        }
    }
    if (!grid.cell(0, loaded + 1).isEmpty())
        std::abort();
    return 0;
}
