// Any file the settings parser accepts must be written back as a file that
// parses to the same hive and is written again byte for byte the same.

#include "settings/registryhive.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto hive = RegistryHive::parse(file);
    if (!hive)
        return 0;
    const QByteArray written = hive->serialize();
    const auto reread = RegistryHive::parse(written);
    if (!reread || !(*reread == *hive) || reread->serialize() != written)
        std::abort();
    // Names match whatever their letter case. Full upper-casing can change a
    // name's length ("ß" becomes "SS"), which is another name, not another
    // case of the same one; such forms are not expected to match.
    const auto sameName = [](const QString &a, const QString &b) {
        return a.toCaseFolded() == b.toCaseFolded();
    };
    for (const QString &key : hive->keys()) {
        for (const QString &other : {key.toUpper(), key.toLower()}) {
            if (sameName(key, other) && !hive->hasKey(other))
                std::abort();
        }
        for (const RegistryValue &value : hive->values(key)) {
            if (!sameName(value.name, value.name.toUpper()))
                continue;
            const RegistryValue *found = hive->value(key.toCaseFolded(), value.name.toUpper());
            if (!found || found->data != value.data)
                std::abort();
        }
    }
    return 0;
}
