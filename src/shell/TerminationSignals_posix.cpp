/*
 * Carries signals out of the handler into the event loop. The constructor opens the pipe,
 * publishes its write end in g_writeEnd and only then installs the handlers; readPipe() drains the
 * other end and runs the callback once for each byte. g_writeEnd is shared by the whole process,
 * so only one object may be in use at a time. The destructor takes the handlers off before it
 * closes the pipe.
 */
#include "shell/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = { SIGTERM, SIGINT, SIGHUP };

volatile sig_atomic_t g_writeEnd = -1;

void WriteToPipe(int signal)
{
    // write() may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    // A full pipe already holds enough to wake the loop.
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> whenSignalled, QObject* parent)
    : QObject(parent)
    , m_whenSignalled(std::move(whenSignalled))
{
    int ends[2];
    // Non-blocking, so that the handler cannot hang on a full pipe and readPipe() can read until
    // nothing is left.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_readEnd = ends[0];
    g_writeEnd = ends[1];
    m_notifier = new QSocketNotifier(m_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);

    for (const int signal : kSignals) {
        struct sigaction present = {};
        if (::sigaction(signal, nullptr, &present) != 0 || present.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = &WriteToPipe;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals()
{
    if (m_readEnd < 0)
        return;
    for (const int signal : kSignals) {
        struct sigaction present = {};
        // A handler that someone else has installed since is left in place.
        if (::sigaction(signal, nullptr, &present) == 0 && present.sa_handler == &WriteToPipe)
            ::signal(signal, SIG_DFL);
    }
    const int writeEnd = g_writeEnd;
    g_writeEnd = -1;
    ::close(writeEnd);
    ::close(m_readEnd);
}

void TerminationSignals::readPipe()
{
    unsigned char received[64];
    for (;;) {
        const ssize_t n = ::read(m_readEnd, received, sizeof received);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        for (ssize_t i = 0; i < n; ++i)
            m_whenSignalled(received[i]);
    }
}
