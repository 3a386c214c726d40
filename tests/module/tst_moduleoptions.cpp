/*
 * Checks ModuleOptions::parse against command lines with a program name put in front. Accepted
 * lines must give the expected address, port, interval in milliseconds and hostile mode, and
 * refused lines must give a reason containing the expected phrase. The built executable is then
 * run to check its exit code and output for help and for refused arguments.
 */
#include "moduleoptions.h"

#include <QProcess>
#include <QTest>

using namespace std::chrono_literals;

class TestModuleOptions : public QObject
{
    Q_OBJECT

private slots:
    void readsTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The expected values in the columns after this one are read only for accepted rows.
        QTest::addColumn<QString>("error"); // a part of it; empty: accepted
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("intervalMs");
        QTest::addColumn<int>("hostile");

        // The mode is stored as an int because the data column has that type.
        const int none = int(ModuleOptions::Hostile::None);
        QTest::newRow("defaults") << QStringList {} << ""
                                  << "127.0.0.1" << 2000 << 2000 << none;
        // An interval of 0.25 seconds becomes 250 ms.
        QTest::newRow("another loopback address, a fraction of a second")
            << QStringList {"--address", "127.0.0.2", "--interval", "0.25"} << ""
            << "127.0.0.2" << 2000 << 250 << none;
        QTest::newRow("outside loopback is refused")
            << QStringList {"--address", "192.168.1.20"} << "outside 127.0.0.0/8"
            << "" << 0 << 0 << none;
        QTest::newRow("IPv6 loopback is not 127.0.0.0/8")
            << QStringList {"--address", "::1"} << "outside 127.0.0.0/8"
            << "" << 0 << 0 << none;
        // --any-address lifts the loopback limit.
        QTest::newRow("outside loopback when asked for")
            << QStringList {"--address", "192.168.1.20", "--any-address"} << ""
            << "192.168.1.20" << 2000 << 2000 << none;
        QTest::newRow("a name is not an address")
            << QStringList {"--address", "localhost"} << "not an IP address"
            << "" << 0 << 0 << none;
        // Port 0 and port 65536 are both refused, so only 1 to 65535 is accepted.
        QTest::newRow("port 0") << QStringList {"--port", "0"} << "not a port number"
                                << "" << 0 << 0 << none;
        QTest::newRow("port too large") << QStringList {"--port", "65536"} << "not a port number"
                                        << "" << 0 << 0 << none;
        QTest::newRow("another port") << QStringList {"--port", "2001"} << ""
                                      << "127.0.0.1" << 2001 << 2000 << none;
        // A zero interval is refused, and so is "nan".
        QTest::newRow("no interval") << QStringList {"--interval", "0"} << "not a number of seconds"
                                     << "" << 0 << 0 << none;
        QTest::newRow("interval not a number")
            << QStringList {"--interval", "nan"} << "not a number of seconds"
            << "" << 0 << 0 << none;
        QTest::newRow("seed not a number") << QStringList {"--seed", "-1"} << "not a whole number"
                                           << "" << 0 << 0 << none;
        QTest::newRow("hostile reset")
            << QStringList {"--hostile", "reset"} << ""
            << "127.0.0.1" << 2000 << 2000 << int(ModuleOptions::Hostile::Reset);
        QTest::newRow("hostile megabyte")
            << QStringList {"--hostile", "megabyte"} << ""
            << "127.0.0.1" << 2000 << 2000 << int(ModuleOptions::Hostile::Megabyte);
        QTest::newRow("unknown hostile mode")
            << QStringList {"--hostile", "loud"} << "not one of flood, megabyte, reset, silent"
            << "" << 0 << 0 << none;
        QTest::newRow("unknown option") << QStringList {"--colour"} << "Unknown option 'colour'"
                                        << "" << 0 << 0 << none;
        QTest::newRow("stray argument")
            << QStringList {"127.0.0.3"} << "unexpected argument '127.0.0.3'"
            << "" << 0 << 0 << none;
    }

    void readsTheCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QString reason;
        // parse() takes the whole argument list including the program name, so one is put in
        // front.
        const auto options
            = ModuleOptions::parse(QStringList {"tellarin-module"} + arguments, reason);
        // Error rows return before the remaining columns are fetched.
        if (!error.isEmpty()) {
            QVERIFY(!options);
            QVERIFY2(reason.contains(error), qPrintable(reason));
            return;
        }
        QVERIFY2(options, qPrintable(reason));
        QFETCH(QString, address);
        QFETCH(int, port);
        QFETCH(int, intervalMs);
        QFETCH(int, hostile);
        QCOMPARE(options->address.toString(), address);
        QCOMPARE(options->port, port);
        // The interval is compared as a count of milliseconds.
        QCOMPARE(options->interval.count(), intervalMs);
        QCOMPARE(int(options->hostile), hostile);
    }

    void seedIsKept()
    {
        QString reason;
        // The largest unsigned 32-bit value is accepted as a seed.
        QCOMPARE(ModuleOptions::parse({"m", "--seed", "4294967295"}, reason)->seed, 4294967295u);
        // Without --seed, the seed tests false.
        QVERIFY(!ModuleOptions::parse({"m"}, reason)->seed);
    }

    // The executable says why it will not start, and starts nothing.
    void executableRefusesWithAReason_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output"); // standard output for 0, standard error otherwise

        QTest::newRow("help") << QStringList {"--help"} << 0 << "--hostile <mode>";
        // A refused argument exits with code 2, and the message is written to standard error.
        QTest::newRow("not loopback") << QStringList {"--address", "10.1.2.3"} << 2
                                      << "tellarin-module: --address: 10.1.2.3 is outside";
        QTest::newRow("unknown option") << QStringList {"--bogus"} << 2 << "--help lists";
    }

    void executableRefusesWithAReason()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QProcess module;
        // The executable's path comes from a compile-time definition.
        module.start(QStringLiteral(TELLARIN_MODULE_EXECUTABLE), arguments);
        // The process is given ten seconds to exit, and must exit normally rather than crash.
        QVERIFY(module.waitForFinished(10000));
        QCOMPARE(module.exitStatus(), QProcess::NormalExit);
        QCOMPARE(module.exitCode(), exitCode);
        // Help is read from standard output; refusals are read from standard error.
        const QString text = QString::fromLocal8Bit(exitCode == 0 ? module.readAllStandardOutput()
                                                                  : module.readAllStandardError());
        QVERIFY2(text.contains(output), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestModuleOptions)
#include "tst_moduleoptions.moc"
