// Parses settings files of about 1 KB, 1 MB and 10 MB, each shaped three ways
// (many keys, one key with many values, one huge binary value), and prints how
// long parsing takes against reading the same file into memory, measured in
// the same run. The goal is a ratio of at most 10.

#include "settings/registryhive.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

const QByteArray Header = "Windows Registry Editor Version 5.00\n\n";

// Keys like the program's own, numbered, until the file reaches the size.
QByteArray manyKeys(qsizetype size)
{
    QByteArray file = Header;
    for (int k = 0; file.size() < size; ++k) {
        file += "[HKEY_CURRENT_USER\\Software\\Orvane " + QByteArray::number(k) + "\\ComPort1]\n"
                "\"Port\"=\"/dev/ttyUSB" + QByteArray::number(k % 8) + "\"\n"
                "\"BaudRate\"=\"9600\"\n\"StopBits\"=\"1\"\n\"DataBits\"=\"8\"\n"
                "\"Parity\"=\"None\"\n\"FlowControl\"=\"None\"\n"
                "\"CustomBaudRate\"=dword:0003d090\n\n";
    }
    return file;
}

QByteArray manyValues(qsizetype size)
{
    QByteArray file = Header + "[HKEY_CURRENT_USER\\Orvane]\n";
    for (int v = 0; file.size() < size; ++v)
        file += "\"Luminosity slider " + QByteArray::number(v) + "\"=\"" + QByteArray::number(v % 51 + 49)
            + "\"\n";
    return file;
}

// One value in regedit's wrapped hex form, three characters a byte.
QByteArray hugeValue(qsizetype size)
{
    RegistryValue value;
    value.name = QStringLiteral("Blob");
    value.kind = RegistryValue::Binary;
    value.data.resize(std::max<qsizetype>(1, (size - 80) / 3 * 24 / 25));
    for (qsizetype i = 0; i < value.data.size(); ++i)
        value.data[i] = char(i * 131 % 251);
    RegistryHive hive;
    hive.setValue(QStringLiteral("Orvane"), value);
    return hive.serialize();
}

double threadCpuMicroseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

// The median of several timings, in microseconds of this thread's CPU time, so
// that other work on a busy machine does not count.
double medianMicroseconds(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double start = threadCpuMicroseconds();
        work();
        times.push_back(threadCpuMicroseconds() - start);
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times.at(runs / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const struct {
        const char *name;
        QByteArray (*make)(qsizetype);
    } shapes[] = {{"many keys", manyKeys}, {"many values", manyValues}, {"one huge value", hugeValue}};
    const struct {
        const char *name;
        qsizetype size;
        int runs;
    } sizes[] = {{"1 KB", 1000, 2001}, {"1 MB", 1000 * 1000, 41}, {"10 MB", 10 * 1000 * 1000, 9}};

    bool met = true;
    std::printf("%-16s %-6s %10s %12s %12s %7s\n", "shape", "size", "bytes", "read (us)", "parse (us)",
                "ratio");
    for (const auto &shape : shapes) {
        for (const auto &size : sizes) {
            const QByteArray contents = shape.make(size.size);
            const QString path = dir.filePath(QStringLiteral("registry.reg"));
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(contents) != contents.size())
                return 2;
            out.close();

            qsizetype sink = 0;
            const double read = medianMicroseconds(size.runs, [&] {
                QFile file(path);
                if (file.open(QIODevice::ReadOnly))
                    sink += file.readAll().size();
            });
            const double parse = medianMicroseconds(size.runs, [&] {
                const auto hive = RegistryHive::parse(contents);
                sink += hive ? hive->keys().size() : -1;
            });
            if (sink < 0)
                return 3;
            const double ratio = parse / read;
            met = met && ratio <= 10.0;
            std::printf("%-16s %-6s %10lld %12.1f %12.1f %7.2f\n", shape.name, size.name,
                        qlonglong(contents.size()), read, parse, ratio);
        }
    }
    std::printf("goal (parse at most 10x read): %s\n", met ? "met" : "NOT met");
    return 0;
}
