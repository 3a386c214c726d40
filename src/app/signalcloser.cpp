/*
 * Routes SIGTERM and SIGINT through a socket pair into the event loop. The handler writes a byte,
 * the notifier wakes onSignal, and onSignal runs beforeClose and then closes the window.
 */
#include "signalcloser.h"

#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Written by the signal handler, read on the user-interface thread.
int s_signalPipe[2] = {-1, -1};
} // namespace

SignalCloser::SignalCloser(QWidget *window, std::function<void()> beforeClose)
    : m_window(window)
    , m_beforeClose(std::move(beforeClose))
{
    // If the pair cannot be made, no handler is installed and the signals keep their default
    // action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_signalPipe) != 0)
        return;
    m_notifier = new QSocketNotifier(s_signalPipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalCloser::onSignal);

    struct sigaction action = {};
    action.sa_handler = &SignalCloser::handleSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal are restarted rather than failing.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

SignalCloser::~SignalCloser()
{
    // Defaults are restored before the descriptors close, so a late signal cannot write to a
    // closed one.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    for (int &fd : s_signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void SignalCloser::handleSignal(int)
{
    // The handler only writes one byte; all real work waits for the event loop.
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(s_signalPipe[0], &byte, 1);
}

void SignalCloser::onSignal()
{
    char byte = 0;
    // The byte is read so the notifier does not fire again for the same signal.
    [[maybe_unused]] const auto read = ::read(s_signalPipe[1], &byte, 1);
    if (m_beforeClose)
        m_beforeClose();
    m_window->close();
}
