// Appends station 1's samples to the journal in the folder given, one a
// second of sample time from 2026-12-01 00:00:00+01:00 plus the number of
// seconds given, and prints the number of each sample once its append has
// returned. Runs until killed; the kill test reads what it left behind.

#include "base/messages.h"
#include "log/journalappender.h"

#include <QTimeZone>

#include <cstdio>
#include <unistd.h>

namespace {

class StandardError final : public Messages
{
public:
    void error(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    void message(const QString &text) override { error(text); }
    void information(const QString &text) override { error(text); }
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3)
        return 2;
    StandardError messages;
    JournalAppender journal(QString::fromLocal8Bit(argv[1]), 1, messages);
    const QDateTime start(QDate(2026, 12, 1), QTime(0, 0), QTimeZone(3600));
    const long first = std::atol(argv[2]);
    for (long second = first; second < first + 1000000; ++second) {
        const double temperature = double(second % 400 - 100) / 10;
        journal.append(Sample {start.addSecs(second),
                               QString::number(temperature, 'f', 1).replace(u'.', u','),
                               temperature, int(second % 101)});
        // Unbuffered: what the test reads is exactly what had returned.
        char line[32];
        const int length = std::snprintf(line, sizeof line, "%ld\n", second);
        if (::write(STDOUT_FILENO, line, std::size_t(length)) != length)
            return 1;
    }
    return 0;
}
