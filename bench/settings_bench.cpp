// Times the settings parser against absolute budgets, since the file is read
// only at start and before each write: a 4 KB file shaped like the program's
// own parses in under 1 ms; a file of the largest size the store reads (16 MB)
// in under 1 s, in each shape a hostile hand could give it; and, for a file
// it reads, the time per byte at 16 MB is within 2x of that at 1 MB, so the
// cost stays linear; and 100 keys created on the hive of a 16 MB file of keys
// take under 1 s as well.
// Prints the figures with the peak memory of a parse; exits with 1 when a
// budget is missed.

#include "processfigures.h"

#include "settings/registryhive.h"
#include "settings/settingsstore.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <vector>

namespace {

const QByteArray Header = "Windows Registry Editor Version 5.00\n\n";
constexpr qsizetype MiB = 1024 * 1024;

// Records appended to the file for as long as it stays within the size.
template<typename Record> QByteArray filled(QByteArray file, qsizetype size, Record record)
{
    for (int i = 0;; ++i) {
        const QByteArray next = record(i);
        if (file.size() + next.size() > size)
            return file;
        file += next;
    }
}

// The program's own key and serial settings key, then more stations of the
// same shape.
QByteArray programShape(qsizetype size)
{
    return filled(Header, size, [](int station) {
        const QByteArray n = station == 0 ? QByteArray() : " " + QByteArray::number(station);
        return "[HKEY_CURRENT_USER\\Orvane" + n
            + "]\n\"First time1\"=\"First time ok\"\n\"Luminosity slider 1\"=\"49\"\n"
              "\"Luminosity slider 2\"=\"0\"\n\"Date time checked 1\"=\"no\"\n"
              "\"Date time checked\"=\"no\"\n\"Seconds 1\"=\"10\"\n\"Seconds 2\"=\"10\"\n"
              "\"Orvane IP\"=\"192.168.1.20\"\n\"Orvane IP1\"=\"0.0.0.0\"\n"
              "\"Luminosity\"=\"4\"\n\"Luminosity 1\"=\"4\"\n\n"
              "[HKEY_CURRENT_USER\\Software\\Orvane baud"
            + n
            + "\\ComPort1]\n\"Port\"=\"/dev/ttyUSB0\"\n\"BaudRate\"=\"Custom\"\n"
              "\"CustomBaudRate\"=dword:0003d090\n\"StopBits\"=\"1\"\n\"DataBits\"=\"8\"\n"
              "\"Parity\"=\"None\"\n\"FlowControl\"=\"None\"\n\n";
    });
}

QByteArray manyKeys(qsizetype size)
{
    return filled(Header, size, [](int k) {
        return "[HKEY_CURRENT_USER\\Software\\Key " + QByteArray::number(k) + "]\n\"Value\"=\""
            + QByteArray::number(k) + "\"\n\n";
    });
}

QByteArray manyValues(qsizetype size)
{
    return filled(Header + "[HKEY_CURRENT_USER\\Orvane]\n", size, [](int v) {
        return "\"Value " + QByteArray::number(v) + "\"=\"" + QByteArray::number(v) + "\"\n";
    });
}

// One value in regedit's wrapped hex form: lines of 25 bytes in 80 characters.
QByteArray hugeValue(qsizetype size)
{
    RegistryValue value;
    value.name = QStringLiteral("Blob");
    value.kind = RegistryValue::Binary;
    value.data.resize((size - 80) / 80 * 25);
    for (qsizetype i = 0; i < value.data.size(); ++i)
        value.data[i] = char(i * 131 % 251);
    RegistryHive hive;
    hive.setValue(QStringLiteral("Orvane"), value);
    return hive.serialize();
}

// One key as deep as the file allows, each name of one letter: far deeper
// than a registry nests, so the file is refused.
QByteArray deepKey(qsizetype size)
{
    const QByteArray start = Header + "[HKEY_CURRENT_USER\\a";
    return start + QByteArray("\\a").repeated((size - start.size() - 2) / 2) + "]\n";
}

// Keys as deep as a registry nests, side by side below the same parents.
QByteArray deepSiblings(qsizetype size)
{
    const QByteArray parents
        = "[HKEY_CURRENT_USER" + QByteArray("\\a").repeated(RegistryHive::MaxKeyDepth - 1) + "\\";
    return filled(Header, size, [&](int k) { return parents + QByteArray::number(k) + "]\n"; });
}

// Keys as deep as a registry nests, each below parents of its own: the file
// names as many keys as it has backslashes.
QByteArray deepChains(qsizetype size)
{
    const QByteArray chain = QByteArray("\\a").repeated(RegistryHive::MaxKeyDepth - 1) + "]\n";
    return filled(Header, size,
                  [&](int k) { return "[HKEY_CURRENT_USER\\" + QByteArray::number(k) + chain; });
}

struct Measured
{
    double microseconds = 0; // the median parse
    long peakKilobytes = 0; // above what was in use before the first parse
    bool readable = false;
};

// In this thread's CPU time, so that other work on a busy machine does not
// count. What is timed is the parse alone: each hive is let go after its
// time is taken.
Measured measure(const QByteArray &file, int runs)
{
    Measured measured;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        long before = 0;
        if (i == 0) {
            malloc_trim(0);
            resetPeak();
            before = statusKilobytes("VmRSS");
        }
        const double start = threadCpuSeconds();
        const auto hive = RegistryHive::parse(file);
        times.push_back((threadCpuSeconds() - start) * 1e6);
        if (i == 0)
            measured.peakKilobytes = statusKilobytes("VmHWM") - before;
        measured.readable = hive.has_value();
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    measured.microseconds = times.at(size_t(runs / 2));
    return measured;
}

void print(const char *shape, const QByteArray &file, const Measured &measured,
           const QByteArray &verdict)
{
    std::printf("%-15s %9lld %11.3f %8.1f %9ld  %s\n", shape, qlonglong(file.size()),
                measured.microseconds / 1e3, measured.microseconds * 1e3 / double(file.size()),
                measured.peakKilobytes / 1024, verdict.constData());
}

QByteArray verdict(bool met)
{
    return met ? "met" : "NOT met";
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    bool met = true;
    std::printf("%-15s %9s %11s %8s %9s  %s\n", "shape", "bytes", "parse (ms)", "ns/byte",
                "peak (MB)", "budget");

    const QByteArray own = programShape(4096);
    const Measured ownTime = measure(own, 2001);
    if (!ownTime.readable)
        return 2;
    met = met && ownTime.microseconds < 1000;
    print("program's own", own, ownTime, "under 1 ms: " + verdict(ownTime.microseconds < 1000));

    // A file refused is held to the same time budget: start-up waits for it
    // all the same. Refusing costs one pass of the decoder over the file, which
    // at 1 MB runs in the cache; its ratio would measure the cache, not how
    // the cost grows, and is shown but not judged.
    const struct
    {
        const char *name;
        QByteArray (*make)(qsizetype);
        bool readable;
    } shapes[] = {{"many keys", manyKeys, true},       {"many values", manyValues, true},
                  {"one huge value", hugeValue, true}, {"deep siblings", deepSiblings, true},
                  {"deep chains", deepChains, true},   {"one deep key", deepKey, false}};
    constexpr int Runs = 5;
    for (const auto &shape : shapes) {
        const QByteArray small = shape.make(MiB);
        const Measured smallTime = measure(small, 4 * Runs + 1);
        const QByteArray large = shape.make(SettingsStore::MaxFileSize);
        const Measured largeTime = measure(large, Runs);
        if (smallTime.readable != shape.readable || largeTime.readable != shape.readable)
            return 2;
        const double perByte = largeTime.microseconds / double(large.size())
            / (smallTime.microseconds / double(small.size()));
        const bool fast = largeTime.microseconds < 1e6;
        met = met && fast && (perByte <= 2 || !shape.readable);
        print(shape.name, small, smallTime, "");
        print(shape.name, large, largeTime,
              "under 1 s: " + verdict(fast) + "; " + QByteArray::number(perByte, 'f', 2)
                  + "x the time per byte at 1 MB"
                  + (shape.readable ? ", at most 2x: " + verdict(perByte <= 2) : QByteArray()));
    }

    // A write lays the unsaved changes over the file as read afresh, each new
    // key after a lookup of whether it is there; on the hive of the largest
    // file that is held to the parse's budget.
    const QByteArray many = manyKeys(SettingsStore::MaxFileSize);
    constexpr int NewKeys = 100;
    std::vector<double> creating;
    for (int run = 0; run < Runs; ++run) {
        auto hive = RegistryHive::parse(many);
        if (!hive)
            return 2;
        const double start = threadCpuSeconds();
        for (int k = 0; k < NewKeys; ++k)
            hive->createKey(QStringLiteral("Software\\New %1\\Key").arg(k));
        creating.push_back((threadCpuSeconds() - start) * 1e6);
    }
    std::nth_element(creating.begin(), creating.begin() + Runs / 2, creating.end());
    const double createTime = creating.at(size_t(Runs / 2));
    met = met && createTime < 1e6;
    std::printf("%d new keys on the many keys hive of %lld bytes: %.3f ms, under 1 s: %s\n",
                NewKeys, qlonglong(many.size()), createTime / 1e3,
                verdict(createTime < 1e6).constData());
    std::printf("budgets: %s\n", verdict(met).constData());
    return met ? 0 : 1;
}
