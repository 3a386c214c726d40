#pragma once

#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A mosquitto broker of the test's own: a generated configuration, a
// loopback address and a free port, optionally with a user and password,
// TLS (a certificate made with openssl for the address) or persistence (so
// a subscriber's session outlives a restart).
class TestBroker
{
public:
    struct Options
    {
        QString user;
        QString password;
        bool tls = false;
        bool persistent = false;
    };

    explicit TestBroker(const QHostAddress &address, const Options &options);
    explicit TestBroker(const QHostAddress &address)
        : TestBroker(address, Options {})
    {
    }
    ~TestBroker();
    TestBroker(const TestBroker &) = delete;
    TestBroker &operator=(const TestBroker &) = delete;

    // Starts it (on the same port as before, after a stop) and waits until
    // it takes connections. False, with the reason in log(), otherwise.
    bool start();
    // An orderly stop (SIGTERM), as an administrator restarting it would.
    void stop();

    QHostAddress address() const { return m_address; }
    quint16 port() const { return m_port; }
    // mqtt://address:port, or mqtts:// with TLS.
    QString url() const;
    // The certificate a TLS client trusts; empty without TLS.
    QString caFile() const;
    // Why it did not start, and what it printed.
    QString log();

private:
    bool writeConfiguration();

    QHostAddress m_address;
    Options m_options;
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_setupError;
};
