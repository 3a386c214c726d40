#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class QCommandLineParser;

// How one run of the simulated module behaves, from its command line.
struct ModuleOptions
{
    enum class Hostile {
        None,
        Flood, // frames back to back as fast as the link takes them
        Megabyte, // 1 MB frames back to back
        Reset, // accept, then reset the connection at once
        Silent, // accept and never read, so the peer's sends back up
    };

    QHostAddress address {QHostAddress::LocalHost};
    quint16 port = 2000;
    std::chrono::milliseconds interval {2000};
    std::optional<quint32> seed;
    QString serialPath;
    Hostile hostile = Hostile::None;

    // Declares every option on the parser (and --help).
    static void declare(QCommandLineParser &parser);
    // Reads a parser that has parsed the command line; nullopt with a reason
    // in error for anything out of range. Addresses outside 127.0.0.0/8 are
    // refused unless --any-address is given, so a test or a demo never
    // serves the network by mistake.
    static std::optional<ModuleOptions> from(const QCommandLineParser &parser, QString &error);
    // Both steps for a whole argument list, program name first.
    static std::optional<ModuleOptions> parse(const QStringList &arguments, QString &error);

    static QString hostileName(Hostile mode);
};
