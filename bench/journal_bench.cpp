// The sample journal, each figure against a baseline measured in the same
// run: appending a sample against one write() plus fdatasync() of the same
// bytes; opening a year of journal into a shown log table against reading
// the file and splitting it into lines. Also the peak memory of the open.
// Each timing is the best of a few rounds, taken in turns with its
// baseline's, since the machine (and its disk) is shared.

#include "besttime.h"
#include "log/journalappender.h"
#include "log/journalline.h"
#include "log/journalreader.h"
#include "log/loggrid.h"
#include "log/logwindow.h"
#include "processfigures.h"
#include "silentmessages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimeZone>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Each append is a trip to the disk; this many make a steady figure.
constexpr int AppendsPerRound = 300;

// Minute samples from 1 January 2026, local time in Berlin, so the year
// holds both clock changes.
Sample minuteSample(int minute)
{
    static const QDateTime start(QDate(2026, 1, 1), QTime(0, 0), QTimeZone("Europe/Berlin"));
    const int tenths = 150 + minute * 7 % 150;
    return Sample {start.addSecs(qint64(minute) * 60),
                   QStringLiteral("%1,%2").arg(tenths / 10).arg(tenths % 10), tenths / 10.0,
                   30 + minute * 3 % 40};
}

qsizetype splitLines(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().split('\n').size() : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    // Beside the build, on a disk: /tmp may be a memory file system, where
    // fdatasync() costs nothing.
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/journal-bench-XXXXXX"));
    SilentMessages messages;

    // Append: each round a fresh folder, as the first sample of a month has
    // it, then the samples one by one.
    int round = 0;
    // The samples arrive made, as the sampler sends them.
    QList<Sample> samples;
    QList<QByteArray> lines;
    for (int minute = 0; minute < AppendsPerRound; ++minute) {
        samples << minuteSample(minute);
        lines << JournalLine::fromSample(samples.last())->toBytes();
    }
    bool baselineWritten = true;
    const auto [appendMs, syncedWriteMs] = bestMsInTurns(
        [&] {
            JournalAppender journal(dir.filePath(QStringLiteral("append%1").arg(round++)), 1,
                                    messages);
            for (const Sample &sample : samples)
                journal.append(sample);
        },
        [&] {
            const QString path = dir.filePath(QStringLiteral("baseline%1.csv").arg(round++));
            const int fd = ::open(QFile::encodeName(path).constData(),
                                  O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
            baselineWritten &= fd >= 0;
            for (const QByteArray &line : lines) {
                baselineWritten
                    &= ::write(fd, line.constData(), std::size_t(line.size())) == line.size();
                baselineWritten &= ::fdatasync(fd) == 0;
            }
            ::close(fd);
        },
        7);

    // A year of minute samples, as the appender writes them.
    const QString year = dir.filePath(QStringLiteral("clock1-year.csv"));
    {
        QByteArray bytes = JournalLine::Header.toByteArray();
        for (int minute = 0; minute < MinutesInAYear; ++minute)
            JournalLine::fromSample(minuteSample(minute))->appendTo(bytes);
        QFile file(year);
        baselineWritten &= file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    const qint64 yearBytes = QFileInfo(year).size();

    // The first open is the one whose memory counts: into a fresh, shown
    // table, as when a user opens a year's journal.
    const TimeFormat format(QStringLiteral("%H:%M:%S"), QStringLiteral("%d/%m/%Y"));
    const long before = statusKilobytes("VmRSS");
    const bool peakReset = resetPeak();
    QElapsedTimer timer;
    timer.start();
    JournalReader::Outcome outcome;
    {
        LogWindow window(LogWindowSettings::station1());
        window.show();
        outcome = JournalReader(*window.grid(), format).load(year);
    }
    const double firstOpenMs = double(timer.nsecsElapsed()) / 1e6;
    const long peak = statusKilobytes("VmHWM");
    qsizetype lineCount = 0;
    auto [openMs, splitMs] = bestMsInTurns(
        [&] {
            LogWindow window(LogWindowSettings::station1());
            window.show();
            JournalReader(*window.grid(), format).load(year);
        },
        [&] { lineCount = splitLines(year); }, 7);
    openMs = std::min(openMs, firstOpenMs);

    const bool whole = outcome.samples == MinutesInAYear && outcome.skippedLines == 0
        && lineCount == MinutesInAYear + 2 && baselineWritten && messages.shown.isEmpty();
    out << "append, " << AppendsPerRound << " samples:       " << appendMs << " ms ("
        << appendMs * 1000 / AppendsPerRound << " us a sample)\n"
        << "write + fdatasync of each line:  " << syncedWriteMs << " ms -> ratio "
        << appendMs / syncedWriteMs << " (goal <= 1.2)\n"
        << "year of journal:                 " << MinutesInAYear << " lines, "
        << yearBytes / (1024 * 1024) << " MB\n"
        << "open into a shown table:         " << openMs << " ms\n"
        << "read the file, split its lines:  " << splitMs << " ms -> ratio " << openMs / splitMs
        << " (goal <= 3)\n"
        << "resident before the open:        " << before / 1024 << " MB\n"
        << "peak during the open:            " << peak / 1024 << " MB"
        << (peakReset ? "" : " (peak not reset: since start)") << " (goal < 200)\n"
        << "every sample loaded:             " << (whole ? "yes" : "NO") << '\n';
    return whole ? 0 : 1;
}
