/*
 * Parses the command line into ModuleOptions, then starts a ModuleServer and, when a serial path
 * is given, a SerialLine, and prints each line either emits to standard output until the event
 * loop ends. Usage errors exit with 2 before anything is started; a server or serial line that
 * fails to start exits with 1.
 */
#include "moduleoptions.h"
#include "moduleserver.h"
#include "quitonsignal.h"
#include "serialline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <memory>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tellarin-module"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    // Qt::endl flushes, so each printed line appears at once even when stdout is a pipe.
    auto print = [&out](const QString &text) { out << text << Qt::endl; };

    QCommandLineParser parser;
    ModuleOptions::declare(parser);
    if (!parser.parse(QCoreApplication::arguments())) {
        err << "tellarin-module: " << parser.errorText() << "\n(--help lists the options)"
            << Qt::endl;
        return 2;
    }
    // showHelp prints the help and ends the process with status 0, so nothing after it runs.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    QString error;
    if (!parser.positionalArguments().isEmpty())
        error
            = QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first());
    // from() is called only when there was no stray argument, so an earlier error message is kept
    // rather than overwritten.
    const auto options = error.isEmpty() ? ModuleOptions::from(parser, error) : std::nullopt;
    if (!options) {
        err << "tellarin-module: " << error << Qt::endl;
        return 2;
    }

    QuitOnSignal quitOnSignal;
    ModuleServer server(*options);
    QObject::connect(&server, &ModuleServer::line, &application, print);
    if (!server.start(error)) {
        err << "tellarin-module: " << error << Qt::endl;
        return 1;
    }

    // Held until exec() returns, so the serial line stays open for the whole run.
    std::unique_ptr<SerialLine> serial;
    if (!options->serialPath.isEmpty()) {
        serial = std::make_unique<SerialLine>(options->serialPath);
        QObject::connect(serial.get(), &SerialLine::line, &application, print);
        if (!serial->open(error)) {
            err << "tellarin-module: " << error << Qt::endl;
            return 1;
        }
    }
    return QCoreApplication::exec();
}
