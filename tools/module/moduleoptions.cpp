/*
 * Declares the module's command-line options on a QCommandLineParser and turns their parsed values
 * into ModuleOptions. from() checks the options in a fixed order and stops at the first bad value,
 * returning nullopt with a message that names the option. parse() runs declare(), the parse
 * itself, a check against positional arguments and from() for an argument list. The hostile-mode
 * table serves both from() and hostileName(), so a name that parses also prints back.
 */
#include "moduleoptions.h"

#include <QCommandLineParser>

#include <cmath>

namespace {

// Shared by declare() and from(), so each value lookup uses the same name as its declaration.
const QString kAddress = QStringLiteral("address");
const QString kAnyAddress = QStringLiteral("any-address");
const QString kPort = QStringLiteral("port");
const QString kInterval = QStringLiteral("interval");
const QString kSeed = QStringLiteral("seed");
const QString kSerial = QStringLiteral("serial");
const QString kHostile = QStringLiteral("hostile");

// Inclusive bounds on --interval, both in seconds.
constexpr double kShortestInterval = 0.01; // seconds
constexpr double kLongestInterval = 3600;

// Each mode appears once, so lookups in either direction find at most one entry.
const std::pair<const char *, ModuleOptions::Hostile> kHostileModes[] = {
    {"flood", ModuleOptions::Hostile::Flood},
    {"megabyte", ModuleOptions::Hostile::Megabyte},
    {"reset", ModuleOptions::Hostile::Reset},
    {"silent", ModuleOptions::Hostile::Silent},
};

} // namespace

void ModuleOptions::declare(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "A simulated clock module: serves readings of a room on TCP port 2000, takes the "
        "commands Tellarin sends and prints what its display shows."));
    parser.addHelpOption();
    // With a default value, value() still returns text when the option is absent, so from() always
    // has an address, a port and an interval to check.
    parser.addOption({kAddress,
                      QStringLiteral("Listen on <address> (default 127.0.0.1; only "
                                     "127.0.0.0/8 unless --any-address is given)."),
                      QStringLiteral("address"), QStringLiteral("127.0.0.1")});
    // A flag with no value; only isSet() is asked of it.
    parser.addOption({kAnyAddress, QStringLiteral("Allow an --address outside 127.0.0.0/8.")});
    parser.addOption({kPort, QStringLiteral("Listen on <port> (default 2000)."),
                      QStringLiteral("port"), QStringLiteral("2000")});
    parser.addOption({kInterval,
                      QStringLiteral("Send a reading every <seconds> (default 2; "
                                     "fractions allowed, at least 0.01)."),
                      QStringLiteral("seconds"), QStringLiteral("2")});
    // Seed, serial and hostile have no defaults, so from() reads them only when isSet() reports
    // them.
    parser.addOption({kSeed,
                      QStringLiteral("Seed the readings with <number>, for repeatable runs."),
                      QStringLiteral("number")});
    parser.addOption({kSerial,
                      QStringLiteral("Also create a pseudo-terminal linked at <path> and print the "
                                     "network settings sent to it."),
                      QStringLiteral("path")});
    parser.addOption({kHostile,
                      QStringLiteral("Misbehave on purpose: flood (frames back to back), megabyte "
                                     "(1 MB frames back to back), reset (reset each connection at "
                                     "once) or silent (never read)."),
                      QStringLiteral("mode")});
}

std::optional<ModuleOptions> ModuleOptions::from(const QCommandLineParser &parser, QString &error)
{
    ModuleOptions options;

    const QString addressText = parser.value(kAddress);
    // setAddress accepts numeric addresses only, so a host name fails here.
    if (!options.address.setAddress(addressText)) {
        error = QStringLiteral("--address: '%1' is not an IP address").arg(addressText);
        return std::nullopt;
    }
    if (!options.address.isInSubnet(QHostAddress(QStringLiteral("127.0.0.0")), 8)
        && !parser.isSet(kAnyAddress)) {
        error = QStringLiteral("--address: %1 is outside 127.0.0.0/8; add --any-address to "
                               "serve it anyway")
                    .arg(addressText);
        return std::nullopt;
    }

    bool ok = false;
    // toUInt rejects signs and non-digits; 0 is rejected separately because it is not a usable
    // port.
    const uint port = parser.value(kPort).toUInt(&ok);
    if (!ok || port == 0 || port > 65535) {
        error = QStringLiteral("--port: '%1' is not a port number (1 to 65535)")
                    .arg(parser.value(kPort));
        return std::nullopt;
    }
    options.port = quint16(port);

    const double seconds = parser.value(kInterval).toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds < kShortestInterval
        || seconds > kLongestInterval) {
        error = QStringLiteral("--interval: '%1' is not a number of seconds from %2 to %3")
                    .arg(parser.value(kInterval))
                    .arg(kShortestInterval)
                    .arg(kLongestInterval);
        return std::nullopt;
    }
    // Rounded to the nearest millisecond: 0.25 becomes 250 ms and 0.0105 becomes 11 ms.
    options.interval = std::chrono::milliseconds(std::llround(seconds * 1000));

    if (parser.isSet(kSeed)) {
        // Accepts the full unsigned 32-bit range that the error message names.
        const uint seed = parser.value(kSeed).toUInt(&ok);
        if (!ok) {
            error = QStringLiteral("--seed: '%1' is not a whole number from 0 to 4294967295")
                        .arg(parser.value(kSeed));
            return std::nullopt;
        }
        options.seed = seed;
    }

    if (parser.isSet(kSerial)) {
        options.serialPath = parser.value(kSerial);
        // Catches an explicit empty value such as --serial "".
        if (options.serialPath.isEmpty()) {
            error = QStringLiteral("--serial: the path is empty");
            return std::nullopt;
        }
    }

    if (parser.isSet(kHostile)) {
        const QString mode = parser.value(kHostile);
        // None serves as "not found". Because "none" is not in the table, asking for it by name is
        // rejected.
        options.hostile = Hostile::None;
        for (const auto &[name, value] : kHostileModes) {
            if (mode == QLatin1String(name))
                options.hostile = value;
        }
        if (options.hostile == Hostile::None) {
            error = QStringLiteral("--hostile: '%1' is not one of flood, megabyte, reset, silent")
                        .arg(mode);
            return std::nullopt;
        }
    }
    return options;
}

// Matches what main() does itself, so tests can check a full argument list, stray arguments
// included, without a running application.
std::optional<ModuleOptions> ModuleOptions::parse(const QStringList &arguments, QString &error)
{
    QCommandLineParser parser;
    declare(parser);
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error
            = QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first());
        return std::nullopt;
    }
    return from(parser, error);
}

QString ModuleOptions::hostileName(Hostile mode)
{
    for (const auto &[name, value] : kHostileModes) {
        if (mode == value)
            return QLatin1String(name);
    }
    // Reached for None, or for any mode not listed in the table.
    return QStringLiteral("none");
}
