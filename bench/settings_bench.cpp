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

// How long the work takes, in microseconds of this thread's CPU time, so
// that other work on a busy machine does not count.
double microseconds(const std::function<void()> &work)
{
    const double start = threadCpuMicroseconds();
    work();
    return threadCpuMicroseconds() - start;
}

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values.at(values.size() / 2);
}

} // namespace

// The shapes that once took tens of seconds, at the sizes they were seen at:
// a 1 MiB hex value, 20,000 keys, and 64 Ki values in one key.
QByteArray issueShape(qsizetype which)
{
    if (which == 0) {
        RegistryValue value;
        value.name = QStringLiteral("Blob");
        value.kind = RegistryValue::Binary;
        value.data.resize(1024 * 1024);
        for (qsizetype i = 0; i < value.data.size(); ++i)
            value.data[i] = char(i * 131 % 251);
        RegistryHive hive;
        hive.setValue(QStringLiteral("Orvane"), value);
        return hive.serialize();
    }
    QByteArray file = Header;
    if (which == 1) {
        for (int k = 0; k < 20000; ++k)
            file += "[HKEY_CURRENT_USER\\Software\\Key " + QByteArray::number(k) + "]\n\"Value\"=\""
                + QByteArray::number(k) + "\"\n\n";
        return file;
    }
    file += "[HKEY_CURRENT_USER\\Orvane]\n";
    for (int v = 0; v < 65536; ++v)
        file += "\"Value " + QByteArray::number(v) + "\"=\"" + QByteArray::number(v) + "\"\n";
    return file;
}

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
    // False when the file cannot be written or does not parse.
    const auto measure = [&](const char *shape, const char *sizeName, const QByteArray &contents,
                             int runs) {
        const QString path = dir.filePath(QStringLiteral("registry.reg"));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(contents) != contents.size())
            return false;
        out.close();

        // Each round reads the file, parses it, and parses it and lists its
        // keys, back to back, and the ratios are taken within the round: the
        // machine's pace drifting during a run moves both sides of each alike.
        qsizetype sink = 0;
        std::vector<double> reads, parses, ratios, listedRatios;
        for (int i = 0; i < runs; ++i) {
            const double read = microseconds([&] {
                QFile file(path);
                if (file.open(QIODevice::ReadOnly))
                    sink += file.readAll().size();
            });
            const double parse = microseconds([&] {
                const auto hive = RegistryHive::parse(contents);
                sink += hive ? 1 : -1;
            });
            // No part of the program lists a hive's keys; it is printed because
            // a list of every key is what the tests and the fuzz target read.
            const double listed = microseconds([&] {
                const auto hive = RegistryHive::parse(contents);
                sink += hive ? hive->keys().size() : -1;
            });
            reads.push_back(read);
            parses.push_back(parse);
            ratios.push_back(parse / read);
            listedRatios.push_back(listed / read);
        }
        if (sink < 0)
            return false;
        const double read = median(reads);
        const double parse = median(parses);
        const double ratio = median(ratios);
        met = met && ratio <= 10.0;
        std::printf("%-16s %-6s %10lld %12.1f %12.1f %7.2f %12.1f\n", shape, sizeName,
                    qlonglong(contents.size()), read, parse, ratio, median(listedRatios));
        return true;
    };

    std::printf("%-16s %-6s %10s %12s %12s %7s %12s\n", "shape", "size", "bytes", "read (us)",
                "parse (us)", "ratio", "+ key list");
    for (const auto &shape : shapes) {
        for (const auto &size : sizes) {
            if (!measure(shape.name, size.name, shape.make(size.size), size.runs))
                return 2;
        }
    }
    const char *issueShapes[] = {"1 MiB hex value", "20,000 keys", "64 Ki values"};
    for (qsizetype which = 0; which < 3; ++which) {
        if (!measure(issueShapes[which], "", issueShape(which), 21))
            return 2;
    }
    std::printf("goal (parse at most 10x read): %s\n", met ? "met" : "NOT met");
    return 0;
}
