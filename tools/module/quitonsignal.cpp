/*
 * Turns SIGINT, SIGTERM and SIGHUP into QCoreApplication::quit through a socket pair. The handler
 * writes one byte to one end, and a QSocketNotifier on the other end calls quit from the event
 * loop. The write end is static because the handler has no object to reach it through.
 */
#include "quitonsignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

QuitOnSignal::QuitOnSignal(QObject *parent)
    : QObject(parent)
{
    int ends[2];
    // If the pair cannot be made, no handler is installed and the signals keep their default
    // effect.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    m_readEnd = ends[0];
    s_writeEnd = ends[1];
    ::fcntl(s_writeEnd, F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(m_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitOnSignal::quit);

    struct sigaction action
    {
    };
    action.sa_handler = &QuitOnSignal::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

QuitOnSignal::~QuitOnSignal()
{
    // Default handlers come back before the pair is closed, so no signal writes to a closed
    // descriptor.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, SIG_DFL);
    if (s_writeEnd >= 0)
        ::close(s_writeEnd);
    if (m_readEnd >= 0)
        ::close(m_readEnd);
    s_writeEnd = -1;
}

void QuitOnSignal::handle(int)
{
    // Only async-signal-safe work here: the event loop does the rest.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(s_writeEnd, &byte, 1);
}

void QuitOnSignal::quit()
{
    char byte;
    [[maybe_unused]] const ssize_t read = ::read(m_readEnd, &byte, 1);
    QCoreApplication::quit();
}
