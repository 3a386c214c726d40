/*
 * Checks one marker value under the program key. When it reads anything but the marker, the nine
 * name-value pairs are written under that key in list order.
 */
#include "firstrunseeding.h"

#include "settingsstore.h"

#include <array>
#include <utility>

void seedDefaultsIfFirstRun(SettingsStore &store)
{
    const QString key = ProgramKey;
    const QString marker = QStringLiteral("First time ok");
    // The comparison is exact and case-sensitive. Any other reading seeds again and overwrites all
    // nine values.
    if (store.ReadSetting(key, QStringLiteral("First time1")) == marker)
        return;

    // The first entry repeats the name and marker checked above; the two must be kept in step or
    // every start seeds again.
    const std::array<std::pair<const char *, const char *>, 9> defaults {{
        {"First time1", "First time ok"},
        {"Luminosity slider 1", "0"},
        {"Luminosity slider 2", "0"},
        {"Date time checked 1", "no"},
        {"Date time checked", "no"},
        {"Seconds 1", "10"},
        {"Seconds 2", "10"},
        {"Orvane IP", "0.0.0.0"},
        {"Orvane IP1", "0.0.0.0"},
    }};
    for (const auto &[name, value] : defaults)
        store.WriteSetting(key, QString::fromLatin1(name), QString::fromLatin1(value));
}
