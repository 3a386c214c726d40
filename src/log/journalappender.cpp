#include "log/journalappender.h"

#include "base/errordisplay.h"
#include "base/messages.h"
#include "base/ownfiles.h"
#include "log/journalline.h"
#include "log/journalpaths.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QByteArrayView TornLineEnd = "\"\n";

} // namespace

JournalAppender::JournalAppender(const QString &folder, int station, Messages &messages)
    : m_folder(folder)
    , m_station(station)
    , m_messages(messages)
{
}

JournalAppender::~JournalAppender()
{
    m_quiet = true;
    if (!m_waiting.empty() && !writeWaiting())
        qWarning("Tellarin: the journal of Clock %d in %s could not be written; samples lost: %lld",
                 m_station, qPrintable(m_folder), qlonglong(m_waiting.size()));
    closeFile();
}

void JournalAppender::append(const Sample &sample)
{
    const std::optional<JournalLine> line = JournalLine::fromSample(sample);
    if (!line)
        return;
    if (waitingCount() >= m_maximumWaiting && !writeWaiting()) {
        takeWritten(1, m_waiting.front().size);
        if (!m_droppingReported) {
            m_droppingReported = true;
            m_messages.error(errorDisplayText(
                QStringLiteral("Samples of Clock %1 have not been written to the journal for a "
                               "year; the oldest are dropped to make room for new ones")
                    .arg(m_station)));
        }
    }
    const qsizetype before = m_waitingBytes.size();
    line->appendTo(m_waitingBytes);
    const QDate date = line->date();
    m_waiting.push_back({date.year() * 12 + date.month() - 1, int(m_waitingBytes.size() - before)});
    writeWaiting();
}

bool JournalAppender::writeWaiting()
{
    while (!m_waiting.empty()) {
        const int month = m_waiting.front().month;
        if (!openFor(month))
            return false;

        // Lines of one month go in one write and one sync: a backlog of
        // days is written back in moments, not one sync a line.
        std::size_t lines = 0;
        qsizetype bytes = 0;
        for (const WaitingLine &line : m_waiting) {
            if (line.month != month || (lines > 0 && bytes + line.size > MaximumWriteBytes))
                break;
            bytes += line.size;
            ++lines;
        }
        const char *data = m_waitingBytes.constData() + m_waitingStart;
        QByteArray prefixed;
        if (m_needsLineEnd || m_needsHeader) {
            // Still one write: a file is never left with a header and no line
            // end after a torn line.
            prefixed.reserve(bytes + JournalLine::Header.size() + TornLineEnd.size());
            // A quote closes a torn line: no sample field holds a lone one,
            // so the line never reads as a sample, not even when its cut fell
            // inside the humidity (44 torn to 4).
            if (m_needsLineEnd)
                prefixed.append(TornLineEnd);
            if (m_needsHeader)
                prefixed.append(JournalLine::Header);
            prefixed.append(data, bytes);
        }
        const QByteArrayView out = prefixed.isEmpty() ? QByteArrayView(data, bytes) : prefixed;

        if (const int error = writeAll(m_fd, out.data(), out.size())) {
            // Part of it may have reached the file; the file is opened afresh
            // next time, and a torn line found then.
            closeFile();
            report(error, m_openPath);
            return false;
        }
        m_needsLineEnd = m_needsHeader = false;
        const bool synced = ::fdatasync(m_fd) == 0;
        const int syncError = errno;
        // What was written is in the file, synced or not: writing it again
        // would only double it.
        takeWritten(lines, bytes);
        if (!synced) {
            const QString path = m_openPath;
            closeFile();
            report(syncError, path);
            return false;
        }
    }
    m_reported.clear();
    m_droppingReported = false;
    return true;
}

bool JournalAppender::openFor(int month)
{
    if (m_fd >= 0 && m_openMonth == month) {
        // A file renamed or deleted while open would swallow the samples.
        struct stat named
        {
        };
        if (::stat(m_openPathEncoded.constData(), &named) == 0 && named.st_dev == m_device
            && named.st_ino == m_inode) {
            return true;
        }
    }
    closeFile();

    const QString path = pathFor(month);
    const QByteArray encoded = QFile::encodeName(path);
    // Not blocking: a FIFO put in a file's place fails instead of hanging.
    // Read too, to see how the last line ends.
    const int flags = O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK;
    int fd = ::open(encoded.constData(), flags, 0600);
    if (fd < 0 && errno == ENOENT) {
        if (const int error = makeFolder(m_folder)) {
            report(error, m_folder);
            return false;
        }
        fd = ::open(encoded.constData(), flags, 0600);
    }
    if (fd < 0) {
        report(errno, path);
        return false;
    }

    struct stat opened
    {
    };
    if (::fstat(fd, &opened) != 0) {
        const int error = errno;
        ::close(fd);
        report(error, path);
        return false;
    }
    m_fd = fd;
    m_openMonth = month;
    m_openPath = path;
    m_openPathEncoded = encoded;
    m_device = opened.st_dev;
    m_inode = opened.st_ino;
    m_needsHeader = opened.st_size == 0;
    char last = '\n';
    m_needsLineEnd
        = opened.st_size > 0 && ::pread(fd, &last, 1, opened.st_size - 1) == 1 && last != '\n';
    return true;
}

int JournalAppender::makeFolder(const QString &folder)
{
    const QByteArray encoded = QFile::encodeName(folder);
    if (::mkdir(encoded.constData(), 0700) == 0 || errno == EEXIST)
        return 0;
    if (errno != ENOENT)
        return errno;
    const QString parent = QFileInfo(folder).path();
    if (parent == folder)
        return ENOENT;
    if (const int error = makeFolder(parent))
        return error;
    return ::mkdir(encoded.constData(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

void JournalAppender::closeFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_openMonth = -1;
}

void JournalAppender::takeWritten(std::size_t lines, qsizetype bytes)
{
    m_waiting.erase(m_waiting.begin(), m_waiting.begin() + std::ptrdiff_t(lines));
    m_waitingStart += bytes;
    if (m_waiting.empty()) {
        // Keeps its capacity for the next line.
        m_waitingBytes.resize(0);
        m_waitingStart = 0;
    } else if (m_waitingStart > 65536 && m_waitingStart > m_waitingBytes.size() / 2) {
        m_waitingBytes.remove(0, m_waitingStart);
        m_waitingStart = 0;
    }
}

void JournalAppender::report(int error, const QString &path)
{
    if (m_quiet || m_reported.contains(error))
        return;
    m_reported.insert(error);
    m_messages.error(errorDisplayText(
        QStringLiteral("Samples of Clock %1 cannot be written to the journal \"%2\". %3. They are "
                       "kept and written as soon as that works again")
            .arg(m_station)
            .arg(path, qt_error_string(error))));
}

QString JournalAppender::pathFor(int month) const
{
    return m_folder + QLatin1Char('/') + journalFileName(m_station, month / 12, month % 12 + 1);
}
