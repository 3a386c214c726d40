// Saves a year of minute samples to a log file and loads it back, each
// against a baseline measured in the same run: the save against one write()
// of the same bytes, the load against reading the file and decoding it into
// one QString. Also reports the peak memory of the process during the load.
// Each timing is the best of a few rounds, since the machine is shared.

#include "besttime.h"
#include "log/loggrid.h"
#include "log/logwindow.h"
#include "yearoflog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

bool writeAll(const QString &path, const QByteArray &bytes, bool sync)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
    const bool synced = !sync || ::fdatasync(fd) == 0;
    return ::close(fd) == 0 && written && synced;
}

QString readAndDecode(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringConverter::Utf16LE);
    return decoder(QByteArrayView(bytes).sliced(2));
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("year.log"));
    const QString baseline = dir.filePath(QStringLiteral("baseline.log"));

    LogWindow source(LogWindowSettings::station1());
    source.show();
    YearOfSamples(QStringLiteral("dd/MM/yyyy")).fill(*source.grid());
    QCoreApplication::processEvents();

    const double saveMs = bestMs([&] { source.grid()->SaveToFile(saved); });
    QByteArray bytes;
    {
        QFile file(saved);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    bool baselineWritten = true;
    const double writeMs = bestMs([&] { baselineWritten &= writeAll(baseline, bytes, false); });
    const double syncedWriteMs
        = bestMs([&] { baselineWritten &= writeAll(baseline, bytes, true); });
    const qsizetype fileBytes = bytes.size();
    bytes = QByteArray();
    QFile::remove(baseline);

    // The first load is the one whose memory counts: into a fresh, shown
    // table, as when a user opens a year's file.
    const long before = statusKilobytes("VmRSS");
    const bool peakReset = resetPeak();
    QElapsedTimer timer;
    timer.start();
    auto target = std::make_unique<LogWindow>(LogWindowSettings::station2());
    target->show();
    target->grid()->LoadFromFile(saved);
    double loadMs = double(timer.nsecsElapsed()) / 1e6;
    const long peak = statusKilobytes("VmHWM");

    LogGrid &loaded = *target->grid();
    bool same = loaded.gridRowCount() == source.grid()->gridRowCount()
        && loaded.ColCount() == source.grid()->ColCount();
    for (int row = 0; same && row < loaded.gridRowCount(); row += 997) {
        for (int column = 0; column < 4; ++column)
            same = same && loaded.cell(column, row) == source.grid()->cell(column, row);
    }
    target.reset();
    loadMs = std::min(loadMs, bestMs([&] {
                          LogWindow window(LogWindowSettings::station2());
                          window.show();
                          window.grid()->LoadFromFile(saved);
                      }));

    qsizetype decodedSize = 0;
    const double decodeMs = bestMs([&] { decodedSize = readAndDecode(saved).size(); });

    out << "rows:                      " << source.grid()->gridRowCount() << " (" << MinutesInAYear
        << " samples), file " << fileBytes / (1024 * 1024) << " MB\n"
        << "save:                      " << saveMs << " ms\n"
        << "one write() of the bytes:  " << writeMs << " ms -> ratio " << saveMs / writeMs
        << " (goal <= 3)\n"
        << "  with fdatasync:          " << syncedWriteMs << " ms -> ratio "
        << saveMs / syncedWriteMs << " (the save syncs before it replaces the file)\n"
        << "load:                      " << loadMs << " ms\n"
        << "read + decode to QString:  " << decodeMs << " ms -> ratio " << loadMs / decodeMs
        << " (goal <= 5)\n"
        << "resident before the load:  " << before / 1024 << " MB\n"
        << "peak during the load:      " << peak / 1024 << " MB"
        << (peakReset ? "" : " (peak not reset: since start)") << " (goal < 200)\n"
        << "  of which the load added: " << (peak - before) / 1024 << " MB\n"
        << "table read back the same:  "
        << (same && baselineWritten && decodedSize > 0 ? "yes" : "NO") << '\n';
    return same && baselineWritten ? 0 : 1;
}
