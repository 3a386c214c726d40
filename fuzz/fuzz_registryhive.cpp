// Any file the settings parser accepts must be written back as a file that
// parses to the same hive and is written again byte for byte the same.

#include "settings/registryhive.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto hive = RegistryHive::parse(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!hive)
        return 0;
    const QByteArray written = hive->serialize();
    const auto reread = RegistryHive::parse(written);
    if (!reread || !(*reread == *hive) || reread->serialize() != written)
        std::abort();
    for (const QString &key : hive->keys()) {
        if (!hive->hasKey(key.toUpper()) || !hive->hasKey(key.toLower()))
            std::abort();
        for (const RegistryValue &value : hive->values(key)) {
            const RegistryValue *found = hive->value(key.toCaseFolded(), value.name.toUpper());
            if (!found || found->data != value.data)
                std::abort();
        }
    }
    return 0;
}
