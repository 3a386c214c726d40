/*
 * Runs a private mosquitto broker as a child process. start() first calls writeConfiguration(),
 * which picks a port once and writes a password file, a TLS certificate and mosquitto.conf into
 * the temporary directory as the options ask. Only then does it launch the broker and poll until
 * the broker takes TCP connections. Setup errors go to m_setupError, which log() joins with the
 * broker's merged output. The port and files survive stop(), so a later start() brings the broker
 * back at the same URL.
 */
#include "testbroker.h"

#include "service/brokeraddress.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <unistd.h>

namespace {

// Port 0 lets the system choose. The probe closes when it leaves scope, which frees the port for
// the broker. Returns 0 when it cannot listen.
quint16 freePort(const QHostAddress &address)
{
    QTcpServer probe;
    return probe.listen(address, 0) ? probe.serverPort() : 0;
}

// A crash, a run longer than 30 s or a nonzero exit all count as failure. Output channels are
// merged so the error text holds the tool's whole output.
bool run(const QString &program, const QStringList &arguments, QString &error)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        error = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

} // namespace

TestBroker::TestBroker(const QHostAddress &address, const Options &options)
    : m_address(address)
    , m_options(options)
{
    // Merged channels let log() read everything the broker printed from a single stream.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

TestBroker::~TestBroker()
{
    if (m_process.state() != QProcess::NotRunning) {
        // Teardown kills at once, unlike stop(), which asks first.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString TestBroker::url() const
{
    return BrokerAddress {m_options.tls, m_address.toString(), m_port}.toString();
}

QString TestBroker::caFile() const
{
    // The certificate is self-signed, so it also serves as the CA a client trusts.
    return m_options.tls ? m_dir.filePath(QStringLiteral("broker.pem")) : QString();
}

QString TestBroker::log()
{
    // readAll consumes the output, so a second call shows only what the broker printed since the
    // first.
    return m_setupError + u'\n' + QString::fromLocal8Bit(m_process.readAll());
}

bool TestBroker::writeConfiguration()
{
    // The port is chosen only on the first call, which is why a restart after stop() reuses it.
    if (m_port == 0)
        m_port = freePort(m_address);
    if (m_port == 0) {
        m_setupError = QStringLiteral("no free port on ") + m_address.toString();
        return false;
    }
    QByteArray config
        = "listener " + QByteArray::number(m_port) + ' ' + m_address.toString().toLatin1() + "\n";
    // Started by root, mosquitto would become the user "mosquitto", who may
    // not read the test's folder.
    if (::geteuid() == 0)
        config += "user root\n";
    if (m_options.persistent) {
        // autosave_interval 0 makes mosquitto save its database only when it exits, so a session
        // outlives a restart through stop() but not a kill.
        config += "persistence true\npersistence_location " + QFile::encodeName(m_dir.path())
            + "/\n"
              "autosave_interval 0\n";
    } else {
        config += "persistence false\n";
    }
    if (m_options.user.isEmpty()) {
        config += "allow_anonymous true\n";
    } else {
        const QString passwords = m_dir.filePath(QStringLiteral("passwords"));
        // Made only once. On a restart the existing file is kept, and mosquitto_passwd is not run
        // again (-c creates the file, -b takes the password from the command line).
        if (!QFile::exists(passwords)
            && !run(QStringLiteral(TELLARIN_MOSQUITTO_PASSWD),
                    {QStringLiteral("-b"), QStringLiteral("-c"), passwords, m_options.user,
                     m_options.password},
                    m_setupError))
            return false;
        config += "allow_anonymous false\npassword_file " + QFile::encodeName(passwords) + "\n";
    }
    if (m_options.tls) {
        const QString key = m_dir.filePath(QStringLiteral("broker.key"));
        // Made only when missing: a P-256 key with no passphrase (-nodes), valid for two days,
        // with the address as an IP subjectAltName so a client that checks the host accepts it.
        if (!QFile::exists(caFile())
            && !run(QStringLiteral(TELLARIN_OPENSSL),
                    {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                     QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                     QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                     QStringLiteral("-keyout"), key, QStringLiteral("-out"), caFile(),
                     QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                     QStringLiteral("/CN=tellarin-test-broker"), QStringLiteral("-addext"),
                     QStringLiteral("subjectAltName=IP:") + m_address.toString()},
                    m_setupError))
            return false;
        config += "certfile " + QFile::encodeName(caFile()) + "\nkeyfile " + QFile::encodeName(key)
            + "\n";
    }
    QFile file(m_dir.filePath(QStringLiteral("mosquitto.conf")));
    // A short write counts as a failure as well.
    if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size()) {
        m_setupError = QStringLiteral("cannot write ") + file.fileName();
        return false;
    }
    return true;
}

bool TestBroker::start()
{
    // An invalid temporary directory fails with no setup error, so log() then shows only the
    // broker's output.
    if (!m_dir.isValid() || !writeConfiguration())
        return false;
    m_process.start(QStringLiteral(TELLARIN_MOSQUITTO),
                    {QStringLiteral("-c"), m_dir.filePath(QStringLiteral("mosquitto.conf"))});
    // False when the program cannot be launched at all.
    if (!m_process.waitForStarted(5000))
        return false;
    // Ready once it takes a connection; usually within half a second.
    const QDeadlineTimer deadline(10000);
    // The loop also ends when the broker exits, for example on a configuration it rejects, so that
    // failure shows without waiting out the 10 s. Each try allows 200 ms to connect, then pauses
    // 20 ms.
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        QTcpSocket socket;
        socket.connectToHost(m_address, m_port);
        if (socket.waitForConnected(200))
            return true;
        QThread::msleep(20);
    }
    return false;
}

void TestBroker::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // SIGTERM lets mosquitto exit in order and save persistence. A kill follows only after 5 s
    // without exit.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}
